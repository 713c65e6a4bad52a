/*
 * Keeps every event sent to the listener in arrival order. One mutex guards the vector, so a
 * sending thread and the test thread can both use it. Readers return copies, while take moves the
 * record out and leaves it empty in the same locked step.
 */
#include "support/recording_listener.h"

#include <utility>

namespace vozizu::terminal::testing {

void RecordingListener::send_event(TermEvent event) {
  std::lock_guard lock(mutex_);
  events_.push_back(std::move(event));
}

std::vector<TermEvent> RecordingListener::events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

std::vector<std::string> RecordingListener::texts() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> texts;
  texts.reserve(events_.size());
  for (const TermEvent& event : events_) texts.push_back(to_string(event));
  return texts;
}

std::vector<TermEvent> RecordingListener::take() {
  std::lock_guard lock(mutex_);
  return std::exchange(events_, {});
}

void RecordingListener::clear() {
  std::lock_guard lock(mutex_);
  events_.clear();
}

std::size_t RecordingListener::size() const {
  std::lock_guard lock(mutex_);
  return events_.size();
}

}  // namespace vozizu::terminal::testing
