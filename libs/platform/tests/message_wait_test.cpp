// The event loop's wait for window messages, over a scripted message queue and its clock.

#include "vozizu/platform/internal/message_wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace vozizu::platform {
namespace {

using std::chrono::milliseconds;
using Input = MessageQueueWait::Input;
using Woke = MessageQueueWait::Woke;

const LoopClock::time_point kStart = LoopClock::time_point() + std::chrono::hours(1);

// A message queue whose input arrives at given instants. Time passes only while it waits.
class ScriptedQueue final : public MessageQueueWait {
 public:
  enum class Kind : std::uint8_t {
    Posted,   // a posted message: the wait takes it
    Sent,     // sent from another thread: taking a message runs a window procedure, and takes nothing
    Handled,  // a system event handled inside the wait: a window procedure runs while it waits
  };
  struct Arrival {
    milliseconds at;
    Kind kind;
  };
  struct Script {
    bool stuck_input = false;  // the queue reports input that nothing retrieves (the paint mark Wine keeps)
    int queued = 0;            // posted messages already looked at but not taken
    bool events_pending = false;
    std::vector<Arrival> arrivals;
    milliseconds early{0};  // the first timed wait that times out ends this much before its timeout
  };

  explicit ScriptedQueue(Script script) : script_(std::move(script)) {}

  LoopClock::time_point now() override { return now_; }

  Woke wait(std::optional<milliseconds> timeout, Input input) override {
    ++waits;
    if (input == Input::Queued && (script_.stuck_input || script_.queued > 0 || sent_ > 0)) return Woke::Input;
    if (next_ < script_.arrivals.size() && (!timeout || kStart + script_.arrivals[next_].at <= now_ + *timeout)) {
      const Arrival& arrival = script_.arrivals[next_++];
      now_ = std::max(now_, kStart + arrival.at);
      switch (arrival.kind) {
        case Kind::Posted: ++script_.queued; break;
        case Kind::Sent: ++sent_; break;
        case Kind::Handled: ++calls_; break;
      }
      return Woke::Input;
    }
    if (!timeout) {
      slept_with_nothing_to_come = true;  // the real wait would sleep here until new input
      return Woke::Failed;
    }
    now_ += *timeout - std::exchange(script_.early, milliseconds(0));
    return Woke::Timeout;
  }

  bool take_message() override {
    calls_ += std::exchange(sent_, 0);
    if (script_.queued == 0) return false;
    --script_.queued;
    ++taken;
    return true;
  }

  std::uint64_t procedure_calls() override { return calls_; }
  bool events_pending() override { return script_.events_pending; }

  int waits = 0;
  int taken = 0;
  bool slept_with_nothing_to_come = false;

 private:
  Script script_;
  std::size_t next_ = 0;
  int sent_ = 0;
  std::uint64_t calls_ = 0;
  LoopClock::time_point now_ = kStart;
};

using Kind = ScriptedQueue::Kind;

struct WaitCase {
  std::string name;
  ScriptedQueue::Script script;
  std::optional<milliseconds> deadline;  // after the start
  // Expected: that it went to sleep with nothing to come, or why it woke and when (after the start).
  bool sleeps;
  StartCause cause;
  milliseconds woke_at;
  int taken;  // messages taken for the loop to dispatch
  int most_waits;
};

void PrintTo(const WaitCase& c, std::ostream* out) { *out << c.name; }

class MessageWait : public ::testing::TestWithParam<WaitCase> {};

TEST_P(MessageWait, EndsOnlyForInputThatGivesTheLoopWorkOrAtItsDeadline) {
  const WaitCase& c = GetParam();
  ScriptedQueue queue(c.script);
  const StartCause cause = wait_for_messages(queue, c.deadline ? std::optional(kStart + *c.deadline) : std::nullopt);
  EXPECT_EQ(queue.slept_with_nothing_to_come, c.sleeps) << "whether the wait went to sleep";
  if (!c.sleeps) {
    EXPECT_EQ(cause, c.cause);
    EXPECT_EQ(queue.now() - kStart, c.woke_at);
  }
  EXPECT_EQ(queue.taken, c.taken) << "messages taken for the loop to dispatch";
  EXPECT_LE(queue.waits, c.most_waits) << "system waits";
}

constexpr auto kCancelled = StartCause::WaitCancelled;
constexpr auto kResumed = StartCause::ResumeTimeReached;

ScriptedQueue::Script arriving(std::vector<ScriptedQueue::Arrival> arrivals) {
  ScriptedQueue::Script script;
  script.arrivals = std::move(arrivals);
  return script;
}
ScriptedQueue::Script stuck(std::vector<ScriptedQueue::Arrival> arrivals = {}) {
  ScriptedQueue::Script script = arriving(std::move(arrivals));
  script.stuck_input = true;
  return script;
}
ScriptedQueue::Script queued(int messages) {
  ScriptedQueue::Script script;
  script.queued = messages;
  return script;
}
ScriptedQueue::Script stuck_with_events_pending() {
  ScriptedQueue::Script script = stuck();
  script.events_pending = true;
  return script;
}
ScriptedQueue::Script early_timeout(milliseconds early) {
  ScriptedQueue::Script script;
  script.early = early;
  return script;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MessageWait,
    ::testing::Values(
        // Input that nothing retrieves does not end the wait: the idle loop sleeps until its deadline
        // or until something arrives.
        WaitCase{"StuckInputSleepsWithoutDeadline", stuck(), std::nullopt, true, kCancelled, {}, 0, 2},
        WaitCase{"StuckInputWakesAtTheDeadline", stuck(), milliseconds(750), false, kResumed, milliseconds(750), 0, 2},
        WaitCase{"StuckInputThenAPostedMessage", stuck({{milliseconds(200), Kind::Posted}}), milliseconds(750), false,
                 kCancelled, milliseconds(200), 1, 2},
        WaitCase{"StuckInputThenASentMessage", stuck({{milliseconds(200), Kind::Sent}}), std::nullopt, false,
                 kCancelled, milliseconds(200), 0, 2},
        WaitCase{"StuckInputThenAnEventHandledInTheWait", stuck({{milliseconds(300), Kind::Handled}}), std::nullopt,
                 false, kCancelled, milliseconds(300), 0, 2},
        // Input already looked at but not taken still ends the wait at once.
        WaitCase{"QueuedMessageEndsTheWaitAtOnce", queued(1), std::nullopt, false, kCancelled, {}, 1, 1},
        WaitCase{"SentMessageEndsTheWaitAtOnce",
                 arriving({{milliseconds(0), Kind::Sent}}),
                 std::nullopt,
                 false,
                 kCancelled,
                 {},
                 0,
                 1},
        WaitCase{"EventsPendingDoNotWait", stuck_with_events_pending(), std::nullopt, false, kCancelled, {}, 0, 0},
        WaitCase{"PostedMessageBeforeTheDeadline", arriving({{milliseconds(10), Kind::Posted}}), milliseconds(16),
                 false, kCancelled, milliseconds(10), 1, 1},
        WaitCase{"NothingArrivesUntilTheDeadline", {}, milliseconds(16), false, kResumed, milliseconds(16), 0, 1},
        WaitCase{"NothingArrivesNoDeadline", {}, std::nullopt, true, kCancelled, {}, 0, 1},
        WaitCase{"DeadlinePassedDoesNotWait", stuck(), milliseconds(0), false, kResumed, {}, 0, 0},
        // A timeout that ends early waits again: the deadline is never reported before it passed.
        WaitCase{"EarlyTimeoutWaitsAgain", early_timeout(milliseconds(1)), milliseconds(16), false, kResumed,
                 milliseconds(16), 0, 2}),
    [](const ::testing::TestParamInfo<WaitCase>& param_info) { return param_info.param.name; });

TEST(MessageWaitTimeout, RoundsUpToWholeMillisecondsAndNeverBelowZero) {
  using std::chrono::microseconds;
  EXPECT_EQ(milliseconds_until(kStart + microseconds(16'667), kStart), milliseconds(17));
  EXPECT_EQ(milliseconds_until(kStart + microseconds(1), kStart), milliseconds(1));
  EXPECT_EQ(milliseconds_until(kStart + milliseconds(5), kStart), milliseconds(5));
  EXPECT_EQ(milliseconds_until(kStart, kStart), milliseconds(0));
  EXPECT_EQ(milliseconds_until(kStart, kStart + milliseconds(3)), milliseconds(0));
}

}  // namespace
}  // namespace vozizu::platform
