#pragma once
// An event sender that records what is posted, and can play a loop that has ended.

#include <vector>

#include "vozizu/event/event_sender.h"

namespace vozizu::event::testing {

class RecordingSender final : public EventSender {
 public:
  bool send(Event event) override {
    if (closed) return false;
    events.push_back(std::move(event));
    return true;
  }

  std::vector<Event> events;
  bool closed = false;
};

}  // namespace vozizu::event::testing
