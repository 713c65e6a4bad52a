// The bound on events whose newest value is all that matters: one of each kind waits, the UI thread
// gets the newest, a place comes back when its event is taken or dropped (and only then), and a
// producer racing the UI thread never loses the newest event. Clipboard loads keep their place in
// the stream among the stores, within a bound on the bytes of the stores they hold back.

#include "vozizu/terminal/term/waiting_events.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "vozizu/base/log_capture.h"
#include "vozizu/base/test_rounds.h"

namespace vozizu::terminal {
namespace {

ClipboardFormatter clipboard_reply() {
  return ClipboardFormatter([](std::string_view) { return std::string("reply"); });
}

// Admits the events in order; the ones sent are returned, as the loop's queue would hold them.
std::vector<TermEvent> admit_all(WaitingEvents& waiting, std::vector<TermEvent> events) {
  std::vector<TermEvent> sent;
  for (TermEvent& event : events) {
    if (waiting.admit(event)) sent.push_back(std::move(event));
  }
  return sent;
}

std::vector<std::string> texts(const std::vector<TermEvent>& events) {
  std::vector<std::string> out;
  for (const TermEvent& event : events) out.push_back(to_string(event));
  return out;
}

TermEvent load(ClipboardType type = ClipboardType::Clipboard) { return events::ClipboardLoad{type, clipboard_reply()}; }
TermEvent store(std::string text, ClipboardType type = ClipboardType::Clipboard) {
  return events::ClipboardStore{type, std::move(text)};
}

// One event of each kind waits open and is taken as the newest of its kind. Every load is sent, in its
// place among the stores: the stores before it are sealed with what they hold, and a store after it is
// sent anew behind it. (Texts of different lengths tell stores apart.)
TEST(WaitingEvents, OneEventOfEachKindWaitsAndLoadsKeepTheirPlaceAmongTheStores) {
  const struct {
    const char* name;
    std::vector<TermEvent> events;
    std::vector<std::string> sent;
    std::vector<std::string> taken;  // what the UI thread acts on for each event sent
  } cases[] = {
      {"bells", {events::Bell{}, events::Bell{}, events::Bell{}}, {"Bell"}, {"Bell"}},
      {"titles",
       {events::Title{"a"}, events::Title{"bb"}, events::Title{"ccc"}},
       {"Title(1 bytes)"},
       {"Title(3 bytes)"}},
      {"a title and then its reset are one kind: the reset wins",
       {events::Title{"a"}, events::ResetTitle{}},
       {"Title(1 bytes)"},
       {"ResetTitle"}},
      {"a reset and then a title", {events::ResetTitle{}, events::Title{"bb"}}, {"ResetTitle"}, {"Title(2 bytes)"}},
      {"each clipboard has its stores",
       {events::ClipboardStore{ClipboardType::Clipboard, "a"}, events::ClipboardStore{ClipboardType::Selection, "bb"},
        events::ClipboardStore{ClipboardType::Clipboard, "ccc"}},
       {"ClipboardStore(Clipboard, 1 bytes)", "ClipboardStore(Selection, 2 bytes)"},
       {"ClipboardStore(Clipboard, 3 bytes)", "ClipboardStore(Selection, 2 bytes)"}},
      {"the mouse cursor and the blinking are kinds of their own",
       {events::MouseCursorDirty{}, events::CursorBlinkingChange{}, events::MouseCursorDirty{},
        events::CursorBlinkingChange{}},
       {"MouseCursorDirty", "CursorBlinkingChange"},
       {"MouseCursorDirty", "CursorBlinkingChange"}},
      {"read, store, read",
       {load(), store("bb"), load()},
       {"ClipboardLoad(Clipboard)", "ClipboardStore(Clipboard, 2 bytes)", "ClipboardLoad(Clipboard)"},
       {"ClipboardLoad(Clipboard)", "ClipboardStore(Clipboard, 2 bytes)", "ClipboardLoad(Clipboard)"}},
      {"store, read, store",
       {store("x"), load(), store("ccc")},
       {"ClipboardStore(Clipboard, 1 bytes)", "ClipboardLoad(Clipboard)", "ClipboardStore(Clipboard, 3 bytes)"},
       {"ClipboardStore(Clipboard, 1 bytes)", "ClipboardLoad(Clipboard)", "ClipboardStore(Clipboard, 3 bytes)"}},
      {"read, read",
       {load(), load()},
       {"ClipboardLoad(Clipboard)", "ClipboardLoad(Clipboard)"},
       {"ClipboardLoad(Clipboard)", "ClipboardLoad(Clipboard)"}},
      {"stores with no read between them end as the newest, on either side of a read",
       {store("a"), store("bb"), load(), store("ccc"), store("dddd")},
       {"ClipboardStore(Clipboard, 1 bytes)", "ClipboardLoad(Clipboard)", "ClipboardStore(Clipboard, 3 bytes)"},
       {"ClipboardStore(Clipboard, 2 bytes)", "ClipboardLoad(Clipboard)", "ClipboardStore(Clipboard, 4 bytes)"}},
      {"a read of one clipboard seals the other's stores (it may read that one)",
       {store("a", ClipboardType::Selection), load(), store("bb", ClipboardType::Selection)},
       {"ClipboardStore(Selection, 1 bytes)", "ClipboardLoad(Clipboard)", "ClipboardStore(Selection, 2 bytes)"},
       {"ClipboardStore(Selection, 1 bytes)", "ClipboardLoad(Clipboard)", "ClipboardStore(Selection, 2 bytes)"}},
      {"other kinds are not sealed by a read",
       {events::Title{"a"}, load(), events::Title{"bb"}},
       {"Title(1 bytes)", "ClipboardLoad(Clipboard)"},
       {"Title(2 bytes)", "ClipboardLoad(Clipboard)"}},
      {"events of no kind always pass",
       {events::Wakeup{}, events::Wakeup{}, events::PtyWrite{"a"}, events::PtyWrite{"b"}, events::ChildExit{3}},
       {"Wakeup", "Wakeup", "PtyWrite(1 bytes)", "PtyWrite(1 bytes)", "ChildExit(3)"},
       {"Wakeup", "Wakeup", "PtyWrite(1 bytes)", "PtyWrite(1 bytes)", "ChildExit(3)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WaitingEvents waiting;
    std::vector<TermEvent> sent = admit_all(waiting, c.events);
    EXPECT_EQ(texts(sent), c.sent);
    std::vector<TermEvent> taken;
    for (TermEvent& event : sent) taken.push_back(take_latest(std::move(event)));
    EXPECT_EQ(texts(taken), c.taken);
    // Taken: each kind is sent again.
    EXPECT_EQ(texts(admit_all(waiting, c.events)), c.sent);
  }
}

// Stores held back behind loads are bounded by their bytes: past the bound a load that would seal
// another store is dropped (reported once until no store waits), and the stores are replaced as
// before, so the answers stay in order.
TEST(WaitingEvents, LoadsThatWouldHoldBackTooManyStoreBytesAreDropped) {
  const std::string half(kMaxWaitingStoreBytes / 2, 'h');
  WaitingEvents waiting;
  log::ScopedCapture capture;
  std::vector<TermEvent> sent =
      admit_all(waiting, {store(half), load(), store(half), load(), store("x"), load(), load(), store("yy"), load()});
  // The second load found the bound reached (two halves wait); the store after it replaced the
  // open one, which the third load then sealed; a load with no open store passes.
  EXPECT_EQ(texts(sent),
            (std::vector<std::string>{
                fmt::format("ClipboardStore(Clipboard, {} bytes)", half.size()), "ClipboardLoad(Clipboard)",
                fmt::format("ClipboardStore(Clipboard, {} bytes)", half.size()), "ClipboardLoad(Clipboard)",
                "ClipboardLoad(Clipboard)", "ClipboardStore(Clipboard, 2 bytes)", "ClipboardLoad(Clipboard)"}));
  EXPECT_EQ(to_string(take_latest(sent[2])), "ClipboardStore(Clipboard, 1 bytes)");
  const std::vector<log::CapturedRecord> once = {
      {log::Level::Debug, "vozizu_terminal::replies",
       fmt::format("{} bytes of clipboard stores wait for the UI thread; further clipboard loads are dropped",
                   kMaxWaitingStoreBytes)}};
  EXPECT_EQ(capture.records(), once);

  // While stores still wait the flood goes on unreported; once none waits, the next is reported.
  std::vector<TermEvent> more = admit_all(waiting, {store(half), load()});
  EXPECT_EQ(more.size(), 1u);
  EXPECT_EQ(capture.records().size(), 1u);
  sent.clear();
  more.clear();
  EXPECT_EQ(admit_all(waiting, {store(half), load(), store(half), load(), store(half), load()}).size(), 3u);
  EXPECT_EQ(capture.records().size(), 2u);
}

TEST(WaitingEvents, APlaceComesBackWhenItsEventIsTakenOrDroppedAndOnlyThen) {
  WaitingEvents waiting;
  TermEvent first = events::Title{"first"};
  ASSERT_TRUE(waiting.admit(first));
  TermEvent kept_copy = first;  // a copy shares the place

  // Dropped untaken (a window closed): the place comes back with the last copy.
  { TermEvent dropped = std::exchange(first, TermEvent{events::Wakeup{}}); }
  TermEvent second = events::Title{"second"};
  EXPECT_FALSE(waiting.admit(second));
  kept_copy = events::Wakeup{};
  TermEvent third = events::Title{"third"};
  ASSERT_TRUE(waiting.admit(third));

  // Taken: the place comes back at once, even while a copy of the taken event lives on.
  const TermEvent third_copy = third;
  EXPECT_EQ(std::get<events::Title>(take_latest(std::move(third))).title, "third");
  TermEvent fourth = events::Title{"fourth"};
  ASSERT_TRUE(waiting.admit(fourth));
  // The copy's ticket belongs to the taken event: neither taking nor dropping it frees the place of
  // the event sent after it.
  EXPECT_EQ(std::get<events::Title>(take_latest(third_copy)).title, "third");
  TermEvent fifth = events::Title{"fifth"};
  EXPECT_FALSE(waiting.admit(fifth));
  EXPECT_EQ(std::get<events::Title>(take_latest(std::move(fourth))).title, "fifth");
}

TEST(WaitingEvents, TicketsMayOutliveTheirWaitingEvents) {
  std::vector<TermEvent> held;
  {
    WaitingEvents waiting;
    held = admit_all(waiting, {events::Bell{}, events::Title{"t"}, events::MouseCursorDirty{}});
  }
  EXPECT_EQ(std::get<events::Title>(take_latest(held[1])).title, "t");
  held.clear();  // gives the places back to a `WaitingEvents` that is gone (the sanitizers watch)
}

// The PTY thread's side of a race: `produce` calls its argument with each event, which is queued when
// `waiting` admits it, on a thread of its own; meanwhile the UI thread's side hands every queued event,
// in order, to `take`. Returns the longest the queue grew.
template <typename Produce, typename Take>
std::size_t race(WaitingEvents& waiting, const Produce& produce, const Take& take) {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<TermEvent> queue;
  std::size_t longest_queue = 0;
  bool done = false;

  std::thread producer([&] {
    produce([&](TermEvent event) {
      if (!waiting.admit(event)) return;
      std::lock_guard lock(mutex);
      queue.push_back(std::move(event));
      longest_queue = std::max(longest_queue, queue.size());
      changed.notify_one();
    });
    std::lock_guard lock(mutex);
    done = true;
    changed.notify_one();
  });

  for (;;) {
    std::optional<TermEvent> event;
    {
      std::unique_lock lock(mutex);
      changed.wait(lock, [&] { return done || !queue.empty(); });
      if (queue.empty()) break;
      event = std::move(queue.front());
      queue.pop_front();
    }
    take(std::move(*event));
  }
  producer.join();
  return longest_queue;
}

// The PTY thread sends titles while the UI thread takes them: at most one waits at any time, the
// UI thread never sees an older title after a newer one, and the newest reaches it in the end.
TEST(WaitingEvents, AProducerRacingTheUiThreadNeverLosesTheNewest) {
  const int count = static_cast<int>(test_rounds(200'000, 2'000));
  WaitingEvents waiting;
  int newest_seen = -1;
  bool in_order = true;
  const std::size_t longest_queue = race(
      waiting,
      [&](const auto& send) {
        for (int i = 0; i < count; ++i) send(events::Title{std::to_string(i)});
      },
      [&](TermEvent event) {
        const int seen = std::stoi(std::get<events::Title>(take_latest(std::move(event))).title);
        in_order = in_order && seen > newest_seen;
        newest_seen = seen;
      });

  EXPECT_TRUE(in_order);
  EXPECT_EQ(newest_seen, count - 1);
  EXPECT_EQ(longest_queue, 1u);
}

// The PTY thread sends a store and a load in turn while the UI thread takes them: every load reaches
// the UI thread, each after the store that came before it and before the one that came after it.
TEST(WaitingEvents, LoadsRacingTheUiThreadSeeTheStoreBeforeThem) {
  const int count = static_cast<int>(test_rounds(100'000, 2'000));
  WaitingEvents waiting;
  // What the clipboard holds on the UI thread, and what each load would be answered with.
  std::string clipboard = "none";
  std::vector<std::string> answers;
  race(
      waiting,
      [&](const auto& send) {
        for (int i = 0; i < count; ++i) {
          send(store(std::to_string(i)));
          send(load());
        }
      },
      [&](TermEvent event) {
        const TermEvent taken = take_latest(std::move(event));
        if (const auto* stored = std::get_if<events::ClipboardStore>(&taken)) clipboard = stored->text;
        if (std::holds_alternative<events::ClipboardLoad>(taken)) answers.push_back(clipboard);
      });

  ASSERT_EQ(answers.size(), static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    if (answers[i] != std::to_string(i)) {
      ADD_FAILURE() << "load " << i << " answered with " << answers[i];
      break;
    }
  }
}

}  // namespace
}  // namespace vozizu::terminal
