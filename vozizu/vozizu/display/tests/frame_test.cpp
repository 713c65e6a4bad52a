// What a frame draws for given contents and damage, recorded by a fake canvas, and how hint
// highlights age.

#include "vozizu/display/frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vozizu/base/log_capture.h"
#include "vozizu/display/layout.h"
#include "vozizu/display/truncate.h"
#include "vozizu/unicode/utf8.h"

namespace vozizu::display {
namespace {

using namespace std::chrono_literals;

// Records every call as one line of a log, and the rectangle batches and strings themselves.
class RecordingCanvas final : public FrameCanvas {
 public:
  void clear(Rgb color, float alpha) override {
    log.push_back("clear " + std::to_string(color.r) + "," + std::to_string(color.g) + "," + std::to_string(color.b) +
                  " " + std::to_string(alpha));
  }
  void draw_cells(std::span<const RenderableCell> cells, FrameDamage&) override {
    log.push_back("cells " + std::to_string(cells.size()));
    if (advance_clock) advance_clock();
    pending_lines = line_rects;
  }
  std::vector<OverlayRect> cursor_rects(const RenderableCursor&, const DisplaySize&, float) override {
    return {kCursorRect};
  }
  std::vector<OverlayRect> underline_rects(ViewportPoint start, std::size_t end_column, Rgb color,
                                           const DisplaySize&) override {
    return {OverlayRect{static_cast<float>(start.column), static_cast<float>(start.line),
                        static_cast<float>(end_column), 1, color, 1}};
  }
  void notify_before_present() override { log.push_back("notify"); }
  Result<void> swap_buffers() override {
    log.push_back("swap");
    if (swap_error) return make_error(*swap_error);
    return {};
  }
  // The cells' lines open the first batch, as the GL canvas draws them.
  void draw_rects(std::vector<OverlayRect> rects) override {
    rects.insert(rects.begin(), pending_lines.begin(), pending_lines.end());
    pending_lines.clear();
    log.push_back("rects " + std::to_string(rects.size()));
    batches.push_back(std::move(rects));
  }
  void draw_string(TextRun run) override {
    log.push_back("string " + unicode::utf32_to_utf8(run.text));
    strings.push_back(std::move(run));
  }

  static constexpr OverlayRect kCursorRect{5, 6, 7, 8, Rgb{1, 2, 3}, 1};
  std::vector<OverlayRect> line_rects;
  std::vector<OverlayRect> pending_lines;
  std::function<void()> advance_clock;
  std::optional<std::string> swap_error;
  std::vector<std::string> log;
  std::vector<std::vector<OverlayRect>> batches;
  std::vector<TextRun> strings;
};

// The title bar's rectangles in a window 800 pixels wide without the mouse over it.
std::string title_batch(std::size_t others) {
  return "rects " + std::to_string(others + title_bar_rects(800, std::nullopt).size());
}

// A tracker with nothing damaged yet (a new one starts fully damaged).
DamageTracker clean_frame_tracker(std::size_t lines, std::size_t columns) {
  DamageTracker damage(lines, columns);
  damage.frame().reset(lines, columns);
  return damage;
}

bool contains(const std::vector<OverlayRect>& rects, const OverlayRect& rect) {
  return std::find(rects.begin(), rects.end(), rect) != rects.end();
}

class FrameTest : public ::testing::Test {
 protected:
  FrameTest() {
    contents.config = &config;
    contents.size = compute_layout({800, 672, 1.0f, {10, 20}, {0, 0}, false});  // 80 x 30
    contents.background = Rgb{10, 20, 30};
    contents.cells.resize(3);
    config.window.opacity = 0.5f;
  }

  void draw() {
    draw_frame(canvas, damage, meter, contents, [this] { return clock; });
  }

  config::UiConfig config;
  FrameContents contents;
  RecordingCanvas canvas;
  DamageTracker damage = clean_frame_tracker(30, 80);
  Meter meter;
  FrameTimer::TimePoint clock{std::chrono::seconds(50)};
};

TEST_F(FrameTest, PlainFrameDrawsOneBatchAndSwaps) {
  canvas.line_rects = {OverlayRect{0, 50, 10, 1, Rgb{9, 9, 9}}};
  draw();
  EXPECT_EQ(canvas.log,
            (std::vector<std::string>{"clear 10,20,30 0.500000", "cells 3", title_batch(2), "notify", "swap"}));
  const std::vector<OverlayRect>& batch = canvas.batches.at(0);
  // Underlines first, then the cursor, then the title bar (its bar across the window's top).
  EXPECT_EQ(batch.at(0), canvas.line_rects.at(0));
  EXPECT_EQ(batch.at(1), RecordingCanvas::kCursorRect);
  EXPECT_EQ(batch.at(2).y, 0.0f);
  EXPECT_EQ(batch.at(2).width, 800.0f);
  EXPECT_EQ(batch.at(2).height, kTitleBarHeight);
}

TEST_F(FrameTest, BellFlashCoversTheWindowAndForcesFullDamage) {
  config.bell.color = Rgb{200, 100, 0};
  contents.bell_intensity = 0.25;
  force_full_damage(damage, contents.bell_intensity, false, false);
  draw();
  EXPECT_TRUE(contains(canvas.batches.at(0), OverlayRect{0, 0, 800, 672, Rgb{200, 100, 0}, 0.25f}));
  EXPECT_TRUE(damage.frame().full);
  EXPECT_TRUE(damage.next_frame().full);
}

TEST(FrameLineIndicator, ViCursorLinesFromTheBottomOrTheSearchsDisplayOffset) {
  struct Case {
    bool vi, search;
    int vi_line;
    std::size_t vi_column, offset;
    std::optional<LineIndicator> expected;
  };
  // 10 screen lines, 50 lines in all; grid line 0 is the top screen line, negative lines the history.
  const Case cases[] = {
      {true, false, 9, 3, 0, LineIndicator{0, std::nullopt, 50}},    // on the last line
      {true, false, 0, 3, 0, LineIndicator{9, 3, 50}},               // on the top viewport line: hidden there
      {true, false, -5, 7, 5, LineIndicator{14, 7, 50}},             // in the history, at the scrolled top
      {true, false, -5, 7, 2, LineIndicator{14, std::nullopt, 50}},  // above the viewport
      {true, true, 4, 0, 2, LineIndicator{5, std::nullopt, 50}},     // vi mode wins over the search
      {false, true, 4, 0, 2, LineIndicator{2, std::nullopt, 50}},    // searching: the display offset
      {false, false, 4, 0, 2, std::nullopt},
  };
  for (const Case& c : cases) {
    const terminal::Point cursor{terminal::Line(c.vi_line), terminal::Column(c.vi_column)};
    EXPECT_EQ(frame_line_indicator(c.vi, c.search, cursor, c.offset, 10, 50), c.expected)
        << c.vi << c.search << " " << c.vi_line << " " << c.offset;
  }
}

TEST(FrameDamage, ForcedOnlyByBellHintsOrSearch) {
  struct Case {
    double bell;
    bool hints, search, full;
  };
  for (const Case c : {Case{0, false, false, false}, Case{0.1, false, false, true}, Case{0, true, false, true},
                       Case{0, false, true, true}}) {
    DamageTracker damage = clean_frame_tracker(10, 20);
    force_full_damage(damage, c.bell, c.hints, c.search);
    EXPECT_EQ(damage.frame().full, c.full) << c.bell << c.hints << c.search;
    EXPECT_EQ(damage.next_frame().full, c.full) << c.bell << c.hints << c.search;
  }
}

TEST_F(FrameTest, MessageBarDrawsBackgroundWithTheBatchThenItsText) {
  const event::Message message{"config broke", event::MessageType::Error, std::nullopt};
  contents.message = &message;
  draw();
  ASSERT_EQ(canvas.log.size(), 6u);
  EXPECT_EQ(canvas.log[2], title_batch(2));  // cursor and the bar's background
  EXPECT_EQ(canvas.log[3].rfind("string config broke", 0), 0u);
  EXPECT_EQ(canvas.log[4], "notify");
  // The bar's background (normal red) closes the batch, from the line below the grid to the bottom.
  const OverlayRect& bar = canvas.batches.at(0).back();
  EXPECT_EQ(bar.color, config.colors.normal.red);
  EXPECT_EQ(bar.y, 30 * 20 + 36.0f);
}

TEST_F(FrameTest, SearchBarTimerToastAndDamageOverlayInOrder) {
  contents.search_bar = U"Search: abc ";
  contents.toast = Toast::Copied;
  config.debug.render_timer = true;
  config.debug.highlight_damage = true;
  damage.frame().mark_fully_damaged();
  draw();
  ASSERT_GE(canvas.log.size(), 8u);
  EXPECT_EQ(canvas.log[2].rfind("string Search: abc", 0), 0u);
  EXPECT_EQ(canvas.log[3], title_batch(2));  // the cursor and the search bar's underline cursor
  EXPECT_EQ(canvas.log[4].substr(canvas.log[4].size() - 5), " usec");
  EXPECT_EQ(canvas.log[5].rfind("rects ", 0), 0u);  // the clipboard notice
  EXPECT_EQ(canvas.log[6], "notify");
  EXPECT_EQ(canvas.log[7], "rects 1");  // a full frame is one damage rectangle
  EXPECT_EQ(canvas.batches.back().at(0).color, (Rgb{255, 0, 255}));
  EXPECT_EQ(canvas.log.back(), "swap");
}

TEST_F(FrameTest, CompositionDrawsAtItsPointOrAtTheSearchBarsCursor) {
  const Preedit preedit = Preedit::make("abc", std::pair<std::size_t, std::size_t>{1, 1});
  struct Case {
    bool search;
    ViewportPoint point;  // where the composition's text starts
    ViewportPoint ime;    // where the candidate window goes: the composition's cursor
  };
  // Outside the search, at (4, 10); in the search bar "ab" (line 30, the bar), at its last column.
  // The cursor sits two cells before the end: the width from the cursor's byte to the text's end.
  for (const Case& c : {Case{false, {4, 10}, {4, 11}}, Case{true, {30, 1}, {30, 2}}}) {
    SCOPED_TRACE(c.search);
    canvas = RecordingCanvas();
    contents.search_bar.reset();
    if (c.search) contents.search_bar = U"ab";
    contents.ime = ImeDraw{&preedit, ViewportPoint{4, 10}, Rgb{1, 1, 1}, Rgb{2, 2, 2}};
    const FrameOutcome outcome = draw_frame(canvas, damage, meter, contents, [this] { return clock; });
    ASSERT_TRUE(outcome.ime_position);
    EXPECT_EQ(*outcome.ime_position, c.ime);
    const auto text = std::find_if(canvas.strings.begin(), canvas.strings.end(),
                                   [](const TextRun& run) { return run.text == U"abc"; });
    ASSERT_NE(text, canvas.strings.end());
    EXPECT_EQ(text->line, c.point.line);
    EXPECT_EQ(text->column, c.point.column);
    // The underline under the three cells (the recording canvas gives start column, line and end).
    const Rgb fg = c.search ? footer_foreground(config.colors) : Rgb{1, 1, 1};
    EXPECT_TRUE(
        contains(canvas.batches.at(0), OverlayRect{static_cast<float>(c.point.column), static_cast<float>(c.point.line),
                                                   static_cast<float>(c.point.column + 2), 1, fg, 1}));
  }
}

TEST_F(FrameTest, EnabledInputMethodWithoutCompositionOnlyMovesItsWindow) {
  contents.ime = ImeDraw{nullptr, ViewportPoint{7, 3}, Rgb{1, 1, 1}, Rgb{2, 2, 2}};
  const FrameOutcome outcome = draw_frame(canvas, damage, meter, contents, [this] { return clock; });
  EXPECT_EQ(outcome.ime_position, (ViewportPoint{7, 3}));
  EXPECT_TRUE(canvas.strings.empty());
}

TEST_F(FrameTest, CellTimeGoesToTheMeter) {
  canvas.advance_clock = [this] { clock += 250us; };
  draw();
  EXPECT_DOUBLE_EQ(meter.average_us(), 25.0);
}

TEST_F(FrameTest, FailedSwapIsLoggedAndTheFrameGoesOn) {
  log::ScopedCapture capture;
  canvas.swap_error = "surface gone";
  draw();
  EXPECT_EQ(capture.sink().records_at(log::Level::Debug),
            (std::vector<log::CapturedRecord>{
                {log::Level::Debug, "vozizu::display", "error calling swap_buffers: surface gone"}}));
}

TEST(HintHighlight, AgesAndGoesStaleWithDamage) {
  using terminal::Column;
  using terminal::Line;
  using terminal::Point;
  struct Case {
    const char* name;
    std::size_t age;
    terminal::Match bounds;
    std::size_t display_offset;
    std::function<void(DamageTracker&)> damage;
    bool stale;
  };
  const auto line = [](std::size_t l, std::size_t left, std::size_t right) {
    return [=](DamageTracker& d) { d.frame().damage_line(l, left, right); };
  };
  const Case cases[] = {
      {"new highlight survives damage",
       0,
       {Point{Line(2), Column(0)}, Point{Line(2), Column(5)}},
       0,
       line(2, 0, 9),
       false},
      {"undamaged", 1, {Point{Line(2), Column(0)}, Point{Line(2), Column(5)}}, 0, line(3, 0, 9), false},
      {"start cell damaged", 1, {Point{Line(2), Column(3)}, Point{Line(4), Column(5)}}, 0, line(2, 3, 3), true},
      {"damage beside the start", 1, {Point{Line(2), Column(3)}, Point{Line(4), Column(5)}}, 0, line(2, 0, 2), false},
      {"line in between damaged", 1, {Point{Line(2), Column(3)}, Point{Line(4), Column(5)}}, 0, line(3, 70, 70), true},
      {"scrolled into view", 1, {Point{Line(-2), Column(3)}, Point{Line(-2), Column(5)}}, 2, line(0, 5, 5), true},
      {"start above the viewport counts from its top-left",
       1,
       {Point{Line(-5), Column(40)}, Point{Line(1), Column(5)}},
       0,
       line(0, 0, 0),
       true},
      {"full frame",
       3,
       {Point{Line(2), Column(0)}, Point{Line(2), Column(5)}},
       0,
       [](DamageTracker& d) { d.frame().mark_fully_damaged(); },
       true},
  };
  for (const Case& c : cases) {
    DamageTracker damage = clean_frame_tracker(10, 80);
    c.damage(damage);
    std::size_t age = c.age;
    EXPECT_EQ(age_hint_highlight(age, c.bounds, c.display_offset, damage), c.stale) << c.name;
    EXPECT_EQ(age, c.age + 1) << c.name;
  }
}

TEST(FramePacing, NextFrameTimeoutUsesTheMonitorRate) {
  const FrameTimer::TimePoint start{std::chrono::seconds(7)};
  FrameTimer timer(start);
  EXPECT_EQ(next_frame_timeout(timer, 0, start), 16'666us);  // unknown rate: 60 Hz
  EXPECT_EQ(next_frame_timeout(timer, 144'000, start + 1ms), 6'944us);
}

}  // namespace
}  // namespace vozizu::display
