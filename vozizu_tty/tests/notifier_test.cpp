/*
 * Tests the notifier that carries writes, resizes and the shutdown from the window to the PTY
 * event loop through a channel and wakes the loop's poller. The first test checks that messages
 * keep their order and that a burst of them leaves a single wake-up. The second checks that empty
 * input sends nothing, and that sends after the receiving end is gone are dropped without waking
 * the poller.
 */
#include "vozizu/tty/notifier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vozizu::tty {
namespace {

using namespace std::chrono_literals;

// Turns a message into text so a whole queue can be compared as strings; anything that is neither
// a Write nor a Resize is shown as "shutdown".
std::string describe(const PtyMessage& message) {
  if (auto* write = std::get_if<PtyMessage::Write>(&message.value)) {
    return "write " + std::string(write->bytes.view());
  }
  if (auto* resize = std::get_if<PtyMessage::Resize>(&message.value)) {
    return "resize " + std::to_string(resize->size.columns) + "x" + std::to_string(resize->size.lines);
  }
  return "shutdown";
}

// Drains the channel until `try_recv` reports anything but a value, whether the channel is empty
// or disconnected.
std::vector<std::string> take_all(iopoll::Receiver<PtyMessage>& receiver) {
  std::vector<std::string> taken;
  for (auto received = receiver.try_recv(); received.status == iopoll::RecvStatus::Value;
       received = receiver.try_recv()) {
    taken.push_back(describe(*received.value));
  }
  return taken;
}

TEST(PtyNotifier, MessagesKeepTheirOrderAndCostOneWakeUp) {
  auto [sender, receiver] = iopoll::make_channel<PtyMessage>();
  auto poller = std::make_shared<iopoll::Poller>();
  PtyNotifier notifier(sender, poller);
  static constexpr std::string_view kPasteStart = "\x1b[200~";

  notifier.notify("a");
  notifier.notify("");  // nothing
  // Shown as "resize 80x24": `describe` prints columns then lines, so the braces hold lines first.
  notifier.resize({24, 80});
  notifier.notify_static(kPasteStart);
  PtyResizeHandle& handle = notifier;
  handle.resize({30, 100});
  notifier.shutdown();

  std::vector<iopoll::Event> events;
  // One wait is ready and no wake is left after it, though six sends came before.
  EXPECT_EQ(poller->wait(events, 0ms), iopoll::WaitStatus::Ready);
  EXPECT_FALSE(poller->wake_pending());
  EXPECT_EQ(take_all(receiver),
            (std::vector<std::string>{"write a", "resize 80x24", "write \x1b[200~", "resize 100x30", "shutdown"}));
}

TEST(PtyNotifier, EmptyInputWakesNothingAndSendsAfterTheLoopHasEndedAreDropped) {
  auto [sender, receiver] = iopoll::make_channel<PtyMessage>();
  auto poller = std::make_shared<iopoll::Poller>();
  PtyNotifier notifier(sender, poller);
  notifier.notify("");
  notifier.notify_static("");
  EXPECT_FALSE(poller->wake_pending());

  { auto gone = std::move(receiver); }  // the PTY event loop has ended
  notifier.notify("late");
  notifier.resize({1, 2});
  notifier.shutdown();
  EXPECT_FALSE(poller->wake_pending());
}

}  // namespace
}  // namespace vozizu::tty
