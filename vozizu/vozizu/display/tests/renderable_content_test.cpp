// The cells and cursor of a frame, from a terminal fed with escape sequences, compared cell by cell
// with the colours they must have.

#include "vozizu/display/renderable_content.h"

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "support/null_listener.h"
#include "support/term_test_peer.h"
#include "vozizu/terminal/escape/processor.h"
#include "vozizu/terminal/search/regex_search.h"
#include "vozizu/terminal/selection/selection.h"
#include "vozizu/terminal/term/term.h"

namespace vozizu::display {
namespace {

using terminal::Column;
using terminal::Line;
using terminal::Point;
using S = terminal::ColorSlot;

// Opposite extremes serve as fixed selection colours, so a case can tell them apart from the
// terminal's own colours.
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlack{0, 0, 0};

// Grid points take a signed line; negative lines lie in the scrollback history above the screen.
Point gp(std::int32_t line, std::size_t column) { return Point(Line(line), Column(column)); }

// A focused terminal, the configuration and the colour list a frame reads.
class Screen {
 public:
  // The terminal is focused so the cursor keeps its own shape; the CursorShapes cases show an
  // unfocused terminal drawing a hollow block instead.
  explicit Screen(std::size_t columns = 10, std::size_t lines = 4)
      : term_(terminal::TermSize{columns, lines}, options(), std::make_shared<terminal::testing::NullListener>()) {
    term_.is_focused = true;
  }

  // 100 lines of history let the scrolled-back tests push lines above the screen and then view
  // them again.
  static terminal::TermOptions options() {
    terminal::TermOptions options;
    options.scrolling_history = 100;
    return options;
  }

  // Bytes go through the escape processor, so the terminal's state changes exactly as it would for
  // a program's output.
  void feed(std::string_view bytes) {
    processor_.advance(term_, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  }

  // Builds the frame's content and drains it.
  void draw(FrameInputs inputs = {}) {
    // The colour list is rebuilt from the current config on every draw, so settings changed after
    // construction take effect.
    colors_ = std::make_unique<ColorList>(config.colors);
    inputs.config = &config;
    inputs.colors = colors_.get();
    inputs.columns = term_.columns();
    RenderableContent content(term_, inputs);
    // The cells are cleared first, so they hold only this frame and at() cannot return a cell left
    // over from an earlier draw.
    cells.clear();
    content.collect(cells);
    cursor = content.cursor();
  }

  // The drawn cell at a viewport point; null when it was skipped.
  const RenderableCell* at(std::size_t line, std::size_t column) const {
    // A linear search. A skipped cell yields null, which the tests use to check which empty cells
    // are dropped.
    for (const RenderableCell& cell : cells) {
      if (cell.point == ViewportPoint{line, column}) return &cell;
    }
    return nullptr;
  }

  // Indexes a colour list built from the same config. The cases use 0 to 255 for the palette and
  // higher indices for extra slots, such as 260 for dim red and 267 and 268 for the bold-as-bright
  // and dim foregrounds.
  Rgb slot(std::size_t index) const { return ColorList(config.colors)[index]; }
  Rgb slot(S s) const { return slot(static_cast<std::size_t>(s)); }

  terminal::Term& term() { return term_; }

  config::UiConfig config;
  std::vector<RenderableCell> cells;
  RenderableCursor cursor;

 private:
  terminal::Term term_;
  terminal::EscapeProcessor processor_;
  std::unique_ptr<ColorList> colors_;
};

struct ColourCase {
  const char* name;
  std::string_view sgr;  // applied to the letter "X" at the top-left
  // Copied into draw_bold_text_with_bright_colors before the bytes are fed.
  bool bold_as_bright;
  Rgb fg;
  Rgb bg;
  // 0 leaves the window showing through cells on the default background; an explicit background is
  // opaque at 1.
  float bg_alpha;
};

TEST(RenderableContent, ResolvesCellColoursFromSgr) {
  Screen reference;
  const auto slot = [&](std::size_t i) { return reference.slot(i); };
  const Rgb fg = reference.slot(S::Foreground);
  const Rgb bg = reference.slot(S::Background);
  // Bold brightens a base colour (1 → 9) only with bold-as-bright on, whether it came from SGR 31
  // or palette index 1. Dim sends palette 1 to its dim slot 260. Dim palette 9 falls back to 1
  // unless bold-as-bright is on, while dim SGR 91 gives 1 either way. Dim together with bold gives
  // the dim foreground. Inverse swaps the two colours and makes the background opaque.
  const ColourCase cases[] = {
      {"default", "", false, fg, bg, 0.0f},
      {"red", "31", false, slot(1), bg, 0.0f},
      {"bold red stays red", "1;31", false, slot(1), bg, 0.0f},
      {"bold red turns bright", "1;31", true, slot(9), bg, 0.0f},
      {"bold bright red", "1;91", true, slot(9), bg, 0.0f},
      {"bold palette red turns bright", "1;38;5;1", true, slot(9), bg, 0.0f},
      {"bold palette red stays red", "1;38;5;1", false, slot(1), bg, 0.0f},
      {"dim palette bright red is red", "2;38;5;9", false, slot(1), bg, 0.0f},
      {"dim palette bright red with bold-as-bright", "2;38;5;9", true, slot(9), bg, 0.0f},
      {"dim palette red", "2;38;5;1", false, slot(260), bg, 0.0f},
      {"dim named bright red is red either way", "2;91", true, slot(1), bg, 0.0f},
      {"dim red is dim red", "2;31", false, slot(260), bg, 0.0f},
      {"dim and bold foreground: the dim foreground", "1;2", false, slot(268), bg, 0.0f},
      {"dim and bold foreground with bold-as-bright", "1;2", true, slot(268), bg, 0.0f},
      {"bold foreground turns bright", "1", true, slot(267), bg, 0.0f},
      {"dim foreground", "2", false, slot(268), bg, 0.0f},
      {"palette colour", "38;5;100", false, slot(100), bg, 0.0f},
      {"direct colour", "38;2;10;200;30", false, Rgb{10, 200, 30}, bg, 0.0f},
      {"dim direct colour", "2;38;2;100;200;255", false, Rgb{66, 132, 168}, bg, 0.0f},
      {"dim bold direct colour", "1;2;38;2;100;200;255", true, Rgb{66, 132, 168}, bg, 0.0f},
      {"coloured background is opaque", "44", false, fg, slot(4), 1.0f},
      {"direct background", "48;2;1;2;3", false, fg, Rgb{1, 2, 3}, 1.0f},
      {"inverse", "7", false, bg, fg, 1.0f},
      {"inverse red on blue", "7;31;44", false, slot(4), slot(1), 1.0f},
  };
  // Each case gets a fresh screen. Dim direct colour scales each channel by about two thirds: 100,
  // 200 and 255 become 66, 132 and 168.
  for (const ColourCase& c : cases) {
    Screen screen;
    screen.config.colors.draw_bold_text_with_bright_colors = c.bold_as_bright;
    screen.feed(std::string("\x1b[") + std::string(c.sgr) + "mX\x1b[m\r\n");
    screen.draw();
    const RenderableCell* cell = screen.at(0, 0);
    ASSERT_NE(cell, nullptr) << c.name;
    EXPECT_EQ(cell->character, U'X') << c.name;
    EXPECT_EQ(cell->fg, c.fg) << c.name;
    EXPECT_EQ(cell->bg, c.bg) << c.name;
    EXPECT_EQ(cell->bg_alpha, c.bg_alpha) << c.name;
    // Without SGR 58 the underline takes the resolved foreground, after any bold, dim or inverse
    // has been applied.
    EXPECT_EQ(cell->underline, c.fg) << c.name;
  }
}

TEST(RenderableContent, AWholeScreenCellByCell) {
  Screen screen(6, 2);
  // Red R, inverse I, a blank, dim D, then on line 1 a blue-background blank and "x" with the cursor
  // (a beam) after it.
  screen.feed("\x1b[31mR\x1b[7mI\x1b[m \x1b[2mD\x1b[m\r\n\x1b[44m \x1b[mx\x1b[6 q");
  screen.draw();
  const Rgb fg = screen.slot(S::Foreground);
  const Rgb bg = screen.slot(S::Background);
  struct Expected {
    ViewportPoint point;
    char32_t character;
    Rgb fg;
    Rgb bg;
    float bg_alpha;
  };
  const Expected expected[] = {
      {{0, 0}, U'R', screen.slot(1), bg, 0.0f},
      {{0, 1}, U'I', bg, screen.slot(1), 1.0f},
      {{0, 3}, U'D', screen.slot(S::DimForeground), bg, 0.0f},
      {{1, 0}, U' ', fg, screen.slot(4), 1.0f},
      {{1, 1}, U'x', fg, bg, 0.0f},
      {{1, 2}, U' ', fg, bg, 0.0f},  // the cursor's cell
  };
  // Only six cells remain: the plain blanks at (0,2), (0,4), (0,5) and (1,3) to (1,5) are dropped,
  // since they have no background, line or cursor.
  ASSERT_EQ(screen.cells.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const RenderableCell& cell = screen.cells[i];
    const Expected& e = expected[i];
    EXPECT_EQ(cell.point, e.point) << i;
    EXPECT_EQ(cell.character, e.character) << i;
    EXPECT_EQ(cell.fg, e.fg) << i;
    EXPECT_EQ(cell.bg, e.bg) << i;
    EXPECT_EQ(cell.bg_alpha, e.bg_alpha) << i;
    EXPECT_EQ(cell.flags & CellFlags::WIDE_CHAR_SPACER, CellFlags::None) << i;
  }
  EXPECT_EQ(screen.cursor.shape, CursorShape::Beam);
  // "\x1b[6 q" selects the beam, which rests after x at column 2, one cell wide.
  EXPECT_EQ(screen.cursor.point, (ViewportPoint{1, 2}));
  EXPECT_EQ(screen.cursor.width, 1u);
}

TEST(RenderableContent, SkipsEmptyCellsButKeepsBackgroundsLinesAndTheCursorCell) {
  Screen screen;
  // A coloured blank, an underlined blank, a plain blank, a struck-out blank; the cursor ends on line 1.
  screen.feed("\x1b[41m \x1b[m\x1b[4m \x1b[m \x1b[9m \x1b[m\r\n  ");
  screen.draw();
  EXPECT_NE(screen.at(0, 0), nullptr);
  EXPECT_NE(screen.at(0, 1), nullptr);
  EXPECT_EQ(screen.at(0, 2), nullptr);
  EXPECT_NE(screen.at(0, 3), nullptr);
  EXPECT_EQ(screen.at(1, 0), nullptr);
  ASSERT_NE(screen.at(1, 2), nullptr);  // the cursor's cell
  EXPECT_EQ(screen.cells.size(), 4u);
}

TEST(RenderableContent, UnderlineColourAndTransparentBackgrounds) {
  Screen screen;
  // With transparent background colours and a window opacity of 0.5, explicit and inverse
  // backgrounds take alpha 0.5 instead of 1.
  screen.config.colors.transparent_background_colors = true;
  screen.config.window.opacity = 0.5f;
  screen.feed("\x1b[4;58;5;2mA\x1b[m\x1b[42mB\x1b[m\x1b[7mC\x1b[m");
  screen.draw();
  // SGR 58;5;2 sets the underline to palette colour 2, while the foreground stays the default.
  EXPECT_EQ(screen.at(0, 0)->underline, screen.slot(2));
  EXPECT_EQ(screen.at(0, 0)->fg, screen.slot(S::Foreground));
  EXPECT_EQ(screen.at(0, 1)->bg_alpha, 0.5f);
  EXPECT_EQ(screen.at(0, 2)->bg_alpha, 0.5f);  // inverse is opaque, then made transparent
}

TEST(RenderableContent, SelectionColours) {
  struct Case {
    const char* name;
    std::string_view text;
    CellRgb selection_fg;
    CellRgb selection_bg;
    Rgb fg;
    Rgb bg;
    float bg_alpha;
  };
  Screen reference;
  const Rgb fg = reference.slot(S::Foreground);
  const Rgb bg = reference.slot(S::Background);
  // A selection colour that follows the cell swaps the cell's colours, and fixed colours replace
  // them. If both fixed colours are equal, the cell's own colours are inverted instead, unless the
  // cell is hidden with SGR 8. A background that follows the cell keeps alpha 0.
  const Case cases[] = {
      {"default: the cell's colours swapped", "X", CellRgb::cell_background(), CellRgb::cell_foreground(), bg, fg,
       1.0f},
      {"fixed colours", "X", CellRgb::rgb(kWhite), CellRgb::rgb(kBlack), kWhite, kBlack, 1.0f},
      {"equal colours show the terminal's own inverted", "X", CellRgb::rgb(kWhite), CellRgb::rgb(kWhite), bg, fg, 1.0f},
      {"a hidden cell keeps equal colours", "\x1b[8mX", CellRgb::rgb(kWhite), CellRgb::rgb(kWhite), kWhite, kWhite,
       1.0f},
      {"a background that follows the cell stays transparent", "X", CellRgb::rgb(kWhite), CellRgb::cell_background(),
       kWhite, bg, 0.0f},
  };
  for (const Case& c : cases) {
    Screen screen;
    screen.config.colors.selection.foreground = c.selection_fg;
    screen.config.colors.selection.background = c.selection_bg;
    // Resetting the attributes and starting a new line takes the cursor off X, so only the
    // selection colours X.
    screen.feed(std::string(c.text) + "\x1b[m\r\n");
    // A simple selection from the left side to the right side of (0,0) covers exactly that one
    // cell.
    terminal::Selection selection(terminal::SelectionKind::Simple, gp(0, 0), terminal::Side::Left);
    selection.update(gp(0, 0), terminal::Side::Right);
    screen.term().set_selection(selection);
    screen.draw();
    const RenderableCell* cell = screen.at(0, 0);
    ASSERT_NE(cell, nullptr) << c.name;
    EXPECT_EQ(cell->fg, c.fg) << c.name;
    EXPECT_EQ(cell->bg, c.bg) << c.name;
    EXPECT_EQ(cell->bg_alpha, c.bg_alpha) << c.name;
  }
}

TEST(RenderableContent, SearchMatchesAndTheFocusedMatch) {
  Screen screen(20, 4);
  screen.config.colors.search.matches.foreground = CellRgb::rgb(Rgb{1, 1, 1});
  screen.config.colors.search.matches.background = CellRgb::rgb(Rgb{2, 2, 2});
  screen.config.colors.search.focused_match.foreground = CellRgb::rgb(Rgb{3, 3, 3});
  screen.config.colors.search.focused_match.background = CellRgb::rgb(Rgb{4, 4, 4});
  screen.feed("foo bar foo\r\nxfoo");
  auto regex = terminal::RegexSearch::create("foo");
  ASSERT_TRUE(regex.ok());
  FrameInputs inputs;
  inputs.search_regex = &regex.value();
  inputs.focused_match = terminal::Match{gp(0, 8), gp(0, 10)};
  screen.draw(inputs);

  // Ordinary matches get background 2 and the focused match background 4. Cells outside any match,
  // such as b at (0,4) and x at (1,0), keep the default foreground.
  for (const std::size_t column : {0u, 1u, 2u}) EXPECT_EQ(screen.at(0, column)->bg, (Rgb{2, 2, 2})) << column;
  EXPECT_EQ(screen.at(0, 4)->fg, screen.slot(S::Foreground));
  for (const std::size_t column : {8u, 9u, 10u}) EXPECT_EQ(screen.at(0, column)->bg, (Rgb{4, 4, 4})) << column;
  EXPECT_EQ(screen.at(1, 1)->fg, (Rgb{1, 1, 1}));
  EXPECT_EQ(screen.at(1, 0)->fg, screen.slot(S::Foreground));
  // A space between matches that is not highlighted is dropped; one inside a match is drawn.
  EXPECT_EQ(screen.at(0, 3), nullptr);
}

TEST(RenderableContent, MatchesOfAWrappedLineAboveTheViewAreHighlighted) {
  Screen screen(10, 4);
  screen.config.colors.search.matches.background = CellRgb::rgb(Rgb{2, 2, 2});
  // "foo" wraps from grid line -2 onto line -1; the view is scrolled back so that line -1 is on top.
  screen.feed("abcdefghfoox\r\n1\r\n2\r\n3\r\n4");
  // The wrapped line becomes "abcdefghfo" and "ox", followed by 1 to 4. With 4 screen lines, the
  // first two rows go to history as lines −2 and −1, and scrolling back by one puts "ox" on top.
  screen.term().scroll_viewport(terminal::ScrollRequest::delta(1));
  auto regex = terminal::RegexSearch::create("foo");
  ASSERT_TRUE(regex.ok());
  FrameInputs inputs;
  inputs.search_regex = &regex.value();
  screen.draw(inputs);
  // The "o" that ends the match is highlighted even though the match began above the view; the "x"
  // after it keeps alpha 0.
  EXPECT_EQ(screen.at(0, 0)->character, U'o');
  EXPECT_EQ(screen.at(0, 0)->bg, (Rgb{2, 2, 2}));
  EXPECT_EQ(screen.at(0, 1)->bg_alpha, 0.0f);
}

TEST(RenderableContent, HintLabelsReplaceCharactersAndUnderlineTheRest) {
  Screen screen(10, 4);
  screen.config.colors.hints.start.foreground = CellRgb::rgb(Rgb{10, 0, 0});
  screen.config.colors.hints.start.background = CellRgb::rgb(Rgb{11, 0, 0});
  screen.config.colors.hints.end.foreground = CellRgb::rgb(Rgb{20, 0, 0});
  screen.config.colors.hints.end.background = CellRgb::rgb(Rgb{21, 0, 0});
  // Six lines: two go into the history; the view is scrolled back by one.
  screen.feed("l0\r\nl1\r\nabcdefghij\r\nklmnop\r\nl4\r\nl5");
  // After this scroll, each viewport line is its grid line plus 1.
  screen.term().scroll_viewport(terminal::ScrollRequest::delta(1));
  // Grid lines: history -2 "l0", -1 "l1"; screen 0 "abcdefghij", 1 "klmnop", 2 "l4", 3 "l5".
  const HintLabel hints[] = {
      {{gp(-2, 0), gp(-1, 1)}, U"xy"},  // starts above the view (top is line -1)
      {{gp(0, 8), gp(1, 3)}, U"qrs"},   // wraps onto the next line
  };
  FrameInputs inputs;
  inputs.hints = std::span<const HintLabel>(hints);
  // A selection over the hint is not drawn on it.
  terminal::Selection selection(terminal::SelectionKind::Simple, gp(0, 8), terminal::Side::Left);
  selection.update(gp(0, 9), terminal::Side::Right);
  screen.term().set_selection(selection);
  screen.draw(inputs);

  // The first match's label begins at the viewport's top-left cell (viewport line 0 = grid line -1).
  EXPECT_EQ(screen.at(0, 0)->character, U'x');
  // The first label cell takes the start colours (background 11) and later cells take the end
  // colours (foreground 20).
  EXPECT_EQ(screen.at(0, 0)->bg, (Rgb{11, 0, 0}));
  EXPECT_EQ(screen.at(0, 1)->character, U'y');
  EXPECT_EQ(screen.at(0, 1)->fg, (Rgb{20, 0, 0}));
  // Second match: labels at (0,8) (0,9) and, across the line end, (1,0).
  EXPECT_EQ(screen.at(1, 8)->character, U'q');
  // The selection over (0,8) and (0,9) does not show on the label: q still has the start
  // background.
  EXPECT_EQ(screen.at(1, 8)->bg, (Rgb{11, 0, 0}));
  EXPECT_EQ(screen.at(1, 9)->character, U'r');
  EXPECT_EQ(screen.at(2, 0)->character, U's');
  EXPECT_EQ(screen.at(2, 0)->bg, (Rgb{21, 0, 0}));
  // Past the label: the cell's own character, underlined, in its own colours.
  const RenderableCell* rest = screen.at(2, 1);
  ASSERT_NE(rest, nullptr);
  EXPECT_EQ(rest->character, U'l');
  EXPECT_TRUE(terminal::contains(rest->flags, CellFlags::UNDERLINE));
  EXPECT_EQ(rest->fg, screen.slot(S::Foreground));
  // The underline stops at the match's end, grid (1,3). Columns 1 to 3 of "klmnop" are underlined,
  // and the "o" at column 4 is not.
  EXPECT_FALSE(terminal::intersects(screen.at(2, 4)->flags, CellFlags::UNDERLINE));
}

struct CursorCase {
  const char* name;
  std::string_view setup;  // fed after the text
  bool focused;
  bool unfocused_hollow;
  // Frame inputs that can hide the cursor whatever the terminal's own cursor state is.
  FrameInputs inputs;
  CursorShape expected;
};

TEST(RenderableContent, CursorShapes) {
  // Searching, a shown IME preedit and the off phase of a blink each hide the cursor.
  FrameInputs searching;
  searching.search_active = true;
  FrameInputs preedit;
  preedit.preedit_shown = true;
  FrameInputs blink_off;
  blink_off.cursor_hidden = true;
  const CursorCase cases[] = {
      {"block", "", true, true, {}, CursorShape::Block},
      {"underline", "\x1b[4 q", true, true, {}, CursorShape::Underline},
      {"beam", "\x1b[6 q", true, true, {}, CursorShape::Beam},
      {"hidden by the peer", "\x1b[?25l", true, true, {}, CursorShape::Hidden},
      {"unfocused: hollow", "\x1b[6 q", false, true, {}, CursorShape::HollowBlock},
      {"unfocused without hollow", "\x1b[6 q", false, false, {}, CursorShape::Beam},
      {"while searching", "", true, true, searching, CursorShape::Hidden},
      {"while composing", "", true, true, preedit, CursorShape::Hidden},
      {"blink phase off", "", true, true, blink_off, CursorShape::Hidden},
  };
  // "\x1b[4 q" and "\x1b[6 q" set underline and beam, and "\x1b[?25l" hides the cursor. When
  // unfocused, the cursor becomes a hollow block only if unfocused_hollow is set.
  for (const CursorCase& c : cases) {
    Screen screen;
    screen.config.cursor.unfocused_hollow = c.unfocused_hollow;
    screen.feed("ab");
    screen.feed(c.setup);
    screen.term().is_focused = c.focused;
    screen.draw(c.inputs);
    EXPECT_EQ(screen.cursor.shape, c.expected) << c.name;
    // After "ab" the point is column 2 in every case, hidden cursors included.
    EXPECT_EQ(screen.cursor.point, (ViewportPoint{0, 2})) << c.name;
    EXPECT_NE(screen.at(0, 2), nullptr) << c.name;  // the cursor's blank cell is drawn
  }
}

TEST(RenderableContent, BlockCursorRecoloursItsCell) {
  Screen screen;
  screen.feed("\x1b[31;42mab\x1b[D");  // cursor on "b"
  screen.draw();
  EXPECT_EQ(screen.cursor.shape, CursorShape::Block);
  // The default cursor colours follow the cell: text in its background, block in its foreground.
  EXPECT_EQ(screen.cursor.cursor_color, screen.slot(1));
  EXPECT_EQ(screen.cursor.text_color, screen.slot(2));
  // The cell under the block is swapped to green on red and drawn opaque, matching the colours
  // inside the block.
  const RenderableCell* cell = screen.at(0, 1);
  EXPECT_EQ(cell->fg, screen.slot(2));
  EXPECT_EQ(cell->bg, screen.slot(1));
  EXPECT_EQ(cell->bg_alpha, 1.0f);
}

TEST(RenderableContent, CursorColourRules) {
  struct Case {
    const char* name;
    std::string_view text;  // the cursor ends on its last character
    CellRgb text_color;
    CellRgb cursor_color;
    bool vi_mode;
    Rgb expected_cursor;
    Rgb expected_text;
  };
  Screen reference;
  const Rgb primary_fg = reference.config.colors.primary.foreground;
  const Rgb primary_bg = reference.config.colors.primary.background;
  // Fixed colours are kept even on white-on-white. A cursor colour set with OSC 12 replaces a
  // config cursor colour that follows the cell. In vi mode only the vi cursor colours apply.
  const Case cases[] = {
      // White on white: colours that follow the cell fall back to the primary colours.
      {"low contrast falls back", "\x1b[38;2;255;255;255;48;2;255;255;255mW\x1b[D", CellRgb::cell_background(),
       CellRgb::cell_foreground(), false, primary_fg, primary_bg},
      {"fixed colours are kept on low contrast", "\x1b[38;2;255;255;255;48;2;255;255;255mW\x1b[D",
       CellRgb::rgb(Rgb{9, 9, 9}), CellRgb::rgb(Rgb{8, 8, 8}), false, Rgb{8, 8, 8}, Rgb{9, 9, 9}},
      {"the peer's cursor colour is used as is", "\x1b]12;#102030\x07W\x1b[D", CellRgb::rgb(Rgb{9, 9, 9}),
       CellRgb::cell_foreground(), false, Rgb{0x10, 0x20, 0x30}, Rgb{9, 9, 9}},
      {"vi mode uses the vi cursor colours", "W", CellRgb::rgb(Rgb{1, 1, 1}), CellRgb::rgb(Rgb{2, 2, 2}), true,
       Rgb{2, 2, 2}, Rgb{1, 1, 1}},
  };
  for (const Case& c : cases) {
    Screen screen;
    if (c.vi_mode) {
      screen.config.colors.vi_mode_cursor.foreground = c.text_color;
      screen.config.colors.vi_mode_cursor.background = c.cursor_color;
    } else {
      screen.config.colors.cursor.foreground = c.text_color;
      screen.config.colors.cursor.background = c.cursor_color;
    }
    screen.feed(c.text);
    if (c.vi_mode) {
      // In vi mode the reported cursor is the vi cursor at (0,0), not the terminal cursor after
      // "W".
      screen.term().toggle_vi_mode();
      screen.term().set_vi_mode_cursor(terminal::ViModeCursor{gp(0, 0)});
    }
    screen.draw();
    EXPECT_EQ(screen.cursor.point, (ViewportPoint{0, 0})) << c.name;
    EXPECT_EQ(screen.cursor.cursor_color, c.expected_cursor) << c.name;
    EXPECT_EQ(screen.cursor.text_color, c.expected_text) << c.name;
  }
}

TEST(RenderableContent, WideCharactersWidenTheCursorAndDropTheirSpacer) {
  Screen screen;
  // "\x1b[3G" moves to column 3 counting from 1, i.e. index 2, the wide character's spacer. The
  // cursor is still reported at the character's own column 1, two cells wide.
  screen.feed(
      "a\xe4\xb8\xad"
      "b\x1b[3G");  // a, 中 and its spacer, b; the cursor back on 中
  screen.draw();
  EXPECT_EQ(screen.cursor.point, (ViewportPoint{0, 1}));
  EXPECT_EQ(screen.cursor.width, 2u);
  EXPECT_EQ(screen.at(0, 1)->character, U'\u4e2d');
  // The spacer cell at column 2 is dropped, and b follows at column 3.
  EXPECT_EQ(screen.at(0, 2), nullptr);
  EXPECT_EQ(screen.at(0, 3)->character, U'b');
}

TEST(RenderableContent, ZeroWidthCharactersAndHyperlinksAreCopied) {
  Screen screen;
  // U+0301 after e joins the e's cell. The OSC 8 with a URI starts a hyperlink on L, and the empty
  // OSC 8 ends it.
  screen.feed("e\xcc\x81\x1b]8;;https://example.com\x07L\x1b]8;;\x07");
  screen.draw();
  const RenderableCell* accented = screen.at(0, 0);
  ASSERT_TRUE(accented->extra.has_value());
  // The combining mark travels in the cell's extra data, as does the link's URI below.
  EXPECT_EQ(accented->extra->zerowidth, std::vector<char32_t>{U'\u0301'});
  const RenderableCell* link = screen.at(0, 1);
  ASSERT_TRUE(link->extra.has_value());
  ASSERT_TRUE(link->extra->hyperlink.has_value());
  EXPECT_EQ(link->extra->hyperlink->uri(), "https://example.com");
  // The plain blanks past the text are dropped.
  EXPECT_EQ(screen.at(0, 5), nullptr);
}

TEST(RenderableContent, ColourOverridesOfThePeerWin) {
  Screen screen;
  // OSC 4 redefines palette entry 1, so SGR 31 then resolves to the new value rather than the
  // configured one.
  screen.feed("\x1b]4;1;#010203\x07\x1b[31mR");
  screen.draw();
  EXPECT_EQ(screen.at(0, 0)->fg, (Rgb{1, 2, 3}));
}

}  // namespace
}  // namespace vozizu::display
