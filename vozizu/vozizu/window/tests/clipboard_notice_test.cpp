// The clipboard notice after a copy or paste: shown at once, hidden by its timer 1.6 s after the last
// copy or paste.

#include "vozizu/window/clipboard_notice.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

#include "window/tests/fake_window.h"

namespace vozizu::window {
namespace {

using namespace std::chrono_literals;
using fakes::FakeWindow;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(ClipboardNotice, ShownWithADisplayUpdateAndAFrame) {
  FakeWindow window;
  show_clipboard_notice(window, display::Toast::Copied);
  EXPECT_EQ(window.toast_, display::Toast::Copied);
  // The toast is set at once, with a pending display update and one mark_dirty call.
  EXPECT_TRUE(window.pending.dirty);
  EXPECT_THAT(window.calls, ElementsAre("mark_dirty"));
}

// The paste comes 1000 ms after the copy. The timer restarts rather than a second one being added,
// so it runs 1600 ms from the paste.
TEST(ClipboardNotice, ASecondCopyOrPasteRestartsTheOneTimer) {
  FakeWindow window;
  show_clipboard_notice(window, display::Toast::Copied);
  window.advance(1000ms);
  show_clipboard_notice(window, display::Toast::Pasted);
  EXPECT_EQ(window.toast_, display::Toast::Pasted);
  EXPECT_EQ(window.scheduler().timers().size(), 1U);

  // 1599 ms after the paste the timer is not yet due, so nothing is sent.
  window.advance(1599ms);
  window.scheduler().fire_due();
  EXPECT_THAT(window.sender->events, IsEmpty());
  // One more millisecond reaches 1600 ms: the timeout event goes out once, for this window's id.
  window.advance(1ms);
  window.scheduler().fire_due();
  ASSERT_EQ(window.sender->events.size(), 1U);
  EXPECT_EQ(event::to_string(window.sender->events[0]),
            "Event { window_id: Some(WindowId(7)), payload: ClipboardFeedbackTimeout }");
}

}  // namespace
}  // namespace vozizu::window
