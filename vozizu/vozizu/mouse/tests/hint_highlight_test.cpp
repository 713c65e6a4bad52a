// The hint highlighted under the mouse and at the vi cursor: when it is looked up, what changes the
// icon, and when the frame is damaged.

#include "vozizu/mouse/hint_highlight.h"

#include <memory>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "vozizu/platform/key.h"

namespace vozizu::mouse {
namespace {

using platform::CursorIcon;
using terminal::Column;
using terminal::Line;
using terminal::Match;
using terminal::Point;
using terminal::TermMode;
namespace mods = platform::modifiers;

// Each call makes a new shared hint object. The equality test expects two of them made from the
// same command to compare equal, so equality goes by content rather than by pointer.
config::HintPtr make_hint(std::string command) {
  auto hint = std::make_shared<config::Hint>();
  hint->action = config::Program::just(std::move(command));
  return hint;
}

// Matches on the screen, each found while its modifiers are held.
struct ScreenHint {
  hints::HintMatch match;
  // A lookup finds the match only when every one of these bits is held. Extra held modifiers do
  // not stop it.
  std::uint32_t required_mods = 0;
};

// The mouse's cell is always `under_mouse`, whatever the Mouse says. Each lookup records the
// modifiers it was asked with, so tests can check what the vi lookup counts as held.
class FakeHighlightContext : public HintHighlightContext {
 public:
  TermMode mode = TermMode::NONE;
  Point vi_cursor;
  Point under_mouse;
  bool visible = true;
  bool selection = false;
  std::vector<ScreenHint> screen;
  int full_damages = 0;
  CursorIcon cursor = CursorIcon::Text;
  mutable std::vector<std::uint32_t> lookups;  // the modifiers of each lookup

  TermMode terminal_mode() const override { return mode; }
  Point vi_cursor_point() const override { return vi_cursor; }
  Point mouse_point(const Mouse& /*mouse*/) const override { return under_mouse; }
  bool mouse_visible() const override { return visible; }
  bool selection_nonempty() const override { return selection; }
  std::optional<hints::HintMatch> hint_match_at(Point point, std::uint32_t held) const override {
    lookups.push_back(held);
    for (const ScreenHint& s : screen) {
      // The first screen match in order wins. The bounds are inclusive at both ends.
      if ((held & s.required_mods) == s.required_mods && s.match.bounds.start <= point && point <= s.match.bounds.end) {
        return s.match;
      }
    }
    return std::nullopt;
  }
  void damage_full_frame() override { ++full_damages; }
  void set_mouse_cursor(CursorIcon icon) override { cursor = icon; }
};

class HintHighlightTest : public ::testing::Test {
 protected:
  HintHighlightTest() {
    mouse.in_text_area = true;
    // A URL over two lines, found with Control held.
    url.match = hints::HintMatch{std::nullopt, make_hint("xdg-open"),
                                 Match{Point(Line(2), Column(70)), Point(Line(3), Column(9))}};
    url.required_mods = mods::kControl;
    context.screen = {url};
    context.under_mouse = Point(Line(2), Column(75));
  }
  bool update(std::uint32_t held) { return update_hint_highlight(context, highlights, mouse, held); }

  FakeHighlightContext context;
  HintHighlights highlights;
  Mouse mouse;
  ScreenHint url;
};

TEST_F(HintHighlightTest, HoldingTheHintsModifierHighlightsWithoutMoving) {
  // Without Control the lookup misses, and nothing changes.
  EXPECT_FALSE(update(0));
  EXPECT_FALSE(highlights.highlighted_hint);
  // The same pointer position now finds the URL. The icon becomes the pointing hand and the whole
  // frame is damaged once.
  EXPECT_TRUE(update(mods::kControl));
  ASSERT_TRUE(highlights.highlighted_hint);
  EXPECT_EQ(highlights.highlighted_hint->bounds, url.match.bounds);
  EXPECT_EQ(highlights.hint_mouse_point, Point(Line(2), Column(75)));
  EXPECT_EQ(context.cursor, CursorIcon::Pointer);
  EXPECT_EQ(context.full_damages, 1);
  // Unchanged: no redraw, but the age restarts.
  highlights.highlighted_hint_age = 5;
  EXPECT_FALSE(update(mods::kControl));
  EXPECT_EQ(highlights.highlighted_hint_age, 0U);
  EXPECT_EQ(context.full_damages, 1);
  // Moving onto the match's next line redraws (the underline spans lines).
  context.under_mouse = Point(Line(3), Column(2));
  EXPECT_TRUE(update(mods::kControl));
  EXPECT_EQ(context.full_damages, 1);
  // Releasing the modifier drops it: the text beam again, or the arrow in mouse mode.
  EXPECT_TRUE(update(0));
  EXPECT_FALSE(highlights.highlighted_hint);
  EXPECT_FALSE(highlights.hint_mouse_point);
  EXPECT_EQ(context.cursor, CursorIcon::Text);
  EXPECT_EQ(context.full_damages, 2);
  // This highlights the URL again. Then, in mouse mode with no matches on the screen, the dropped
  // highlight falls back to the arrow instead of the text beam.
  update(mods::kControl);
  context.mode = TermMode::MOUSE_REPORT_CLICK;
  context.screen.clear();
  update(mods::kControl);
  EXPECT_EQ(context.cursor, CursorIcon::Default);
}

TEST_F(HintHighlightTest, MouseHighlightNeedsAVisiblePointerInTheTextAreaAndNoSelection) {
  // Each case after the first flips one condition of the first, highlighting case. So the mouse
  // highlight needs all three: a visible pointer, the pointer in the text area and no selection
  // with content.
  const struct {
    bool visible;
    bool in_text_area;
    bool selection;
    bool highlighted;
  } cases[] = {
      {true, true, false, true},
      {false, true, false, false},
      {true, false, false, false},
      {true, true, true, false},
  };
  for (const auto& c : cases) {
    context.visible = c.visible;
    mouse.in_text_area = c.in_text_area;
    context.selection = c.selection;
    update(mods::kControl);
    EXPECT_EQ(highlights.highlighted_hint.has_value(), c.highlighted) << c.visible << c.in_text_area << c.selection;
  }
}

TEST_F(HintHighlightTest, ViHighlightCountsEveryModifierAsHeld) {
  context.vi_cursor = Point(Line(3), Column(0));
  EXPECT_FALSE(update(0));  // outside vi mode there is none
  EXPECT_FALSE(highlights.vi_highlighted_hint);
  context.mode = TermMode::VI;
  // With the mouse outside the text area, only the vi highlight can appear.
  mouse.in_text_area = false;
  // Nothing is held, yet the URL's Control requirement is met because the vi lookup asks with
  // every modifier.
  EXPECT_TRUE(update(0));
  ASSERT_TRUE(highlights.vi_highlighted_hint);
  EXPECT_EQ(context.lookups.back(), mods::kShift | mods::kControl | mods::kAlt | mods::kSuper);
  EXPECT_FALSE(highlights.highlighted_hint);
  // The vi highlight is unchanged, so nothing is reported.
  EXPECT_FALSE(update(0));
  context.mode = TermMode::NONE;
  // Leaving vi mode drops the vi highlight, and that counts as a change.
  EXPECT_TRUE(update(0));
  EXPECT_FALSE(highlights.vi_highlighted_hint);
}

// Two matches are equal only when their bounds, their hints' content and their hyperlinks all
// agree. A hyperlink against none differs, and so do hyperlinks with different ids but the same
// address.
TEST(HintMatchEquality, BoundsHintsAndHyperlinks) {
  const Match bounds{Point(Line(0), Column(1)), Point(Line(0), Column(5))};
  const hints::HintMatch a{std::nullopt, make_hint("open"), bounds};
  const hints::HintMatch same_content{std::nullopt, make_hint("open"), bounds};
  const hints::HintMatch other_hint{std::nullopt, make_hint("copy"), bounds};
  // It shares the hint object but ends one column later.
  const hints::HintMatch other_bounds{std::nullopt, a.hint, Match{bounds.start, Point(Line(0), Column(6))}};
  const hints::HintMatch link{terminal::CellHyperlink("1", "https://a"), a.hint, bounds};
  const hints::HintMatch equal_link{terminal::CellHyperlink("1", "https://a"), a.hint, bounds};
  const hints::HintMatch other_link{terminal::CellHyperlink("2", "https://a"), a.hint, bounds};
  EXPECT_TRUE(hint_matches_equal(std::nullopt, std::nullopt));
  EXPECT_FALSE(hint_matches_equal(a, std::nullopt));
  EXPECT_TRUE(hint_matches_equal(a, same_content));
  EXPECT_FALSE(hint_matches_equal(a, other_hint));
  EXPECT_FALSE(hint_matches_equal(a, other_bounds));
  EXPECT_FALSE(hint_matches_equal(a, link));
  EXPECT_TRUE(hint_matches_equal(link, equal_link));
  EXPECT_FALSE(hint_matches_equal(link, other_link));
}

}  // namespace
}  // namespace vozizu::mouse
