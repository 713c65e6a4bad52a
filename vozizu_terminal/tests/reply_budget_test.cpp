// The bound on replies on their way to the UI thread: how many are admitted, that answered (destroyed)
// replies give their slot back, that other events always pass, and the one record per flood.

#include "vozizu/terminal/term/reply_budget.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "vozizu/base/log_capture.h"

namespace vozizu::terminal {
namespace {

// Every kind of reply, in turn.
TermEvent reply(std::size_t i) {
  switch (i % 4) {
    case 0: return events::PtyWrite{std::to_string(i)};
    case 1: return events::ColorRequest{i % 256, ColorFormatter([](Rgb) { return std::string("c"); })};
    case 2: return events::TextAreaSizeRequest{WindowSizeFormatter([](WindowSize) { return std::string("s"); })};
    default:
      return events::ClipboardLoad{ClipboardType::Clipboard,
                                   ClipboardFormatter([](std::string_view) { return std::string("l"); })};
  }
}

// Admits replies until one is refused or `count` are admitted; the admitted ones are kept, as the
// UI thread's queue keeps them until it answers them.
std::vector<TermEvent> admit_replies(ReplyBudget& budget, std::size_t count, std::size_t& refused) {
  std::vector<TermEvent> admitted;
  refused = 0;
  for (std::size_t i = 0; i < count; ++i) {
    TermEvent event = reply(i);
    if (budget.admit(event)) {
      admitted.push_back(std::move(event));
    } else {
      ++refused;
    }
  }
  return admitted;
}

std::vector<log::CapturedRecord> drop_records(std::size_t waiting) {
  return {{log::Level::Debug, std::string(kReplyBudgetLogTarget),
           std::to_string(waiting) + " replies wait for the UI thread; further replies are dropped"}};
}

TEST(ReplyBudget, AFloodIsCutAtTheLimitWhileOtherEventsPass) {
  log::ScopedCapture capture;
  ReplyBudget budget;
  std::size_t refused = 0;
  const std::vector<TermEvent> held = admit_replies(budget, kMaxRepliesInFlight + 100, refused);
  EXPECT_EQ(held.size(), kMaxRepliesInFlight);
  EXPECT_EQ(refused, 100u);
  EXPECT_EQ(budget.in_flight(), kMaxRepliesInFlight);
  // The replies that were let through are the first ones, in order.
  EXPECT_EQ(std::get<events::PtyWrite>(held[0]).text, "0");
  EXPECT_EQ(std::get<events::PtyWrite>(held[kMaxRepliesInFlight - 4]).text, std::to_string(kMaxRepliesInFlight - 4));

  const TermEvent others[] = {events::Wakeup{},
                              events::Bell{},
                              events::Title{"t"},
                              events::Exit{},
                              events::ClipboardStore{ClipboardType::Clipboard, "x"},
                              events::ChildExit{1}};
  for (TermEvent event : others) {
    EXPECT_TRUE(budget.admit(event)) << to_string(event);
  }
  EXPECT_EQ(budget.in_flight(), kMaxRepliesInFlight);
  EXPECT_EQ(capture.sink().records_at(log::Level::Debug), drop_records(kMaxRepliesInFlight));
}

TEST(ReplyBudget, AnsweredRepliesGiveTheirSlotsBackAndEachFloodIsReportedOnce) {
  log::ScopedCapture capture;
  ReplyBudget budget;
  std::size_t refused = 0;
  std::vector<TermEvent> held = admit_replies(budget, kMaxRepliesInFlight + 1, refused);
  ASSERT_EQ(refused, 1u);

  // A copy of an answered event keeps its slot until the copy is gone too.
  std::optional<TermEvent> copy = held.back();
  held.pop_back();
  EXPECT_EQ(budget.in_flight(), kMaxRepliesInFlight);
  copy.reset();
  EXPECT_EQ(budget.in_flight(), kMaxRepliesInFlight - 1);

  // Room for one again; the flood is still the same one: no second record.
  held.push_back(reply(0));
  EXPECT_TRUE(budget.admit(held.back()));
  TermEvent dropped = reply(1);
  EXPECT_FALSE(budget.admit(dropped));
  EXPECT_EQ(capture.sink().records_at(log::Level::Debug).size(), 1u);

  // Once every reply is answered, the flood is over; the next one is reported again.
  held.clear();
  EXPECT_EQ(budget.in_flight(), 0u);
  held = admit_replies(budget, kMaxRepliesInFlight + 1, refused);
  EXPECT_EQ(refused, 1u);
  EXPECT_EQ(capture.sink().records_at(log::Level::Debug).size(), 2u);
}

TEST(ReplyBudget, RepliesMayOutliveTheirBudget) {
  std::vector<TermEvent> held;
  {
    ReplyBudget budget;
    std::size_t refused = 0;
    held = admit_replies(budget, 8, refused);
  }
  held.clear();  // gives the slots back to a budget that is gone (the sanitizers watch)
  SUCCEED();
}

}  // namespace
}  // namespace vozizu::terminal
