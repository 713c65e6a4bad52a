// The timer queue, on an injected clock.

#include "vozizu/event/scheduler.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "recording_sender.h"

namespace vozizu::event {
namespace {

using namespace std::chrono_literals;
using testing::RecordingSender;

// `now` is declared before `scheduler` and read through `this` at each call, so advancing `f.now`
// moves the scheduler's clock; it starts 1000 s after the epoch.
struct SchedulerFixture {
  SchedulerFixture() : sender(std::make_shared<RecordingSender>()), scheduler(sender, [this] { return now; }) {}

  // The event's window and the timer id's window are the same number; the payload defaults to
  // Frame.
  void schedule(Topic topic, std::uint64_t window, Scheduler::Duration interval, bool repeat = false,
                EventType payload = payloads::Frame{}) {
    scheduler.schedule(Event{WindowId(window), std::move(payload)}, interval, repeat, TimerId{topic, WindowId(window)});
  }

  // Returns the debug forms of the recorded events and clears them, so each check sees only the
  // posts made since the last call.
  std::vector<std::string> posted() {
    std::vector<std::string> texts;
    for (const Event& e : sender->events) texts.push_back(to_string(e));
    sender->events.clear();
    return texts;
  }

  Scheduler::TimePoint now{std::chrono::seconds(1000)};
  std::shared_ptr<RecordingSender> sender;
  Scheduler scheduler;
};

TEST(Scheduler, FiresInDeadlineOrderAndEqualDeadlinesInSchedulingOrder) {
  SchedulerFixture f;
  f.schedule(Topic::DelayedSearch, 1, 500ms, false, payloads::SearchNext{});
  f.schedule(Topic::Frame, 1, 16ms);
  f.schedule(Topic::Frame, 2, 16ms);
  f.schedule(Topic::ClipboardFeedback, 1, 1600ms, false, payloads::ClipboardFeedbackTimeout{});

  // Nothing due yet: the loop sleeps until the earliest deadline.
  EXPECT_EQ(f.scheduler.fire_due(), f.now + 16ms);
  EXPECT_TRUE(f.posted().empty());

  f.now += 600ms;
  // At +600 ms the two Frames (window 1 before window 2, their scheduling order) and SearchNext at
  // 500 ms fire; the clipboard timer, 1600 ms after the start, remains.
  EXPECT_EQ(f.scheduler.fire_due(), f.now - 600ms + 1600ms);
  EXPECT_EQ(f.posted(), (std::vector<std::string>{
                            "Event { window_id: Some(WindowId(1)), payload: Frame }",
                            "Event { window_id: Some(WindowId(2)), payload: Frame }",
                            "Event { window_id: Some(WindowId(1)), payload: SearchNext }",
                        }));

  f.now += 1s;
  EXPECT_EQ(f.scheduler.fire_due(), std::nullopt);  // empty: wait without a deadline
  // At +1600 ms the clipboard timer posts and leaves the queue empty.
  EXPECT_EQ(f.posted().size(), 1u);
}

TEST(Scheduler, ALateRepeatingTimerFiresOnceAndReArmsFromTheFiringTime) {
  SchedulerFixture f;
  f.schedule(Topic::SelectionScrolling, 1, 15ms, true, terminal::ScrollRequest::delta(2));
  // Due at +15 ms but fired at +115 ms.
  f.now += 115ms;  // 100 ms late
  // The new deadline is the firing time + 15 ms, not the start + 30 ms, and only one event is
  // posted.
  EXPECT_EQ(f.scheduler.fire_due(), f.now + 15ms);
  EXPECT_EQ(f.posted(), std::vector<std::string>{"Event { window_id: Some(WindowId(1)), payload: Scroll(Delta(2)) }"});
  ASSERT_EQ(f.scheduler.timers().size(), 1u);
  EXPECT_EQ(f.scheduler.timers().front().interval, std::optional<Scheduler::Duration>(15ms));

  // The re-armed timer fires 15 ms after the previous firing, posting one event.
  f.now += 15ms;
  f.scheduler.fire_due();
  EXPECT_EQ(f.posted().size(), 1u);
}

TEST(Scheduler, TheReArmedCopyIsQueuedBeforeTheEventIsPosted) {
  // Records the queue size at the moment of each post.
  struct ProbeSender final : EventSender {
    bool send(Event) override {
      queued_at_post.push_back(scheduler->timers().size());
      return true;
    }
    Scheduler* scheduler = nullptr;
    std::vector<std::size_t> queued_at_post;
  };
  auto sender = std::make_shared<ProbeSender>();
  Scheduler::TimePoint now{};
  Scheduler scheduler(sender, [&] { return now; });
  sender->scheduler = &scheduler;
  scheduler.schedule(Event{WindowId(1), payloads::BlinkCursor{}}, 10ms, true, TimerId{Topic::BlinkCursor, WindowId(1)});
  now += 10ms;
  scheduler.fire_due();
  // A size of 1 means the fired timer has already left the queue and its re-armed copy is already
  // queued when `send` runs.
  EXPECT_EQ(sender->queued_at_post, std::vector<std::size_t>{1});
}

TEST(Scheduler, UnscheduleRemovesOnlyTheEarliestMatchingTimer) {
  SchedulerFixture f;
  const TimerId blink{Topic::BlinkCursor, WindowId(1)};
  EXPECT_FALSE(f.scheduler.unschedule(blink).has_value());  // nothing queued: nothing changes
  EXPECT_FALSE(f.scheduler.scheduled(blink));

  f.schedule(Topic::BlinkCursor, 1, 30ms, true, payloads::BlinkCursor{});
  // Window 1 now has two blink timers, at 30 ms and at 10 ms.
  f.schedule(Topic::BlinkCursor, 1, 10ms, true, payloads::BlinkCursor{});
  f.schedule(Topic::BlinkCursor, 2, 5ms, true, payloads::BlinkCursor{});
  const auto removed = f.scheduler.unschedule(blink);
  ASSERT_TRUE(removed.has_value());
  // The 10 ms timer goes, as the earlier of the two matching ones.
  EXPECT_EQ(removed->deadline, f.now + 10ms);
  ASSERT_EQ(f.scheduler.timers().size(), 2u);
  // Window 2's 5 ms timer stays first, and window 1's 30 ms timer remains, so `scheduled(blink)`
  // is still true.
  EXPECT_EQ(f.scheduler.timers()[0].id, (TimerId{Topic::BlinkCursor, WindowId(2)}));
  EXPECT_EQ(f.scheduler.timers()[1].deadline, f.now + 30ms);
  EXPECT_TRUE(f.scheduler.scheduled(blink));
}

TEST(Scheduler, ClosingAWindowDropsEveryTimerOfIt) {
  SchedulerFixture f;
  f.schedule(Topic::Frame, 1, 16ms);
  f.schedule(Topic::BlinkCursor, 1, 750ms, true, payloads::BlinkCursor{});
  f.schedule(Topic::Frame, 2, 20ms);
  f.schedule(Topic::DelayedSearch, 1, 500ms, false, payloads::SearchNext{});
  f.schedule(Topic::SelectionScrolling, 1, 15ms, true, terminal::ScrollRequest::delta(1));
  // Drops window 1's four timers across four topics; only window 2's Frame survives.
  f.scheduler.unschedule_window(WindowId(1));

  f.now += 10s;
  f.scheduler.fire_due();
  EXPECT_EQ(f.posted(), std::vector<std::string>{"Event { window_id: Some(WindowId(2)), payload: Frame }"});
}

TEST(Scheduler, ALoopThatEndedLosesOnlyThePostedEvents) {
  SchedulerFixture f;
  // The sender refuses every event, as a loop that has ended does.
  f.sender->closed = true;
  f.schedule(Topic::Frame, 1, 1ms);
  f.schedule(Topic::BlinkCursor, 1, 1ms, true, payloads::BlinkCursor{});
  f.now += 1ms;
  // Both posts are dropped, yet the repeating timer is re-armed at now + 1 ms.
  EXPECT_EQ(f.scheduler.fire_due(), f.now + 1ms);  // the repeating timer stays armed
  EXPECT_TRUE(f.sender->events.empty());
}

TEST(Scheduler, DeadlinesNearTheClocksEndAreChecked) {
  const Scheduler::TimePoint start{std::chrono::seconds(5)};
  EXPECT_EQ(checked_deadline(start, 15ms), start + 15ms);
  const Scheduler::TimePoint near_end = Scheduler::TimePoint::max() - 1s;
  // A deadline that lands exactly on max() is accepted, not treated as overflow.
  EXPECT_EQ(checked_deadline(near_end, 1s), Scheduler::TimePoint::max());
}

TEST(Scheduler, CursorBlinkPeriods) {
  EXPECT_EQ(cursor_blink_interval(750), 750ms);
  EXPECT_EQ(cursor_blink_interval(3), 10ms);
  EXPECT_EQ(cursor_blink_interval(0), 10ms);
  // A huge configured value cannot push a deadline past the clock.
  EXPECT_LE(cursor_blink_interval(std::numeric_limits<std::uint64_t>::max()), std::chrono::hours(24 * 366 * 32));

  EXPECT_EQ(cursor_blink_timeout(1, 750), std::optional<Scheduler::Duration>(1500ms));
  EXPECT_EQ(cursor_blink_timeout(5, 750), std::optional<Scheduler::Duration>(5s));
  EXPECT_EQ(cursor_blink_timeout(0, 750), std::nullopt);
  // The 1 ms interval clamps to 10 ms, and two periods (20 ms) are less than 1 s, so the timeout
  // is 1 s.
  EXPECT_EQ(cursor_blink_timeout(1, 1), std::optional<Scheduler::Duration>(1s));
}

}  // namespace
}  // namespace vozizu::event
