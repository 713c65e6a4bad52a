// Mouse input with synthetic events on a fake window: the drawn title bar and borders, click
// counting and the selections it starts, reports in every mode and encoding, motion, the wheel in
// lines and pixels, alternate scroll, mouse bindings, selection scrolling, hints and the cursor icon.

#include "vozizu/mouse/mouse_input.h"

#include <cmath>
#include <limits>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "mouse/tests/fake_mouse_context.h"
#include "vozizu/display/overlays.h"
#include "vozizu/platform/key.h"

namespace vozizu::mouse {
namespace {

using namespace testing;  // NOLINT: the fake and its cell helpers
using platform::CursorIcon;
using platform::KeyState;
using platform::ResizeDirection;
using platform::window_events::LineDelta;
using platform::window_events::MouseButton;
using platform::window_events::MouseWheel;
using platform::window_events::PixelDelta;
using platform::window_events::TouchPhase;
using terminal::Column;
using terminal::Line;
using terminal::Point;
using terminal::SelectionKind;
using terminal::Side;
using terminal::TermMode;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
namespace mods = platform::modifiers;

constexpr MouseButton kLeft{MouseButton::Kind::Left, 0};
constexpr MouseButton kRight{MouseButton::Kind::Right, 0};
constexpr MouseButton kMiddle{MouseButton::Kind::Middle, 0};
constexpr MouseButton kBack{MouseButton::Kind::Back, 0};

class MouseInputTest : public ::testing::Test {
 protected:
  void move(double x, double y) { mouse_moved(context, mouse, x, y); }
  void press(MouseButton button) { mouse_input(context, mouse, KeyState::Pressed, button); }
  void release(MouseButton button) { mouse_input(context, mouse, KeyState::Released, button); }
  void click(MouseButton button, double x, double y) {
    move(x, y);
    press(button);
    release(button);
  }
  void wheel_lines(float columns, float lines) {
    mouse_wheel_input(context, mouse, MouseWheel{LineDelta{columns, lines}, TouchPhase::Moved});
  }
  void wheel_pixels(double x, double y, TouchPhase phase) {
    mouse_wheel_input(context, mouse, MouseWheel{PixelDelta{x, y}, phase});
  }

  FakeMouseContext context;
  Mouse mouse;
};

TEST(MouseGeometry, TitleBarButtonsAndResizeBorders) {
  constexpr std::uint32_t kWidth = 810;
  constexpr std::uint32_t kHeight = 552;
  const struct {
    std::uint32_t x;
    std::uint32_t y;
    ChromeHit expected;
  } cases[] = {
      {809, 0, chrome::Close{}},
      {766, 35, chrome::Close{}},  // W - 44
      {765, 35, chrome::ToggleMaximized{}},
      {722, 10, chrome::ToggleMaximized{}},  // W - 88
      {721, 10, chrome::Minimize{}},
      {678, 10, chrome::Minimize{}},  // W - 132
      {677, 10, chrome::DragWindow{}},
      {0, 0, chrome::DragWindow{}},
      {0, 36, chrome::Resize{ResizeDirection::West}},
      {8, 100, chrome::Resize{ResizeDirection::West}},  // the left border is 9 pixels wide
      {9, 100, chrome::Content{}},
      {801, 100, chrome::Content{}},
      {802, 100, chrome::Resize{ResizeDirection::East}},  // the others 8
      {100, 543, chrome::Content{}},
      {100, 544, chrome::Resize{ResizeDirection::South}},
      {8, 551, chrome::Resize{ResizeDirection::SouthWest}},
      {802, 544, chrome::Resize{ResizeDirection::SouthEast}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(chrome_hit(c.x, c.y, kWidth, kHeight), c.expected) << c.x << "," << c.y;
  }
}

// A click acts on the button the frame lights up under the mouse, on wide and narrow windows alike.
TEST(MouseGeometry, ClicksHitTheButtonTheFrameHighlights) {
  using display::TitleButton;
  const auto clicked = [](const ChromeHit& hit) -> std::optional<TitleButton> {
    if (std::holds_alternative<chrome::Close>(hit)) return TitleButton::Close;
    if (std::holds_alternative<chrome::ToggleMaximized>(hit)) return TitleButton::Maximize;
    if (std::holds_alternative<chrome::Minimize>(hit)) return TitleButton::Minimize;
    return std::nullopt;
  };
  for (const std::uint32_t width : {810U, 120U, 30U}) {
    for (std::uint32_t y = 0; y < 40; ++y) {
      for (std::uint32_t x = 0; x < width; ++x) {
        const std::optional<TitleButton> highlighted = display::hovered_title_button(
            static_cast<float>(width), std::pair(static_cast<double>(x), static_cast<double>(y)));
        ASSERT_EQ(clicked(chrome_hit(x, y, width, 552)), highlighted) << x << "," << y << " of " << width;
      }
    }
  }
}

TEST(MouseGeometry, CellsSidesAndTextArea) {
  const MouseGeometry g{810, 552, 10.0F, 20.0F, 5.0F, 36.0F, 24, 80};
  EXPECT_EQ(viewport_cell(g, 0, 0), (ViewportCell{0, 0}));
  EXPECT_EQ(viewport_cell(g, 15, 56), (ViewportCell{1, 1}));
  EXPECT_EQ(viewport_cell(g, 809, 551), (ViewportCell{79, 23}));  // saturates at the last cell
  EXPECT_EQ(grid_point(g, 15, 56, 5), Point(Line(-4), Column(1)));
  EXPECT_EQ(cell_side(g, 10), Side::Left);  // 5 pixels into a 10-pixel cell: not past the half
  EXPECT_EQ(cell_side(g, 11), Side::Right);
  EXPECT_EQ(cell_side(g, 805), Side::Right);  // the padding strip at the right edge
  EXPECT_FALSE(in_text_area(g, 5, 100));
  EXPECT_TRUE(in_text_area(g, 6, 37));
  EXPECT_TRUE(in_text_area(g, 805, 516));
  EXPECT_FALSE(in_text_area(g, 806, 100));
  EXPECT_FALSE(in_text_area(g, 100, 517));
}

TEST_F(MouseInputTest, LeftPressOnTheTitleBarAndBordersWorksTheWindow) {
  const struct {
    double x;
    double y;
    const char* call;
  } cases[] = {
      {766, 10, "close"},     {765, 10, "toggle maximized"}, {700, 10, "minimize"},
      {100, 10, "drag"},      {8, 100, "resize 3"},  // West
      {100, 551, "resize 1"},                        // South
  };
  for (const auto& c : cases) {
    context.calls.clear();
    mouse.x = static_cast<std::uint32_t>(c.x);
    mouse.y = static_cast<std::uint32_t>(c.y);
    press(kLeft);
    EXPECT_THAT(context.calls, ElementsAre(c.call)) << c.x << "," << c.y;
    EXPECT_FALSE(mouse.left_button);
  }
  EXPECT_THAT(context.selections, IsEmpty());
  // Other buttons are not the title bar's: a right press there reaches the cells.
  context.calls.clear();
  press(kRight);
  EXPECT_THAT(context.calls, IsEmpty());
  EXPECT_TRUE(mouse.right_button);
}

TEST_F(MouseInputTest, ClicksCountUpToLineSelectionsAndStartOver) {
  using std::chrono::milliseconds;
  const struct {
    milliseconds after;
    MouseButton button;
    std::uint32_t mods;
    std::optional<SelectionKind> started;
    const char* why;
  } clicks[] = {
      {milliseconds(0), kLeft, 0, SelectionKind::Simple, "first click"},
      {milliseconds(399), kLeft, 0, SelectionKind::Semantic, "double click"},
      {milliseconds(399), kLeft, 0, SelectionKind::Lines, "triple click"},
      {milliseconds(100), kLeft, 0, SelectionKind::Simple, "a fourth click starts over"},
      {milliseconds(400), kLeft, 0, SelectionKind::Simple, "400 ms is too late"},
      {milliseconds(100), kRight, 0, std::nullopt, "another button"},
      {milliseconds(100), kLeft, 0, SelectionKind::Simple, "the count was reset by the other button"},
      {milliseconds(-5000), kLeft, 0, SelectionKind::Semantic, "a clock that went back counts as within"},
      {milliseconds(2000), kLeft, mods::kControl, SelectionKind::Block, "Control: a block selection"},
      {milliseconds(100), kLeft, mods::kControl, std::nullopt, "Control double click changes nothing"},
  };
  for (const auto& c : clicks) {
    context.clock += c.after;
    context.mods = c.mods;
    context.selections.clear();
    click(c.button, cell_x(3), cell_y(2));
    if (c.started) {
      EXPECT_THAT(context.selections, ElementsAre(StartedSelection{*c.started, Point(Line(2), Column(3)), Side::Left}))
          << c.why;
    } else {
      EXPECT_THAT(context.selections, IsEmpty()) << c.why;
    }
  }
}

TEST_F(MouseInputTest, ClickSelectsInTheHistoryAndMovesTheViCursor) {
  context.offset = 10;
  context.mode = TermMode::VI;
  click(kLeft, cell_x(7), cell_y(1) + 8);
  EXPECT_THAT(context.selections,
              ElementsAre(StartedSelection{SelectionKind::Simple, Point(Line(-9), Column(7)), Side::Left}));
  EXPECT_THAT(context.calls, ::testing::Contains("vi cursor -9,7"));
}

TEST_F(MouseInputTest, ButtonReportsInEveryEncoding) {
  const TermMode click_mode = TermMode::MOUSE_REPORT_CLICK;
  const struct {
    TermMode mode;
    std::uint32_t mods;
    MouseButton button;
    std::uint32_t column;
    std::uint32_t line;
    std::string expected;
  } cases[] = {
      {click_mode | TermMode::SGR_MOUSE, mods::kControl, kLeft, 0, 0, "\x1b[<16;1;1M\x1b[<16;1;1m"},
      {click_mode | TermMode::SGR_MOUSE, 0, kRight, 9, 4, "\x1b[<2;10;5M\x1b[<2;10;5m"},
      {click_mode | TermMode::SGR_MOUSE, mods::kAlt, kMiddle, 0, 0, "\x1b[<9;1;1M\x1b[<9;1;1m"},
      // X10: the release is code 3.
      {click_mode, 0, kLeft, 0, 0, "\x1b[M\x20\x21\x21\x1b[M\x23\x21\x21"},
      {click_mode, mods::kControl, kMiddle, 1, 2, "\x1b[M\x31\x22\x23\x1b[M\x33\x22\x23"},
      {TermMode::MOUSE_DRAG | TermMode::UTF8_MOUSE, 0, kLeft, 79, 23, "\x1b[M\x20\x70\x38\x1b[M\x23\x70\x38"},
      // Back and Forward are never reported; Shift lets the mouse select instead.
      {click_mode | TermMode::SGR_MOUSE, 0, kBack, 0, 0, ""},
      {click_mode | TermMode::SGR_MOUSE, mods::kShift, kLeft, 0, 0, ""},
      // Vi mode takes the mouse back.
      {click_mode | TermMode::SGR_MOUSE | TermMode::VI, 0, kLeft, 0, 0, ""},
  };
  for (const auto& c : cases) {
    context.mode = c.mode;
    context.mods = c.mods;
    context.pty.clear();
    click(c.button, cell_x(c.column), cell_y(c.line));
    EXPECT_EQ(context.pty, c.expected) << "button " << static_cast<int>(c.button.kind);
  }
}

TEST_F(MouseInputTest, ReportsPastTheX10LimitNegativePositionsAndHistoryCells) {
  context.window = MouseGeometry{3210, 552, 10.0F, 20.0F, 5.0F, 36.0F, 24, 320};
  const TermMode click_mode = TermMode::MOUSE_REPORT_CLICK;
  const struct {
    TermMode mode;
    MouseButton button;
    double x;
    double y;
    std::size_t offset;
    std::string expected;
  } cases[] = {
      {click_mode | TermMode::SGR_MOUSE, kLeft, cell_x(300), cell_y(0), 0, "\x1b[<0;301;1M"},
      {click_mode, kLeft, cell_x(300), cell_y(0), 0, ""},
      {click_mode, kLeft, cell_x(222), cell_y(0), 0, "\x1b[M\x20\xff\x21"},
      {click_mode | TermMode::UTF8_MOUSE, kLeft, cell_x(300), cell_y(0), 0, "\x1b[M\x20\xc5\x8d\x21"},
      // Positions left of and above the window (a drag out of it) are clamped to the first cell
      // (a right button: the left one would work the title bar there).
      {click_mode | TermMode::SGR_MOUSE, kRight, -40.0, -80.0, 0, "\x1b[<2;1;1M"},
      {click_mode, kRight, -40.0, cell_y(3), 0, "\x1b[M\x22\x21\x24"},
      // A cell scrolled back into the history is not reported.
      {click_mode | TermMode::SGR_MOUSE, kLeft, cell_x(0), cell_y(1), 2, ""},
      {click_mode | TermMode::SGR_MOUSE, kLeft, cell_x(0), cell_y(2), 2, "\x1b[<0;1;1M"},
  };
  for (const auto& c : cases) {
    context.mode = c.mode;
    context.offset = c.offset;
    context.pty.clear();
    move(c.x, c.y);
    press(c.button);
    EXPECT_EQ(context.pty, c.expected) << c.x << "," << c.y;
  }
}

TEST_F(MouseInputTest, MotionIsReportedOncePerCell) {
  context.mode = TermMode::MOUSE_MOTION | TermMode::SGR_MOUSE;
  move(cell_x(0), cell_y(0));
  context.pty.clear();
  move(cell_x(1), cell_y(0));
  move(cell_x(1) + 1, cell_y(0) + 3);  // the same cell
  EXPECT_EQ(context.pty, "\x1b[<35;2;1M");

  context.pty.clear();
  context.mode = TermMode::MOUSE_DRAG | TermMode::SGR_MOUSE;
  move(cell_x(2), cell_y(0));  // drag mode without a button: nothing
  EXPECT_EQ(context.pty, "");
  press(kRight);
  move(cell_x(3), cell_y(0));
  EXPECT_EQ(context.pty, "\x1b[<2;3;1M\x1b[<34;4;1M");
  release(kRight);
  press(kLeft);
  context.pty.clear();
  move(cell_x(3), cell_y(1));
  EXPECT_EQ(context.pty, "\x1b[<32;4;2M");
}

TEST_F(MouseInputTest, DraggingExtendsTheSelectionUnlessThePeerTakesTheMouse) {
  move(cell_x(0), cell_y(0));
  press(kLeft);
  move(cell_x(5), cell_y(3));
  EXPECT_THAT(context.selection_updates, ElementsAre(Point(Line(3), Column(5))));
  release(kLeft);
  EXPECT_THAT(context.calls, ::testing::Contains("copy"));

  context.mode = TermMode::MOUSE_DRAG;
  context.selection_updates.clear();
  press(kLeft);
  move(cell_x(6), cell_y(3));
  EXPECT_THAT(context.selection_updates, IsEmpty());
  context.mods = mods::kShift;
  move(cell_x(7), cell_y(3));
  EXPECT_THAT(context.selection_updates, ElementsAre(Point(Line(3), Column(7))));
}

TEST_F(MouseInputTest, DraggingPastAnEdgeScrollsTheSelection) {
  move(cell_x(0), cell_y(5));
  press(kLeft);
  move(cell_x(3), cell_y(5));
  ASSERT_TRUE(context.selection);
  // Above the top: the margin is the 36-pixel padding, so (20 + 10 + 36) / 20 = 3 lines up.
  move(cell_x(3), -10.0);
  EXPECT_EQ(context.selection_scrolling, 3);
  // Below the last line (516): (516 - 20 - 600) / 20 = -5.
  move(cell_x(3), 600.0);
  EXPECT_EQ(context.selection_scrolling, -5);
  move(cell_x(3), cell_y(5));
  EXPECT_EQ(context.selection_scrolling, std::nullopt);
  // The scale factor widens the step: (40 - (-10) + 36) / 40 = 2.
  context.scale = 2.0;
  move(cell_x(3), -10.0);
  EXPECT_EQ(context.selection_scrolling, 2);
  release(kLeft);
  EXPECT_EQ(context.selection_scrolling, std::nullopt);
}

TEST_F(MouseInputTest, WheelLinesScrollWithTheMultiplierAndKeepTheRest) {
  wheel_lines(0.0F, 2.5F);  // 7.5 lines at multiplier 3
  EXPECT_THAT(context.calls, ElementsAre("scroll Delta(7)"));
  EXPECT_DOUBLE_EQ(mouse.wheel_accumulator_y, 10.0);  // half a line kept
  wheel_lines(0.0F, 0.5F);                            // 1.5 lines + the half kept
  EXPECT_THAT(context.calls, ElementsAre("scroll Delta(7)", "scroll Delta(2)"));
  context.calls.clear();
  wheel_lines(0.0F, -1.0F);
  EXPECT_THAT(context.calls, ElementsAre("scroll Delta(-3)"));
  context.calls.clear();
  wheel_lines(2.0F, 0.0F);  // columns do not scroll the history
  EXPECT_THAT(context.calls, IsEmpty());
}

TEST_F(MouseInputTest, WheelPixelsFollowThePhasesAndLockTheAxis) {
  context.multiplier = 1.0;
  wheel_pixels(0.0, 15.0, TouchPhase::Moved);
  EXPECT_DOUBLE_EQ(mouse.wheel_accumulator_y, 15.0);
  wheel_pixels(0.0, 0.0, TouchPhase::Started);  // a new gesture drops what was left
  EXPECT_DOUBLE_EQ(mouse.wheel_accumulator_y, 0.0);
  wheel_pixels(3.0, 45.0, TouchPhase::Moved);  // mostly vertical: only y counts
  EXPECT_THAT(context.calls, ElementsAre("scroll Delta(2)"));
  EXPECT_DOUBLE_EQ(mouse.wheel_accumulator_x, 0.0);
  EXPECT_DOUBLE_EQ(mouse.wheel_accumulator_y, 5.0);
  wheel_pixels(50.0, 5.0, TouchPhase::Moved);        // mostly sideways: only x counts
  EXPECT_DOUBLE_EQ(mouse.wheel_accumulator_x, 0.0);  // 50 % 10
  EXPECT_DOUBLE_EQ(mouse.wheel_accumulator_y, 5.0);
  wheel_pixels(0.0, -400.0, TouchPhase::Ended);
  wheel_pixels(0.0, -400.0, TouchPhase::Cancelled);
  EXPECT_THAT(context.calls, ElementsAre("scroll Delta(2)"));
}

TEST_F(MouseInputTest, DeltasThatAreNoNumberLeaveTheWheelWorking) {
  wheel_pixels(0.0, std::nan(""), TouchPhase::Moved);
  wheel_pixels(0.0, std::numeric_limits<double>::infinity(), TouchPhase::Moved);
  EXPECT_THAT(context.calls, IsEmpty());
  wheel_lines(0.0F, 1.0F);
  EXPECT_THAT(context.calls, ElementsAre("scroll Delta(3)"));
}

TEST_F(MouseInputTest, WheelInMouseModeAndAlternateScroll) {
  const struct {
    TermMode mode;
    std::uint32_t mods;
    float columns;
    float lines;
    std::string pty;
    std::vector<std::string> calls;
  } cases[] = {
      // Mouse mode: the multiplier is 1, one report per line and column.
      {TermMode::MOUSE_REPORT_CLICK | TermMode::SGR_MOUSE, 0, 0.0F, 2.0F, "\x1b[<64;1;1M\x1b[<64;1;1M", {}},
      {TermMode::MOUSE_REPORT_CLICK | TermMode::SGR_MOUSE, 0, -1.0F, -1.0F, "\x1b[<65;1;1M\x1b[<67;1;1M", {}},
      {TermMode::MOUSE_REPORT_CLICK, 0, 1.0F, 0.0F, "\x1b[M\x62\x21\x21", {}},
      // Alternate scroll: arrow keys, the multiplier applies.
      {TermMode::ALT_SCREEN | TermMode::ALTERNATE_SCROLL, 0, 0.0F, 1.0F, "\x1bOA\x1bOA\x1bOA", {}},
      {TermMode::ALT_SCREEN | TermMode::ALTERNATE_SCROLL, 0, 1.0F, -1.0F, "\x1bOB\x1bOB\x1bOB\x1bOD\x1bOD\x1bOD", {}},
      {TermMode::ALT_SCREEN | TermMode::ALTERNATE_SCROLL, 0, -1.0F, 0.0F, "\x1bOC\x1bOC\x1bOC", {}},
      // Shift, or alternate scroll off: the history scrolls.
      {TermMode::ALT_SCREEN | TermMode::ALTERNATE_SCROLL, mods::kShift, 0.0F, 1.0F, "", {"scroll Delta(3)"}},
      {TermMode::ALT_SCREEN, 0, 0.0F, 1.0F, "", {"scroll Delta(3)"}},
  };
  for (const auto& c : cases) {
    FakeMouseContext fresh;
    fresh.mode = c.mode;
    fresh.mods = c.mods;
    Mouse fresh_mouse;
    mouse_wheel_input(fresh, fresh_mouse, MouseWheel{LineDelta{c.columns, c.lines}, TouchPhase::Moved});
    EXPECT_EQ(fresh.pty, c.pty) << c.columns << "," << c.lines;
    EXPECT_EQ(fresh.calls, c.calls) << c.columns << "," << c.lines;
  }
}

bindings::MouseBinding binding(bindings::MouseTrigger trigger, std::uint32_t held, bindings::Action action) {
  return bindings::MouseBinding{std::move(action), trigger, bindings::ModsWrapper{held}, {}, {}};
}

TEST_F(MouseInputTest, WheelBindingsReplaceScrollingOncePerLine) {
  using T = bindings::MouseTrigger::Kind;
  context.bindings = {binding({T::WheelUp, 0}, 0, bindings::UnitAction::ScrollLineUp)};
  wheel_lines(0.0F, 1.0F);
  EXPECT_EQ(context.executed.size(), 3U);
  EXPECT_THAT(context.calls, IsEmpty());
  wheel_lines(0.0F, -1.0F);  // no WheelDown binding
  EXPECT_THAT(context.calls, ElementsAre("scroll Delta(-3)"));
}

TEST_F(MouseInputTest, MouseBindingsMatchModifiersAndModesAndYieldToThePeer) {
  using T = bindings::MouseTrigger::Kind;
  bindings::MouseBinding vi_only = binding({T::Middle, 0}, 0, bindings::UnitAction::Copy);
  vi_only.mode.bits = bindings::BindingMode::VI;
  context.bindings = {
      binding({T::Middle, 0}, 0, bindings::UnitAction::Paste),
      binding({T::Middle, 0}, mods::kControl, bindings::UnitAction::ClearSelection),
      binding(bindings::MouseTrigger::other(9), 0, bindings::UnitAction::SpawnNewInstance),
      vi_only,
  };
  const struct {
    TermMode mode;
    std::uint32_t mods;
    MouseButton button;
    std::vector<bindings::Action> expected;
  } cases[] = {
      {TermMode::NONE, 0, kMiddle, {bindings::UnitAction::Paste}},
      {TermMode::NONE, mods::kControl, kMiddle, {bindings::UnitAction::ClearSelection}},
      {TermMode::NONE, mods::kShift, kMiddle, {}},  // modifiers compare exactly
      {TermMode::VI, 0, kMiddle, {bindings::UnitAction::Paste, bindings::UnitAction::Copy}},  // every match runs
      {TermMode::NONE, 0, MouseButton{MouseButton::Kind::Other, 9}, {bindings::UnitAction::SpawnNewInstance}},
      {TermMode::NONE, 0, MouseButton{MouseButton::Kind::Other, 8}, {}},
      // Mouse mode: the peer gets the button; with Shift a second pass ignores Shift.
      {TermMode::MOUSE_REPORT_CLICK, 0, kMiddle, {}},
      {TermMode::MOUSE_REPORT_CLICK, mods::kShift, kMiddle, {bindings::UnitAction::Paste}},
  };
  for (const auto& c : cases) {
    context.mode = c.mode;
    context.mods = c.mods;
    context.executed.clear();
    click(c.button, cell_x(1), cell_y(1));
    EXPECT_EQ(context.executed, c.expected) << "button " << static_cast<int>(c.button.kind) << " mods " << c.mods;
  }
}

TEST_F(MouseInputTest, ReleaseLaunchesTheHintUnlessTheMouseMovedOrASelectionWasCleared) {
  context.screen_hints = {terminal::Match{Point(Line(1), Column(1)), Point(Line(1), Column(1))}};
  move(cell_x(1), cell_y(1));
  mouse.hint_launch_blocked = false;
  press(kLeft);
  release(kLeft);
  EXPECT_THAT(context.calls, ::testing::Contains("launch hint"));

  context.calls.clear();
  context.selection = true;  // the press clears a selection: the release only ends that
  press(kLeft);
  release(kLeft);
  EXPECT_THAT(context.calls, ::testing::Not(::testing::Contains("launch hint")));

  context.calls.clear();
  press(kLeft);
  move(cell_x(2), cell_y(1));
  move(cell_x(1), cell_y(1));
  release(kLeft);
  EXPECT_THAT(context.calls, ::testing::Not(::testing::Contains("launch hint")));
}

// The events of a click as a script: the pointer moves onto hint A ('a'), onto hint B ('b') or off
// both ('o'); the batch ends ('|': the window looks the highlight up again and draws a frame); a
// frame drops the highlight because output changed its cells ('x'); a selection with content
// appears ('s'); the left button goes down ('v') and up ('^'). Events between two '|' arrive in one
// batch, as xdotool's "mousemove X Y click 1" does.
TEST(MouseClickOnHints, ReleaseLaunchesOnlyTheHintUnderThePointerNow) {
  const terminal::Match a{Point(Line(1), Column(0)), Point(Line(1), Column(8))};
  const terminal::Match b{Point(Line(1), Column(20)), Point(Line(1), Column(28))};
  const struct {
    const char* what;
    const char* script;
    const char* launched;  // the hints launched, in order
  } cases[] = {
      {"a hovered hint clicked", "a|v^", "a"},
      {"moved off and clicked in one motion", "a|ov^", ""},
      {"moved onto another hint and clicked in one motion", "a|bv^", "b"},
      {"moved onto a hint and clicked before any frame", "av^", "a"},
      {"clicked after a frame dropped the highlight", "a|xv^", "a"},
      {"dragged off the hint and back", "a|voa^", ""},
      {"a press that clears a selection", "a|sv^", ""},
      {"a double click", "a|v^v^", "a"},
  };
  for (const auto& c : cases) {
    FakeMouseContext context;
    context.screen_hints = {a, b};
    Mouse mouse;
    for (const char* step = c.script; *step != '\0'; ++step) {
      switch (*step) {
        case 'a': mouse_moved(context, mouse, cell_x(4), cell_y(1)); break;
        case 'b': mouse_moved(context, mouse, cell_x(24), cell_y(1)); break;
        case 'o': mouse_moved(context, mouse, cell_x(40), cell_y(1)); break;
        case '|': context.refresh_hint_highlight(mouse); break;
        case 'x': context.hint_point.reset(); break;
        case 's': context.selection = true; break;
        case 'v': mouse_input(context, mouse, KeyState::Pressed, kLeft); break;
        case '^': mouse_input(context, mouse, KeyState::Released, kLeft); break;
        default: FAIL() << "unknown step " << *step;
      }
    }
    std::string launched;
    for (const terminal::Match& hint : context.launched) launched += hint == a ? 'a' : 'b';
    EXPECT_EQ(launched, c.launched) << c.what << " (" << c.script << ")";
  }
}

TEST_F(MouseInputTest, MessageBarCloseButtonTakesAPressOfAnyButton) {
  context.messages = {1};
  context.mode = TermMode::MOUSE_REPORT_CLICK | TermMode::SGR_MOUSE;
  // The bar's first line lies just below the 24 screen lines (516 < y <= 536); the close button
  // is its last three columns.
  move(cell_x(76), 530.0);
  press(kRight);
  EXPECT_THAT(context.calls, IsEmpty());
  EXPECT_EQ(context.pty, "\x1b[<2;77;24M");
  context.pty.clear();
  move(cell_x(77), 530.0);
  press(kRight);
  EXPECT_THAT(context.calls, ElementsAre("clear selection", "dismiss message"));
  EXPECT_EQ(context.pty, "");
}

// The bar keeps its old height until the display's next update, so the icon after a dismissal follows
// from the line counts of the dismissed and the next message, not from the old layout.
TEST_F(MouseInputTest, DismissingAMessageChoosesTheIconForTheNextOne) {
  const struct {
    const char* name;
    std::vector<std::size_t> messages;
    TermMode mode;
    CursorIcon expected;
  } cases[] = {
      {"the last message", {2}, TermMode::NONE, CursorIcon::Text},
      {"the last message in mouse mode", {2}, TermMode::MOUSE_MOTION, CursorIcon::Default},
      {"next as long: its close button", {2, 2}, TermMode::NONE, CursorIcon::Pointer},
      {"next longer: the bar grows over the mouse", {2, 3}, TermMode::NONE, CursorIcon::Default},
      {"next shorter: the grid", {2, 1}, TermMode::NONE, CursorIcon::Text},
      {"next shorter in mouse mode", {2, 1}, TermMode::MOUSE_MOTION, CursorIcon::Default},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    context.messages = c.messages;
    context.mode = c.mode;
    // The close button of a two-line bar under the 22 screen lines left (476 < y <= 496).
    context.window.screen_lines = 22;
    move(cell_x(4), cell_y(4));
    move(cell_x(78), 490.0);
    ASSERT_EQ(context.cursor, CursorIcon::Pointer);
    press(kLeft);
    EXPECT_EQ(context.cursor, c.expected);
    EXPECT_EQ(context.messages.size(), c.messages.size() - 1);
    release(kLeft);
  }
}

TEST_F(MouseInputTest, FocusReportsOnlyWhenAsked) {
  on_focus_change(context, true);
  EXPECT_EQ(context.pty, "");
  context.mode = TermMode::FOCUS_IN_OUT;
  on_focus_change(context, true);
  on_focus_change(context, false);
  EXPECT_EQ(context.pty, "\x1b[I\x1b[O");
}

TEST_F(MouseInputTest, CursorIconByPositionAndMode) {
  const struct {
    TermMode mode;
    std::uint32_t mods;
    bool message;
    double x;
    double y;
    CursorIcon expected;
  } cases[] = {
      {TermMode::NONE, 0, false, cell_x(4), cell_y(4), CursorIcon::Text},
      {TermMode::MOUSE_MOTION, 0, false, cell_x(4), cell_y(4), CursorIcon::Default},
      {TermMode::MOUSE_MOTION, mods::kShift, false, cell_x(4), cell_y(4), CursorIcon::Text},
      {TermMode::MOUSE_MOTION | TermMode::VI, 0, false, cell_x(4), cell_y(4), CursorIcon::Text},
      // Over the highlighted hint, in any mode.
      {TermMode::MOUSE_MOTION, 0, false, cell_x(2), cell_y(3), CursorIcon::Pointer},
      {TermMode::NONE, 0, false, cell_x(2), cell_y(3), CursorIcon::Pointer},
      // The message bar: its close button, elsewhere the arrow.
      {TermMode::MOUSE_MOTION, 0, true, cell_x(78), 520.0, CursorIcon::Pointer},
      {TermMode::NONE, 0, true, cell_x(10), 520.0, CursorIcon::Default},
      {TermMode::NONE, 0, true, cell_x(78), 540.0, CursorIcon::Default},
  };
  context.hint_point = Point(Line(3), Column(2));
  for (const auto& c : cases) {
    context.mode = c.mode;
    context.mods = c.mods;
    context.messages = c.message ? std::vector<std::size_t>{1} : std::vector<std::size_t>{};
    mouse.x = static_cast<std::uint32_t>(c.x);
    mouse.y = static_cast<std::uint32_t>(c.y);
    EXPECT_EQ(cursor_icon(context, mouse), c.expected) << c.x << "," << c.y;
  }
}

TEST_F(MouseInputTest, MovingChoosesTheIconAndMarksTheHighlightStale) {
  context.mode = TermMode::MOUSE_MOTION;
  move(cell_x(4), cell_y(4));
  EXPECT_EQ(context.cursor, CursorIcon::Default);
  EXPECT_TRUE(mouse.hint_highlight_stale);
  EXPECT_TRUE(mouse.in_text_area);
  context.mode = TermMode::NONE;
  move(cell_x(5), cell_y(4));
  EXPECT_EQ(context.cursor, CursorIcon::Text);
  move(300.0, 20.0);  // the title bar shows the arrow
  EXPECT_EQ(context.cursor, CursorIcon::Default);
  EXPECT_EQ(mouse.y, 20U);
}

TEST_F(MouseInputTest, WindowEventsShowThePointerAndLeavingLeavesTheTextArea) {
  namespace events = platform::window_events;
  EXPECT_TRUE(handle_mouse_event(context, mouse, events::CursorMoved{cell_x(1), cell_y(1)}));
  EXPECT_TRUE(mouse.in_text_area);
  EXPECT_THAT(context.calls, ElementsAre("show pointer"));
  EXPECT_TRUE(handle_mouse_event(context, mouse, events::CursorLeft{}));
  EXPECT_FALSE(mouse.in_text_area);
  EXPECT_TRUE(handle_mouse_event(context, mouse, events::MouseInput{KeyState::Pressed, kLeft}));
  EXPECT_TRUE(mouse.left_button);
  EXPECT_FALSE(handle_mouse_event(context, mouse, events::Focused{true}));
}

}  // namespace
}  // namespace vozizu::mouse
