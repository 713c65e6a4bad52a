#pragma once
// Shared by the PTY event loop tests: a listener that records the events it is sent (and can act on
// one while it is being sent, on the sending thread), waiting for a condition, and the terminal's
// screen as text.

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/term_text.h"
#include "vozizu/terminal/sync/fair_lock.h"
#include "vozizu/terminal/term/event.h"
#include "vozizu/terminal/term/term.h"

namespace vozizu::tty::testing {

// Polls `done` until it holds or `limit` has passed; returns whether it holds.
inline bool eventually(const std::function<bool()>& done,
                       std::chrono::milliseconds limit = std::chrono::milliseconds(20000)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

class LoopListener final : public terminal::EventListener {
 public:
  // Called with each event right after it was recorded, on the thread that sent it (for the loop's
  // own events: the PTY thread, inside the step that sends it). Set it before the loop starts.
  std::function<void(const terminal::TermEvent&)> on_event;

  void send_event(terminal::TermEvent event) override {
    {
      std::lock_guard lock(mutex_);
      texts_.push_back(terminal::to_string(event));
      times_.push_back(std::chrono::steady_clock::now());
      ++counts_[texts_.back()];
    }
    if (on_event) {
      on_event(event);
    }
  }

  // The debug texts of the events so far ("Wakeup", "ChildExit(7)", ...), in order.
  std::vector<std::string> texts() const {
    std::lock_guard lock(mutex_);
    return texts_;
  }
  // Kept as a tally, not counted over `texts_`: tests poll it while the loop sends, and a scan of
  // thousands of Wakeups under the mutex (preempted on a loaded machine) would hold up every
  // `send_event` of the PTY thread, slowing the loop under test by an order of magnitude.
  std::size_t count(const std::string& text) const {
    std::lock_guard lock(mutex_);
    const auto found = counts_.find(text);
    return found == counts_.end() ? 0 : found->second;
  }
  // When the `n`th event with this text (0-based) was sent.
  std::chrono::steady_clock::time_point time_of(const std::string& text, std::size_t n) const {
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < texts_.size(); ++i) {
      if (texts_[i] == text && n-- == 0) {
        return times_[i];
      }
    }
    return {};
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> texts_;
  std::vector<std::chrono::steady_clock::time_point> times_;
  std::map<std::string, std::size_t, std::less<>> counts_;
};

// The screen's lines as text, without the empty ones at the bottom.
inline std::vector<std::string> screen_text(terminal::FairLock<terminal::Term>& terminal) {
  auto term = terminal.lock();
  std::vector<std::string> lines = terminal::testing::screen_lines(*term);
  while (!lines.empty() && lines.back().empty()) {
    lines.pop_back();
  }
  return lines;
}

// The whole screen as one string, lines joined by '\n'.
inline std::string screen_string(terminal::FairLock<terminal::Term>& terminal) {
  const std::vector<std::string> lines = screen_text(terminal);
  std::string joined;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    joined += (i == 0 ? "" : "\n") + lines[i];
  }
  return joined;
}

}  // namespace vozizu::tty::testing
