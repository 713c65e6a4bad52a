#pragma once
// A bound on the events whose newest value is all that matters, on their way to the UI thread.
//
// The peer makes some events at byte rate: a bell per BEL byte, a title per OSC 0, a clipboard store
// or load per OSC 52, a change of the mouse cursor or of the cursor's blinking per mode toggle.
// What the UI thread does with one depends only on the newest of its kind: the title shown, the
// clipboard's content, the state it reads again from the terminal, one ring and one bell command
// for a burst of bells. So while an event of a kind waits for the UI thread, a newer one of that
// kind only replaces what the waiting one will deliver: whatever the peer sends, at most one event
// of each kind waits per terminal, and what the UI thread finally gets is the newest.
//
// The kinds: the mouse cursor (`MouseCursorDirty`); the title (`Title` and `ResetTitle` are one
// kind, so a title followed by its reset ends as the reset); clipboard stores, one kind per
// clipboard; clipboard loads, one kind per clipboard (each answer is a whole clipboard, so one
// waiting load bounds the bytes of answers the UI thread makes at once); `CursorBlinkingChange`;
// `Bell`. Other events always pass.
//
// `admit` is called by the sender of the events (the PTY thread, or the UI thread itself): the first
// event of a kind gets a `WaitTicket` and is sent; while it waits, newer ones of its kind are kept in
// its place and not sent. `take_latest`, on the UI thread just before it acts on an event, gives the
// place back and yields the newest event of the kind; from then on the next event of the kind is
// sent again. An event that is dropped untaken (a window closed, a loop that ended) gives its place
// back when its last copy is destroyed.
//
// Thread-safe; tickets may outlive this object.

#include <memory>

#include "vozizu/terminal/term/event.h"

namespace vozizu::terminal {

class WaitingEvents {
 public:
  WaitingEvents();

  // True when `event` is to be sent: the first of its kind to wait (given a ticket), or an event of
  // no kind. False when one of its kind waits already: `event` has been moved into its place.
  bool admit(TermEvent& event);

 private:
  struct Places;
  friend struct WaitPlace;
  std::shared_ptr<Places> places_;
};

// The event to act on for `event`: when it holds a ticket, its place is given back and the newest
// event admitted in its place since (if any) is returned instead; any other event is returned as it
// is. The result holds no ticket.
TermEvent take_latest(TermEvent event);

}  // namespace vozizu::terminal
