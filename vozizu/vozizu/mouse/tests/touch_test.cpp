// Touch gestures on a fake window: taps, selecting and scrolling drags, pinch zoom and rejection.

#include "vozizu/mouse/touch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "mouse/tests/fake_mouse_context.h"

namespace vozizu::mouse {
namespace {

using namespace testing;  // NOLINT: the fake and its cell helpers
using platform::window_events::Touch;
using platform::window_events::TouchPhase;
using terminal::Column;
using terminal::Line;
using terminal::Point;
using terminal::SelectionKind;
using terminal::Side;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Fixture shared by every test: one Mouse and one TouchGesture driven through a FakeMouseContext
// that records selections, selection updates, calls and font steps, so state carries from one
// finger() call to the next within a test.
class TouchTest : public ::testing::Test {
 protected:
  // Sends one touch event through touch(), the same dispatcher the window uses; the id tells the
  // fingers apart, so a second id while one is down makes a two-finger gesture.
  void finger(std::uint64_t id, double x, double y, TouchPhase phase) {
    touch(context, mouse, gesture, Touch{id, x, y, phase});
  }

  FakeMouseContext context;
  Mouse mouse;
  TouchGesture gesture;
};

// Moving 15 px on each axis stays within the 20 px tap distance because each axis is compared on
// its own, even though the diagonal is about 21 px; the click lands where the finger went down,
// not where it lifted.
TEST_F(TouchTest, AShortTouchIsAClickWhereItWentDown) {
  context.focused = false;
  finger(1, cell_x(4), cell_y(2), TouchPhase::Started);
  finger(1, cell_x(4) + 15.0, cell_y(2) - 15.0, TouchPhase::Moved);
  EXPECT_TRUE(std::holds_alternative<touch_states::Tap>(gesture));
  finger(1, cell_x(4) + 15.0, cell_y(2) - 15.0, TouchPhase::Ended);
  EXPECT_THAT(context.selections,
              ElementsAre(StartedSelection{SelectionKind::Simple, Point(Line(2), Column(4)), Side::Left}));
  // With the terminal unfocused, the IME inhibitor is set when the finger goes down and cleared
  // only after the click, so the click's own calls sit between the two.
  EXPECT_THAT(context.calls, ElementsAre("inhibit ime", "clear selection", "copy", "allow ime"));
  EXPECT_FALSE(mouse.left_button);
  EXPECT_TRUE(std::holds_alternative<touch_states::Idle>(gesture));
}

// 25 px sideways exceeds the tap distance on x, so the left button is pressed at the start cell,
// and the same move is replayed as a selection move; that is why an update already appears after
// the first move.
TEST_F(TouchTest, ASidewaysDragSelectsFromItsStart) {
  finger(1, cell_x(4), cell_y(2), TouchPhase::Started);
  finger(1, cell_x(4) + 25.0, cell_y(2), TouchPhase::Moved);
  EXPECT_THAT(context.selections,
              ElementsAre(StartedSelection{SelectionKind::Simple, Point(Line(2), Column(4)), Side::Left}));
  EXPECT_THAT(context.selection_updates, ElementsAre(Point(Line(2), Column(7))));
  // Once selecting, every move updates the selection wherever the finger goes, including onto
  // another line.
  finger(1, cell_x(9), cell_y(3), TouchPhase::Moved);
  EXPECT_THAT(context.selection_updates, ElementsAre(Point(Line(2), Column(7)), Point(Line(3), Column(9))));
  finger(1, cell_x(9), cell_y(3), TouchPhase::Ended);
  EXPECT_FALSE(mouse.left_button);
  EXPECT_THAT(context.calls, ::testing::Contains("copy"));
  EXPECT_TRUE(std::holds_alternative<touch_states::Idle>(gesture));
}

// 100 px down exceeds the tap distance on y, so the gesture becomes a scroll whose first delta
// runs from the touch-down point; each later delta runs from the previous move only.
TEST_F(TouchTest, AVerticalDragScrollsByItsPixelsAndKeepsTheRest) {
  finger(1, 100.0, 200.0, TouchPhase::Started);
  finger(1, 100.0, 300.0, TouchPhase::Moved);  // 100 pixels: 5 lines at multiplier 1
  EXPECT_THAT(context.calls, ElementsAre("scroll Delta(5)"));
  finger(1, 100.0, 310.0, TouchPhase::Moved);
  EXPECT_THAT(context.calls, ElementsAre("scroll Delta(5)"));
  // The 10 px move from 300 to 310 is less than a line, so it stays in the accumulator with no
  // scroll call.
  EXPECT_DOUBLE_EQ(mouse.wheel_accumulator_y, 10.0);
  finger(1, 100.0, 280.0, TouchPhase::Moved);  // 10 - 30 = -20: one line back
  EXPECT_THAT(context.calls, ElementsAre("scroll Delta(5)", "scroll Delta(-1)"));
  EXPECT_THAT(context.selections, IsEmpty());
}

// Fingers start 100 px apart; moving finger 2 to 350 makes them 250 apart, so (250 - 100) * 0.01 =
// 1.5 gives a step of 1 and leaves 0.5.
TEST_F(TouchTest, PinchingChangesTheFontSizeInWholeStepsKeepingTheFraction) {
  finger(1, 100.0, 200.0, TouchPhase::Started);
  finger(2, 200.0, 200.0, TouchPhase::Started);
  finger(2, 350.0, 200.0, TouchPhase::Moved);  // 150 pixels apart more: 1.5
  finger(1, 50.0, 200.0, TouchPhase::Moved);   // 50 more: 0.5 + 0.5
  finger(1, 50.0, 200.0, TouchPhase::Moved);   // no change: a step of 0 still goes out
  finger(1, 300.0, 200.0, TouchPhase::Moved);  // 250 less: -2.5
  EXPECT_THAT(context.font_steps, ElementsAre(1.0F, 1.0F, 0.0F, -2.0F));
  ASSERT_TRUE(std::holds_alternative<touch_states::Zoom>(gesture));
  // Steps are truncated toward zero, so -2.5 gives a step of -2 and leaves -0.5 rather than
  // rounding down to -3 with +0.5 left.
  EXPECT_FLOAT_EQ(std::get<touch_states::Zoom>(gesture).fraction, -0.5F);
  // One finger lifted: the other waits for a partner.
  finger(1, 300.0, 200.0, TouchPhase::Ended);
  // Lifting finger 1 keeps finger 2; its own lift then ends the gesture, and a move in this state
  // would do nothing.
  ASSERT_TRUE(std::holds_alternative<touch_states::ZoomPendingFinger>(gesture));
  EXPECT_EQ(std::get<touch_states::ZoomPendingFinger>(gesture).remaining.id, 2U);
  finger(2, 350.0, 200.0, TouchPhase::Ended);
  EXPECT_TRUE(std::holds_alternative<touch_states::Idle>(gesture));
  EXPECT_THAT(context.selections, IsEmpty());
}

// The third finger turns the zoom into a rejection holding ids 1, 2 and 3, so finger 2's move
// yields no font step; Cancelled counts as a lift.
TEST_F(TouchTest, AThirdFingerRejectsTheGestureUntilAllAreLifted) {
  finger(1, 100.0, 200.0, TouchPhase::Started);
  finger(2, 200.0, 200.0, TouchPhase::Started);
  finger(3, 300.0, 200.0, TouchPhase::Started);
  finger(2, 400.0, 200.0, TouchPhase::Moved);
  EXPECT_THAT(context.font_steps, IsEmpty());
  finger(1, 100.0, 200.0, TouchPhase::Ended);
  finger(3, 300.0, 200.0, TouchPhase::Cancelled);
  EXPECT_TRUE(std::holds_alternative<touch_states::Rejected>(gesture));
  finger(2, 400.0, 200.0, TouchPhase::Ended);
  EXPECT_TRUE(std::holds_alternative<touch_states::Idle>(gesture));
  // A second finger while scrolling rejects too.
  finger(4, 100.0, 100.0, TouchPhase::Started);
  finger(4, 100.0, 200.0, TouchPhase::Moved);
  finger(5, 300.0, 200.0, TouchPhase::Started);
  EXPECT_EQ(gesture, TouchGesture(touch_states::Rejected{{4, 5}}));
  EXPECT_THAT(context.selections, IsEmpty());
}

}  // namespace
}  // namespace vozizu::mouse
