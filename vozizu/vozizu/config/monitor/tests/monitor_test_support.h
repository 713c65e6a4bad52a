#pragma once
// Driving the configuration watcher from a test: a clock moved by hand that tells when the watcher
// thread waits, a proxy that records reload requests, a fake file watcher the test feeds, and a wrapper
// of the system's watcher that shows the test each item on its way into the monitor.
//
// Every wait here is on a condition with a generous limit that only a failing test reaches.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "vozizu/config/monitor/monitor.h"

namespace vozizu::config::testing {

inline constexpr std::chrono::seconds kGenerousWait{20};

// Time stands still until `advance`. Each wait of the watcher thread is counted when it starts; a wait
// starts only when the channel is empty, so a wait counted after an item was sent shows that the thread
// has handled that item (and everything before it).
class FakeMonitorClock final : public MonitorClock {
 public:
  TimePoint now() const override {
    std::lock_guard lock(mutex_);
    return now_;
  }

  void wait(MutexLock& channel_lock, std::condition_variable& changed, std::optional<TimePoint> deadline) override {
    {
      std::lock_guard lock(mutex_);
      // Time may have moved since the caller looked: then there is nothing to wait for.
      if (deadline && now_ >= *deadline) return;
      waiters_.push_back(Waiter{&channel_lock.mutex(), &changed, deadline});
      ++waits_;
      last_deadline_ = deadline;
      waits_changed_.notify_all();
    }
    channel_lock.wait(changed);
    std::lock_guard lock(mutex_);
    waiters_.erase(std::find_if(waiters_.begin(), waiters_.end(),
                                [&](const Waiter& waiter) { return waiter.changed == &changed; }));
  }

  // Moves time on and wakes a waiting thread whose deadline it reaches. (Waking any other waiter would
  // only make it wait again, a wait the test could mistake for the answer to its next step.)
  void advance(std::chrono::nanoseconds step) {
    std::vector<Waiter> waiters;
    {
      std::lock_guard lock(mutex_);
      now_ += step;
      for (const Waiter& waiter : waiters_) {
        if (waiter.deadline && now_ >= *waiter.deadline) waiters.push_back(waiter);
      }
    }
    for (const Waiter& waiter : waiters) {
      MutexLock channel_lock(*waiter.channel_mutex);
      waiter.changed->notify_all();
    }
  }

  std::size_t waits() const {
    std::lock_guard lock(mutex_);
    return waits_;
  }

  // Waits until a wait later than the `mark`-th has started; its deadline (none: no limit), or the
  // test fails.
  std::optional<TimePoint> await_wait_after(std::size_t mark) {
    std::unique_lock lock(mutex_);
    const bool started = waits_changed_.wait_for(lock, kGenerousWait, [&] { return waits_ > mark; });
    EXPECT_TRUE(started) << "the watcher thread did not wait again";
    return last_deadline_;
  }

  // As `await_wait_after`, but passes over waits whose deadline time has already reached: such a wait
  // is woken by `advance` or ends at once, so the thread is still on its way to the wait that answers
  // the test's last step.
  std::optional<TimePoint> await_wait_ahead_after(std::size_t mark) {
    std::unique_lock lock(mutex_);
    const bool started = waits_changed_.wait_for(
        lock, kGenerousWait, [&] { return waits_ > mark && (!last_deadline_ || *last_deadline_ > now_); });
    EXPECT_TRUE(started) << "the watcher thread did not wait again";
    return last_deadline_;
  }

  TimePoint start() const { return TimePoint{}; }

 private:
  struct Waiter {
    Mutex* channel_mutex;
    std::condition_variable* changed;
    std::optional<TimePoint> deadline;
  };

  mutable std::mutex mutex_;
  std::condition_variable waits_changed_;
  TimePoint now_{};
  std::vector<Waiter> waiters_;
  std::size_t waits_ = 0;
  std::optional<TimePoint> last_deadline_;
};

class RecordingProxy final : public MonitorEventProxy {
 public:
  bool post_config_reload(const std::filesystem::path& path) override {
    std::lock_guard lock(mutex_);
    posts_.push_back(path);
    return accepting_;
  }

  std::vector<std::filesystem::path> posts() const {
    std::lock_guard lock(mutex_);
    return posts_;
  }
  // As after the event loop has ended: posting fails.
  void stop_accepting() {
    std::lock_guard lock(mutex_);
    accepting_ = false;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::filesystem::path> posts_;
  bool accepting_ = true;
};

// What the fake watcher was asked, and its sink for the test to feed.
struct FakeWatcherState {
  std::mutex mutex;
  platform::FileWatchSink sink;
  std::vector<std::filesystem::path> watched_folders;
  std::vector<std::filesystem::path> refused_folders;  // `watch` fails for these
  bool destroyed = false;

  void send(platform::FileWatchItem item) {
    platform::FileWatchSink target;
    {
      std::lock_guard lock(mutex);
      target = sink;
    }
    ASSERT_TRUE(target != nullptr);
    target(std::move(item));
  }
};

class FakeWatcher final : public platform::FileWatcher {
 public:
  explicit FakeWatcher(std::shared_ptr<FakeWatcherState> state) : state_(std::move(state)) {}
  ~FakeWatcher() override {
    std::lock_guard lock(state_->mutex);
    state_->destroyed = true;
    state_->sink = nullptr;
  }
  Result<void> watch(const std::filesystem::path& folder) override {
    std::lock_guard lock(state_->mutex);
    const auto& refused = state_->refused_folders;
    if (std::find(refused.begin(), refused.end(), folder) != refused.end()) return make_error("refused");
    state_->watched_folders.push_back(folder);
    return {};
  }

 private:
  std::shared_ptr<FakeWatcherState> state_;
};

inline FileWatcherFactory fake_watcher_factory(std::shared_ptr<FakeWatcherState> state) {
  return [state](platform::FileWatchSink sink) -> Result<std::unique_ptr<platform::FileWatcher>> {
    {
      std::lock_guard lock(state->mutex);
      state->sink = std::move(sink);
    }
    return std::unique_ptr<platform::FileWatcher>(std::make_unique<FakeWatcher>(state));
  };
}

// The system's watcher, with every item shown to the test once it has gone into the monitor, and a
// way for the test to send items of its own after the system's.
class TeeWatcher {
 public:
  FileWatcherFactory factory() {
    return [this](platform::FileWatchSink sink) {
      {
        std::lock_guard lock(mutex_);
        sink_ = sink;
      }
      return platform::create_file_watcher([this, sink](platform::FileWatchItem item) {
        // Into the monitor first: once the test has seen an item, the monitor's channel holds it.
        sink(item);
        std::lock_guard lock(mutex_);
        seen_.push_back(std::move(item));
        changed_.notify_all();
      });
    };
  }

  // Waits until the system reported an event on `path`; false after the generous limit.
  bool await_event_on(const std::filesystem::path& path) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kGenerousWait, [&] {
      return std::any_of(seen_.begin(), seen_.end(), [&](const platform::FileWatchItem& item) {
        const auto* event = std::get_if<platform::FileEvent>(&item);
        return event != nullptr && std::find(event->paths.begin(), event->paths.end(), path) != event->paths.end();
      });
    });
  }

  void send(platform::FileWatchItem item) {
    platform::FileWatchSink target;
    {
      std::lock_guard lock(mutex_);
      target = sink_;
    }
    target(std::move(item));
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  platform::FileWatchSink sink_;
  std::vector<platform::FileWatchItem> seen_;
};

inline platform::FileEvent file_event(platform::FileEventKind kind, std::vector<std::filesystem::path> paths,
                                      platform::ModifyKind modify = platform::ModifyKind::Any) {
  return platform::FileEvent{kind, modify, std::move(paths), std::nullopt};
}

}  // namespace vozizu::config::testing
