#pragma once
// The place an event of a latest-value kind holds while it waits for the UI thread (see
// waiting_events.h).
//
// The event that `WaitingEvents::admit` lets through carries one; copies of the event share it. The
// UI thread gives the place back when it takes the event (`take_latest`); an event dropped untaken
// gives it back when its last copy is gone. Events made without `WaitingEvents` (tests, the
// application's own) hold none.

#include <memory>
#include <utility>

namespace vozizu::terminal {

// Defined by waiting_events.cpp.
struct WaitPlace;

class WaitTicket {
 public:
  WaitTicket() = default;
  explicit WaitTicket(std::shared_ptr<WaitPlace> place) : place_(std::move(place)) {}

  bool held() const { return place_ != nullptr; }
  const std::shared_ptr<WaitPlace>& place() const { return place_; }

 private:
  std::shared_ptr<WaitPlace> place_;
};

}  // namespace vozizu::terminal
