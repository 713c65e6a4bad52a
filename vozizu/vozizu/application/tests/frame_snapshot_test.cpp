/*
 * Tests for take_frame_snapshot, which gathers the terminal, hint state, hint highlights, mouse
 * and search state into one display::FrameSnapshot, and for apply_frame_report, which updates the
 * highlights after a frame is drawn. Each test builds a fresh Window fixture, changes some of its
 * state, takes a snapshot and checks the fields that state should reach. The hint test feeds
 * escape sequences to the test screen between snapshots. This shows that labels are recomputed
 * against the screen of each frame, and that taking a snapshot can itself end a hint selection.
 */
#include "vozizu/application/frame_snapshot.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "hints/tests/screen.h"

namespace vozizu::application {
namespace {

using hints::testing::HintBuilder;
using hints::testing::Screen;
using terminal::Column;
using terminal::Line;
using terminal::Point;

// Builds a match on one line, with both ends given as columns. The end column is the last cell of
// the match: on "w1 w2", "w1" is match_at(line, 0, 1) and "w2" is match_at(line, 3, 4).
terminal::Match match_at(int line, std::size_t start, std::size_t end) {
  return {Point{Line{line}, Column{start}}, Point{Line{line}, Column{end}}};
}

// Wraps the bounds in a HintMatch whose first field is empty and whose hint uses the pattern "x".
// The tests below read only its bounds.
hints::HintMatch hint_match(terminal::Match bounds) { return hints::HintMatch{std::nullopt, HintBuilder("x"), bounds}; }

// The five inputs take_frame_snapshot reads, each default-constructed apart from the screen and
// the hint alphabet.
struct Window {
  Screen screen{20, 4};
  hints::HintState hints{"ab"};
  mouse::HintHighlights highlights;
  mouse::Mouse mouse;
  actions::SearchState search;

  display::FrameSnapshot take() { return take_frame_snapshot(screen.term, hints, highlights, mouse, search); }
};

// With nothing active, only the mouse position reaches the snapshot, and it is compared as the
// doubles 31.0 and 47.0.
TEST(FrameSnapshot, CarriesTheMouseAndNoSearchOrHintsWhenNoneIsActive) {
  Window w;
  w.mouse.x = 31;
  w.mouse.y = 47;
  const display::FrameSnapshot snapshot = w.take();
  EXPECT_EQ(snapshot.mouse_x, 31.0);
  EXPECT_EQ(snapshot.mouse_y, 47.0);
  EXPECT_EQ(snapshot.search_regex, nullptr);
  EXPECT_FALSE(snapshot.search_bar.has_value());
  EXPECT_FALSE(snapshot.hint_selection);
  EXPECT_TRUE(snapshot.hint_labels.empty());
  EXPECT_FALSE(snapshot.mouse_hint.has_value());
  EXPECT_FALSE(snapshot.vi_hint.has_value());
}

// The search bar and the search's matches are separate: after the bar closes in vi mode the compiled
// search still marks its matches, with the focused one.
TEST(FrameSnapshot, SearchMatchesOutliveTheSearchBar) {
  struct Case {
    const char* name;
    bool bar_open;
    terminal::Direction direction;
  };
  // The first two cases check that the bar's direction is reported both ways; the third has the
  // bar closed while the compiled search remains.
  for (const Case& c : {Case{"open, forwards", true, terminal::Direction::Right},
                        Case{"open, backwards", true, terminal::Direction::Left},
                        Case{"closed (vi mode)", false, terminal::Direction::Right}}) {
    Window w;
    w.search.direction = c.direction;
    w.search.history = {"ab+"};
    // Setting history_index makes the bar count as open here. The closed case leaves it unset, as
    // after the bar closes in vi mode.
    if (c.bar_open) w.search.history_index = 0;
    auto built = terminal::RegexSearch::create("ab+");
    ASSERT_TRUE(built) << c.name;
    w.search.compiled_search.emplace(std::move(*built));
    w.search.focused_match = match_at(1, 2, 4);

    const display::FrameSnapshot snapshot = w.take();
    // Pointer equality: the snapshot refers to the window's compiled search instead of holding its
    // own.
    EXPECT_EQ(snapshot.search_regex, &*w.search.compiled_search) << c.name;
    EXPECT_EQ(snapshot.focused_match, match_at(1, 2, 4)) << c.name;
    ASSERT_EQ(snapshot.search_bar.has_value(), c.bar_open) << c.name;
    if (c.bar_open) {
      EXPECT_EQ(snapshot.search_bar->text, "ab+") << c.name;
      // forward is true only for Direction::Right.
      EXPECT_EQ(snapshot.search_bar->forward, c.direction == terminal::Direction::Right) << c.name;
    }
  }
}

// The labels come from this frame's screen: output that moved the text moves them, and output that
// took every match away ends the selection before the frame is drawn.
TEST(FrameSnapshot, HintLabelsFollowTheScreenOfThisFrame) {
  Window w;
  w.screen.feed("w1 w2");
  w.hints.start(HintBuilder("w[0-9]"));
  w.hints.update_matches(w.screen.term);

  w.screen.feed("\r\n\x1b[1;1H\x1b[1L");  // the text moves one line down
  display::FrameSnapshot snapshot = w.take();
  EXPECT_TRUE(snapshot.hint_selection);
  ASSERT_EQ(snapshot.hint_labels.size(), 2U);
  EXPECT_EQ(snapshot.hint_labels[0].bounds, match_at(1, 0, 1));
  EXPECT_EQ(snapshot.hint_labels[1].bounds, match_at(1, 3, 4));
  EXPECT_NE(snapshot.hint_labels[0].label, snapshot.hint_labels[1].label);

  // CSI 2J erases the screen, so the next snapshot finds no matches.
  w.screen.feed("\x1b[2J");
  snapshot = w.take();
  EXPECT_FALSE(snapshot.hint_selection);
  EXPECT_TRUE(snapshot.hint_labels.empty());
  // The snapshot deactivated the hint state itself, not just its own copy of it.
  EXPECT_FALSE(w.hints.active());
}

TEST(FrameSnapshot, HighlightsCarryTheirBoundsAndAge) {
  Window w;
  w.highlights.highlighted_hint = hint_match(match_at(0, 1, 3));
  w.highlights.highlighted_hint_age = 2;
  w.highlights.vi_highlighted_hint = hint_match(match_at(2, 0, 5));
  w.highlights.hint_mouse_point = Point{Line{0}, Column{2}};

  const display::FrameSnapshot snapshot = w.take();
  ASSERT_TRUE(snapshot.mouse_hint.has_value());
  EXPECT_EQ(snapshot.mouse_hint->highlight.start, match_at(0, 1, 3).start);
  EXPECT_EQ(snapshot.mouse_hint->highlight.end, match_at(0, 1, 3).end);
  // The mouse highlight's age is passed through unchanged; the vi one was never set and stays at
  // its default of 0.
  EXPECT_EQ(snapshot.mouse_hint->age, 2U);
  ASSERT_TRUE(snapshot.vi_hint.has_value());
  EXPECT_EQ(snapshot.vi_hint->highlight.end, match_at(2, 0, 5).end);
  EXPECT_EQ(snapshot.vi_hint->age, 0U);
  // The mouse point is copied through unchanged, independent of which highlights exist.
  EXPECT_EQ(snapshot.hint_mouse_point, (Point{Line{0}, Column{2}}));
}

// Every drawn highlight is a frame older afterwards (a new one survives its first frame unchecked);
// an expired one goes, the other stays.
TEST(FrameReport, AgesDrawnHighlightsAndDropsExpiredOnes) {
  struct Case {
    const char* name;
    display::FrameReport report;
    bool mouse_kept;
    bool vi_kept;
  };
  // The report's first flag expires the mouse highlight, the second the vi one.
  for (const Case& c :
       {Case{"none expired", {false, false}, true, true}, Case{"mouse expired", {true, false}, false, true},
        Case{"vi expired", {false, true}, true, false}}) {
    mouse::HintHighlights highlights;
    highlights.highlighted_hint = hint_match(match_at(0, 0, 1));
    highlights.vi_highlighted_hint = hint_match(match_at(1, 0, 1));
    // The ages start at 0 and 4, so the expected results below are one more each: 1 and 5.
    highlights.vi_highlighted_hint_age = 4;
    apply_frame_report(highlights, c.report);
    EXPECT_EQ(highlights.highlighted_hint.has_value(), c.mouse_kept) << c.name;
    EXPECT_EQ(highlights.vi_highlighted_hint.has_value(), c.vi_kept) << c.name;
    // The age still advances in the "mouse expired" case, where the highlight itself was dropped.
    EXPECT_EQ(highlights.highlighted_hint_age, 1U) << c.name;
    EXPECT_EQ(highlights.vi_highlighted_hint_age, 5U) << c.name;
  }

  // With no highlight present, the ages stay at 0: only highlights that were drawn get older.
  mouse::HintHighlights none;
  apply_frame_report(none, {});
  EXPECT_EQ(none.highlighted_hint_age, 0U);
  EXPECT_EQ(none.vi_highlighted_hint_age, 0U);
}

}  // namespace
}  // namespace vozizu::application
