#include "vozizu/terminal/term/waiting_events.h"

#include <array>
#include <cstddef>
#include <optional>
#include <utility>
#include <variant>

#include "vozizu/base/log.h"
#include "vozizu/base/mutex.h"
#include "vozizu/base/thread_annotations.h"

namespace vozizu::terminal {
namespace {

// The kinds of events that wait open at most once (see the header), as indices of their places.
enum Kind : std::size_t { kMouseCursor, kTitle, kClipboardStore, kSelectionStore, kCursorBlinking, kBell, kKindCount };

bool is_store(Kind kind) { return kind == kClipboardStore || kind == kSelectionStore; }

struct Found {
  Kind kind;
  WaitTicket* ticket;
  // The text bytes a store delivers; 0 for the other kinds.
  std::size_t bytes = 0;
};

// The kind of an event and its ticket field; none for events of no kind.
struct KindOf {
  std::optional<Found> operator()(events::MouseCursorDirty& e) const { return Found{kMouseCursor, &e.wait}; }
  std::optional<Found> operator()(events::Title& e) const { return Found{kTitle, &e.wait}; }
  std::optional<Found> operator()(events::ResetTitle& e) const { return Found{kTitle, &e.wait}; }
  std::optional<Found> operator()(events::ClipboardStore& e) const {
    return Found{e.type == ClipboardType::Clipboard ? kClipboardStore : kSelectionStore, &e.wait, e.text.size()};
  }
  std::optional<Found> operator()(events::CursorBlinkingChange& e) const { return Found{kCursorBlinking, &e.wait}; }
  std::optional<Found> operator()(events::Bell& e) const { return Found{kBell, &e.wait}; }
  template <typename Other>
  std::optional<Found> operator()(Other&) const {
    return std::nullopt;
  }
};

}  // namespace

// What a sent event's place holds, guarded by the mutex of its `Places` (reached through
// `Places::state`, so that the analysis checks every access).
struct PlaceState {
  // Given back: the event was taken, or its last copy destroyed.
  bool left = false;
  // The text bytes the event delivers, counted in `Places::store_bytes` (stores only).
  std::size_t bytes = 0;
  // The newest event kept in the place.
  std::optional<TermEvent> newest;
};

struct WaitingEvents::Places {
  Mutex mutex;
  // The event of each kind that newer ones of the kind replace; none while no event of the kind
  // waits open. A place removes itself when it is left.
  std::array<WaitPlace*, kKindCount> open VOZIZU_GUARDED_BY(mutex){};
  // The text bytes of the clipboard stores waiting, open or sealed.
  std::size_t store_bytes VOZIZU_GUARDED_BY(mutex) = 0;
  // Loads are being refused: reported once until no store waits.
  bool refusing_loads VOZIZU_GUARDED_BY(mutex) = false;

  PlaceState& state(WaitPlace& place) VOZIZU_REQUIRES(mutex);

  // A load is to be sent: seals the stores waiting open, unless the stores waiting hold too many
  // bytes (then false: the load is refused).
  bool seal_stores_for_load() {
    MutexLock lock(mutex);
    WaitPlace*& clipboard = open[kClipboardStore];
    WaitPlace*& selection = open[kSelectionStore];
    if (clipboard == nullptr && selection == nullptr) return true;
    if (store_bytes >= kMaxWaitingStoreBytes) {
      if (!refusing_loads) {
        refusing_loads = true;
        log::debug(kWaitingEventsLogTarget,
                   "{} bytes of clipboard stores wait for the UI thread; further clipboard loads are dropped",
                   store_bytes);
      }
      return false;
    }
    clipboard = nullptr;
    selection = nullptr;
    return true;
  }
};

// The place one sent event holds: given back when the event is taken, or when the last copy of an
// untaken event is destroyed. While it is its kind's open place, newer events of the kind are kept in
// it; once sealed (a store behind a load) it keeps what it holds.
struct WaitPlace {
  WaitPlace(std::shared_ptr<WaitingEvents::Places> places_in, Kind kind_in)
      : places(std::move(places_in)), kind(kind_in) {}
  WaitPlace(const WaitPlace&) = delete;
  WaitPlace& operator=(const WaitPlace&) = delete;
  ~WaitPlace() { (void)leave(); }

  // Gives the place back, once; yields the newest event kept in it, if any.
  std::optional<TermEvent> leave() {
    MutexLock lock(places->mutex);
    PlaceState& own = places->state(*this);
    if (own.left) return std::nullopt;
    own.left = true;
    if (places->open[kind] == this) places->open[kind] = nullptr;
    if (is_store(kind)) {
      places->store_bytes -= own.bytes;
      if (places->store_bytes == 0) places->refusing_loads = false;
    }
    return std::exchange(own.newest, std::nullopt);
  }

  const std::shared_ptr<WaitingEvents::Places> places;
  const Kind kind;
  PlaceState state;  // through `Places::state` only
};

PlaceState& WaitingEvents::Places::state(WaitPlace& place) { return place.state; }

WaitingEvents::WaitingEvents() : places_(std::make_shared<Places>()) {}

bool WaitingEvents::admit(TermEvent& event) {
  if (std::holds_alternative<events::ClipboardLoad>(event)) return places_->seal_stores_for_load();
  const std::optional<Found> found = std::visit(KindOf{}, event);
  if (!found) return true;
  const bool store = is_store(found->kind);
  std::optional<TermEvent> replaced;  // destroyed once the lock is released
  std::shared_ptr<WaitPlace> place;
  {
    MutexLock lock(places_->mutex);
    if (WaitPlace* open = places_->open[found->kind]) {
      PlaceState& kept = places_->state(*open);
      if (store) {
        places_->store_bytes = places_->store_bytes - kept.bytes + found->bytes;
        kept.bytes = found->bytes;
      }
      replaced = std::exchange(kept.newest, std::move(event));
      return false;
    }
    place = std::make_shared<WaitPlace>(places_, found->kind);
    places_->open[found->kind] = place.get();
    if (store) {
      places_->state(*place).bytes = found->bytes;
      places_->store_bytes += found->bytes;
    }
  }
  *found->ticket = WaitTicket(std::move(place));
  return true;
}

TermEvent take_latest(TermEvent event) {
  if (std::holds_alternative<events::ClipboardLoad>(event)) return event;
  const std::optional<Found> found = std::visit(KindOf{}, event);
  if (!found || !found->ticket->held()) return event;
  const std::shared_ptr<WaitPlace> place = std::exchange(*found->ticket, WaitTicket{}).place();
  std::optional<TermEvent> newest = place->leave();
  if (newest) return std::move(*newest);
  return event;
}

}  // namespace vozizu::terminal
