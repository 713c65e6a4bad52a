#pragma once
// A bound on the events whose newest value is all that matters, on their way to the UI thread.
//
// The peer makes some events at byte rate: a bell per BEL byte, a title per OSC 0, a clipboard store
// per OSC 52, a change of the mouse cursor or of the cursor's blinking per mode toggle. What the UI
// thread does with one depends only on the newest of its kind: the title shown, the clipboard's
// content, the state it reads again from the terminal, one ring and one bell command for a burst of
// bells. So while an event of a kind waits for the UI thread, a newer one of that kind only replaces
// what the waiting one will deliver: whatever the peer sends, at most one such event of each kind
// waits open per terminal, and what the UI thread finally gets is the newest.
//
// The kinds: the mouse cursor (`MouseCursorDirty`); the title (`Title` and `ResetTitle` are one
// kind, so a title followed by its reset ends as the reset); clipboard stores, one kind per
// clipboard; `CursorBlinkingChange`; `Bell`. Other events always pass.
//
// Clipboard loads are replies (bounded by the sender's reply budget), each answered on its own and
// in stream order with the clipboard as the stream left it at that load. So a store that came after a
// load must not take effect before it: a load that is sent seals the stores waiting open (of both
// clipboards, since a load of one may read the other), which then deliver what they held at the load,
// and the next store is sent anew, behind the load. The stores of a stretch with no load between them
// still end as the newest. Sealed stores are bounded by their bytes: while the stores waiting hold
// `kMaxWaitingStoreBytes` or more, a load that would seal one is refused instead (one DEBUG record
// until no store waits), so the stores keep being replaced and the answers stay in order.
//
// `admit` is called by the sender of the events (the PTY thread, or the UI thread itself): the first
// event of a kind gets a `WaitTicket` and is sent; while it waits open, newer ones of its kind are kept
// in its place and not sent. `take_latest`, on the UI thread just before it acts on an event, gives the
// place back and yields the newest event kept in it; from then on the next event of the kind is sent
// again. An event that is dropped untaken (a window closed, a loop that ended) gives its place back
// when its last copy is destroyed.
//
// Thread-safe; tickets may outlive this object.

#include <cstddef>
#include <memory>
#include <string_view>

#include "vozizu/terminal/term/event.h"

namespace vozizu::terminal {

inline constexpr std::string_view kWaitingEventsLogTarget = "vozizu_terminal::replies";

// While the clipboard stores waiting for the UI thread hold this many bytes of text, a load that
// would seal one of them is refused: room for two stores of the largest text an OSC 52 carries.
inline constexpr std::size_t kMaxWaitingStoreBytes = std::size_t{8} << 20;

class WaitingEvents {
 public:
  WaitingEvents();

  // True when `event` is to be sent: the first of its kind to wait (given a ticket), a load that
  // sealed the stores waiting (or found none), or another event. False when one of its kind waits
  // open (`event` has been moved into its place), or for a load refused by the bound on sealed stores.
  bool admit(TermEvent& event);

 private:
  struct Places;
  friend struct WaitPlace;
  std::shared_ptr<Places> places_;
};

// The event to act on for `event`: when it holds a ticket, its place is given back and the newest
// event kept in its place since (if any) is returned instead; any other event is returned as it is.
// The result holds no ticket.
TermEvent take_latest(TermEvent event);

}  // namespace vozizu::terminal
