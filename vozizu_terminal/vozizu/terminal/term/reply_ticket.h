#pragma once
// The slot a reply holds while it is on its way to the UI thread (see reply_budget.h).
//
// A reply event (`PtyWrite`, `ColorRequest`, `TextAreaSizeRequest`, `ClipboardLoad`) carries one from
// the moment its budget admitted it; copies of the event share it, and the slot goes back to the budget
// when the last copy is gone, that is once the UI thread has answered the event (or dropped it).
// Events made without a budget (tests, the application's own) hold none.

#include <memory>
#include <utility>

namespace vozizu::terminal {

class ReplyTicket {
 public:
  ReplyTicket() = default;
  // `slot`'s deleter gives the slot back.
  explicit ReplyTicket(std::shared_ptr<const void> slot) : slot_(std::move(slot)) {}

  bool held() const { return slot_ != nullptr; }

 private:
  std::shared_ptr<const void> slot_;
};

}  // namespace vozizu::terminal
