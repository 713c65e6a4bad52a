#pragma once
// An EventListener for tests: keeps every event it is sent, in order.

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "vozizu/terminal/term/event.h"

namespace vozizu::terminal::testing {

class RecordingListener final : public EventListener {
 public:
  void send_event(TermEvent event) override;

  // The events so far, in the order they were sent.
  std::vector<TermEvent> events() const;
  // Their debug texts.
  std::vector<std::string> texts() const;
  // The events so far; the record is emptied.
  std::vector<TermEvent> take();
  void clear();
  std::size_t size() const;

  // The events of one kind, in order.
  template <typename Event>
  std::vector<Event> of_kind() const {
    std::lock_guard lock(mutex_);
    std::vector<Event> found;
    for (const TermEvent& event : events_) {
      if (const auto* e = std::get_if<Event>(&event)) found.push_back(*e);
    }
    return found;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<TermEvent> events_;
};

}  // namespace vozizu::terminal::testing
