#include "vozizu/terminal/term/waiting_events.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <variant>

#include "vozizu/base/mutex.h"
#include "vozizu/base/thread_annotations.h"

namespace vozizu::terminal {
namespace {

// The kinds of events that wait at most once (see the header), as indices of their places.
enum Kind : std::size_t {
  kMouseCursor,
  kTitle,
  kClipboardStore,
  kSelectionStore,
  kClipboardLoad,
  kSelectionLoad,
  kCursorBlinking,
  kBell,
  kKindCount
};

struct Found {
  Kind kind;
  WaitTicket* ticket;
};

// The kind of an event and its ticket field; none for events of no kind.
struct KindOf {
  std::optional<Found> operator()(events::MouseCursorDirty& e) const { return Found{kMouseCursor, &e.wait}; }
  std::optional<Found> operator()(events::Title& e) const { return Found{kTitle, &e.wait}; }
  std::optional<Found> operator()(events::ResetTitle& e) const { return Found{kTitle, &e.wait}; }
  std::optional<Found> operator()(events::ClipboardStore& e) const {
    return Found{e.type == ClipboardType::Clipboard ? kClipboardStore : kSelectionStore, &e.wait};
  }
  std::optional<Found> operator()(events::ClipboardLoad& e) const {
    return Found{e.type == ClipboardType::Clipboard ? kClipboardLoad : kSelectionLoad, &e.wait};
  }
  std::optional<Found> operator()(events::CursorBlinkingChange& e) const { return Found{kCursorBlinking, &e.wait}; }
  std::optional<Found> operator()(events::Bell& e) const { return Found{kBell, &e.wait}; }
  template <typename Other>
  std::optional<Found> operator()(Other&) const {
    return std::nullopt;
  }
};

}  // namespace

struct WaitingEvents::Places {
  struct Place {
    // An event of the kind was sent and is not taken yet.
    bool waiting = false;
    // Counts the events sent, so that the ticket of one taken earlier cannot give back the place of
    // one sent later.
    std::uint64_t round = 0;
    // The newest event of the kind admitted while one waits.
    std::optional<TermEvent> newest;
  };

  Mutex mutex;
  std::array<Place, kKindCount> places VOZIZU_GUARDED_BY(mutex);

  // Gives back the place of the event sent in `round`, once; yields the newest event admitted in its
  // place, if any.
  std::optional<TermEvent> leave(Kind kind, std::uint64_t round) {
    MutexLock lock(mutex);
    Place& place = places[kind];
    if (!place.waiting || place.round != round) return std::nullopt;
    place.waiting = false;
    return std::exchange(place.newest, std::nullopt);
  }
};

// The place one sent event holds: given back when the event is taken, or when the last copy of an
// untaken event is destroyed.
struct WaitPlace {
  WaitPlace(std::shared_ptr<WaitingEvents::Places> places_in, Kind kind_in, std::uint64_t round_in)
      : places(std::move(places_in)), kind(kind_in), round(round_in) {}
  WaitPlace(const WaitPlace&) = delete;
  WaitPlace& operator=(const WaitPlace&) = delete;
  ~WaitPlace() { (void)leave(); }

  std::optional<TermEvent> leave() const { return places->leave(kind, round); }

  std::shared_ptr<WaitingEvents::Places> places;
  Kind kind;
  std::uint64_t round;
};

WaitingEvents::WaitingEvents() : places_(std::make_shared<Places>()) {}

bool WaitingEvents::admit(TermEvent& event) {
  const std::optional<Found> found = std::visit(KindOf{}, event);
  if (!found) return true;
  std::optional<TermEvent> replaced;  // destroyed once the lock is released
  std::uint64_t round = 0;
  {
    MutexLock lock(places_->mutex);
    Places::Place& place = places_->places[found->kind];
    if (place.waiting) {
      replaced = std::exchange(place.newest, std::move(event));
      return false;
    }
    place.waiting = true;
    round = ++place.round;
  }
  *found->ticket = WaitTicket(std::make_shared<const WaitPlace>(places_, found->kind, round));
  return true;
}

TermEvent take_latest(TermEvent event) {
  const std::optional<Found> found = std::visit(KindOf{}, event);
  if (!found || !found->ticket->held()) return event;
  const std::shared_ptr<const WaitPlace> place = std::exchange(*found->ticket, WaitTicket{}).place();
  std::optional<TermEvent> newest = place->leave();
  if (newest) return std::move(*newest);
  return event;
}

}  // namespace vozizu::terminal
