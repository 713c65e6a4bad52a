#pragma once
// A listener that drops every event, for tests and benchmarks that do not look at events.

#include "vozizu/terminal/term/event.h"

namespace vozizu::terminal::testing {

class NullListener final : public EventListener {
 public:
  void send_event(TermEvent) override {}
};

}  // namespace vozizu::terminal::testing
