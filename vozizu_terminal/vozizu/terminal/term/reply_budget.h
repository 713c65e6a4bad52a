#pragma once
// A bound on the terminal's replies on their way to the UI thread.
//
// The terminal's replies (`PtyWrite`, and the requests the UI thread answers: `ColorRequest`,
// `TextAreaSizeRequest`, `ClipboardLoad`) leave the PTY thread as events and are answered on the UI
// thread, which sends the answers back to the PTY thread. A child that floods queries (`ESC [ c`,
// `ESC ] 11 ; ?` ...) makes replies faster than the UI thread answers them; without a bound they pile
// up in its event queue without end, and the UI thread then spends its turns answering them.
//
// `admit` is called by the sender of the events, on the PTY thread: a reply gets a `ReplyTicket`
// (kept in the event) while fewer than `kMaxRepliesInFlight` replies hold one; beyond that, replies
// are dropped, with one DEBUG record per flood: a flood ends once every admitted reply has been
// answered. The slot goes back when the event's last copy is destroyed, on whatever thread that
// happens, so a reply the UI thread drops can never keep its slot. Other events are never dropped,
// and the user's own input does not come this way.
//
// Thread-safe; tickets may outlive the budget.

#include <cstddef>
#include <memory>
#include <string_view>

#include "vozizu/terminal/term/event.h"

namespace vozizu::terminal {

inline constexpr std::string_view kReplyBudgetLogTarget = "vozizu_terminal::replies";

// At most this many replies are on their way to the UI thread at once: far more than a program asks
// in one go (all 256 palette colours and every mode together stay well below), few enough that the
// UI thread answers them all within a frame.
inline constexpr std::size_t kMaxRepliesInFlight = 4096;

class ReplyBudget {
 public:
  ReplyBudget();

  // True when `event` may be sent: a reply given a ticket (taking one slot), or any other event.
  // False for a reply that is to be dropped.
  bool admit(TermEvent& event);

  // The replies holding a ticket now.
  std::size_t in_flight() const;

 private:
  struct Slots;
  std::shared_ptr<Slots> slots_;
};

}  // namespace vozizu::terminal
