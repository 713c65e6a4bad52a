// Printing through Term::input: widths, wrapping, wide and zero-width characters, insert mode and
// character sets.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/points.h"
#include "support/term_fixture.h"
#include "support/term_test_peer.h"
#include "support/term_text.h"
#include "vozizu/base/log_capture.h"
#include "vozizu/base/test_rounds.h"
#include "vozizu/terminal/term/execute.h"

namespace vozizu::terminal {
namespace {

using testing::feed;
using testing::line_text;
using testing::screen_lines;
using testing::TermFixture;

using testing::at;

std::u32string letters(std::size_t n) {
  std::u32string text;
  for (std::size_t i = 0; i < n; ++i) text += static_cast<char32_t>(U'a' + i % 26);
  return text;
}
std::string ascii(std::u32string_view text) { return testing::utf8(text); }

constexpr char32_t kWide = U'\u4E2D';       // CJK, two cells
constexpr char32_t kAcute = U'\u0301';      // combining acute accent, zero width
constexpr char32_t kAmbiguous = U'\u00E9';  // e acute, ambiguous width: one cell

struct PrintCase {
  const char* name;
  TermSize size;
  TermMode set;    // mode bits set before printing
  TermMode clear;  // mode bits cleared before printing
  std::u32string text;
  std::vector<std::string> screen;
  Point cursor;
  bool wrap_pending;
};

TEST(Input, PrintsTheTableOfCases) {
  const TermSize small{10, 3};
  const TermSize wide80{80, 3};
  const PrintCase cases[] = {
      {"plain letters", small, {}, {}, U"abc", {"abc", "", ""}, at(0, 3), false},
      {"a full line waits to wrap", small, {}, {}, letters(10), {ascii(letters(10)), "", ""}, at(0, 9), true},
      {"the 11th letter wraps", small, {}, {}, letters(11), {ascii(letters(10)), "k", ""}, at(1, 1), false},
      {"80 letters on 80 columns", wide80, {}, {}, letters(80), {ascii(letters(80)), "", ""}, at(0, 79), true},
      {"the 81st letter lands on the next line",
       wide80,
       {},
       {},
       letters(81),
       {ascii(letters(80)), "c", ""},
       at(1, 1),
       false},
      {"carriage return cancels the wrap",
       wide80,
       {},
       {},
       letters(80) + U"\rX",
       {"X" + ascii(letters(80)).substr(1), "", ""},
       at(0, 1),
       false},
      {"without line wrap the last column is overwritten",
       small,
       {},
       TermMode::LINE_WRAP,
       letters(14),
       {"abcdefghin", "", ""},
       at(0, 9),
       true},
      {"wrapping at the bottom scrolls",
       small,
       {},
       {},
       letters(10) + U"\n\n" + letters(3),
       {"", "", "abc"},
       at(2, 3),
       false},
      {"controls, DEL and C1 are dropped", small, {}, {}, U"a\u007f\u0085\u009fb", {"ab", "", ""}, at(0, 2), false},
      {"an ambiguous-width character takes one cell", small, {}, {}, U"\u00e9x", {"\u00e9x", "", ""}, at(0, 2), false},
      {"a wide character takes two cells", small, {}, {}, U"a\u4e2db", {"a\u4e2db", "", ""}, at(0, 4), false},
      {"a wide character in the last column moves to the next line",
       small,
       {},
       {},
       letters(9) + kWide,
       {ascii(letters(9)), "\u4e2d", ""},
       at(1, 2),
       false},
      {"without line wrap a wide character in the last column is dropped",
       small,
       {},
       TermMode::LINE_WRAP,
       letters(9) + kWide,
       {ascii(letters(9)), "", ""},
       at(0, 9),
       true},
      {"a wide character in the second-last column fills the line",
       small,
       {},
       {},
       letters(8) + kWide,
       {ascii(letters(8)) + "\u4e2d", "", ""},
       at(0, 9),
       true},
      {"a combining mark joins the previous cell", small, {}, {}, U"e\u0301x", {"e\u0301x", "", ""}, at(0, 2), false},
      {"a combining mark after a wide character joins the wide cell",
       small,
       {},
       {},
       U"\u4e2d\u0301",
       {"\u4e2d\u0301", "", ""},
       at(0, 2),
       false},
      {"a combining mark with a wrap pending joins the last cell",
       small,
       {},
       {},
       letters(10) + kAcute,
       {ascii(letters(9)) + "j\u0301", "", ""},
       at(0, 9),
       true},
      {"a combining mark in column 0 joins the cell under the cursor",
       small,
       {},
       {},
       U"ab\r\u0301",
       {"a\u0301b", "", ""},
       at(0, 0),
       false},
      {"and is lost when that cell is written", small, {}, {}, U"ab\r\u0301X", {"Xb", "", ""}, at(0, 1), false},
      {"insert mode shifts the line", small, TermMode::INSERT, {}, U"ab\rX", {"Xab", "", ""}, at(0, 1), false},
      {"insert mode shifts by two for a wide character",
       small,
       TermMode::INSERT,
       {},
       U"ab\r\u4e2d",
       {"\u4e2dab", "", ""},
       at(0, 2),
       false},
      {"insert mode drops what falls off the end",
       small,
       TermMode::INSERT,
       {},
       letters(9) + U"\rXY",
       {"XYabcdefgh", "", ""},
       at(0, 2),
       false},
      {"insert mode in the last column writes without a shift",
       small,
       TermMode::INSERT,
       {},
       letters(9) + U"X",
       {"abcdefghiX", "", ""},
       at(0, 9),
       true},
  };
  for (const PrintCase& c : cases) {
    TermFixture f(c.size);
    TermTestPeer::mode(f.term) |= c.set;
    TermTestPeer::mode(f.term) &= ~c.clear;
    feed(f.term, c.text);
    EXPECT_EQ(screen_lines(f.term), c.screen) << c.name;
    EXPECT_EQ(f.term.grid().cursor.point, c.cursor) << c.name;
    EXPECT_EQ(f.term.grid().cursor.input_needs_wrap, c.wrap_pending) << c.name;
  }
}

CellFlags flags_at(const Term& term, Point point) { return term.grid()[point].flags; }

TEST(Input, WrappingMarksTheLineEnd) {
  log::ScopedCapture capture;
  TermFixture f(TermSize{10, 3});
  feed(f.term, letters(11));
  EXPECT_EQ(flags_at(f.term, at(0, 9)), CellFlags::WRAPLINE);
  EXPECT_EQ(flags_at(f.term, at(1, 0)), CellFlags::None);
  ASSERT_EQ(capture.records().size(), 1u);
  EXPECT_EQ(capture.records()[0], (log::CapturedRecord{log::Level::Trace, "vozizu_terminal::term", "Wrapping input"}));
}

TEST(Input, WideCharactersCarryTheirSpacers) {
  struct Case {
    const char* name;
    TermMode clear;
    std::u32string text;
    std::vector<std::pair<Point, CellFlags>> flags;
  };
  const Case cases[] = {
      {"in the middle", {}, U"a\u4e2d", {{at(0, 1), CellFlags::WIDE_CHAR}, {at(0, 2), CellFlags::WIDE_CHAR_SPACER}}},
      {"moved to the next line",
       {},
       letters(9) + kWide,
       {{at(0, 9), CellFlags::LEADING_WIDE_CHAR_SPACER | CellFlags::WRAPLINE},
        {at(1, 0), CellFlags::WIDE_CHAR},
        {at(1, 1), CellFlags::WIDE_CHAR_SPACER}}},
      {"dropped without line wrap", TermMode::LINE_WRAP, letters(9) + kWide, {{at(0, 9), CellFlags::None}}},
      {"filling the last two columns",
       {},
       letters(8) + kWide,
       {{at(0, 8), CellFlags::WIDE_CHAR}, {at(0, 9), CellFlags::WIDE_CHAR_SPACER}}},
  };
  for (const Case& c : cases) {
    TermFixture f(TermSize{10, 3});
    TermTestPeer::mode(f.term) &= ~c.clear;
    feed(f.term, c.text);
    for (const auto& [point, flags] : c.flags) {
      EXPECT_EQ(flags_text(flags_at(f.term, point)), flags_text(flags))
          << c.name << " at " << point.line.value << "," << point.column.value;
    }
  }
  // The leading spacer is a blank, not a mapped character.
  TermFixture f(TermSize{10, 3});
  TermTestPeer::grid(f.term).cursor.charsets[CharsetSlot::G0] = Charset::SpecialCharacterAndLineDrawing;
  TermTestPeer::grid(f.term).cursor.point = at(0, 9);
  f.term.input(kWide);
  EXPECT_EQ(f.term.grid()[at(0, 9)].c, U' ');
}

TEST(Input, OverwritingHalfAWideCharacterRepairsTheOtherHalf) {
  struct Case {
    const char* name;
    std::size_t column;  // where 'X' is written over "a<wide>b"
    std::string text;
  };
  const Case cases[] = {
      {"over the spacer", 2, "a Xb"},
      {"over the wide character", 1, "aX b"},
  };
  for (const Case& c : cases) {
    TermFixture f(TermSize{10, 3});
    feed(f.term, U"a\u4e2db");
    TermTestPeer::grid(f.term).cursor.point = at(0, c.column);
    f.term.input(U'X');
    EXPECT_EQ(line_text(f.term, 0), c.text) << c.name;
    EXPECT_EQ(flags_at(f.term, at(0, 1)) & ~CellFlags::WIDE_CHAR_SPACER, CellFlags::None) << c.name;
    EXPECT_EQ(flags_at(f.term, at(0, 2)), CellFlags::None) << c.name;
  }
}

TEST(Input, OverwritingAWrappedWideCharacterDropsTheLeadingSpacer) {
  struct Case {
    const char* name;
    std::size_t history;
    std::int32_t wide_line;
    std::size_t column;  // where 'X' is written over the wide character
  };
  const Case cases[] = {
      {"at column 0", 0, 1, 0},
      {"at column 1", 0, 1, 1},
      {"on the top screen line, with history above", 2, 0, 0},
  };
  for (const Case& c : cases) {
    TermFixture f(TermSize{10, 3});
    f.add_history(c.history);
    TermTestPeer::grid(f.term).row_mut(Line(c.wide_line - 1)).writable_last().flags |=
        CellFlags::LEADING_WIDE_CHAR_SPACER;
    TermTestPeer::grid(f.term).cursor.point = at(c.wide_line, 0);
    f.term.input(kWide);
    TermTestPeer::grid(f.term).cursor.point = at(c.wide_line, c.column);
    f.term.input(U'X');
    EXPECT_FALSE(contains(flags_at(f.term, at(c.wide_line - 1, 9)), CellFlags::LEADING_WIDE_CHAR_SPACER)) << c.name;
  }
  // A real wrap leaves the leading spacer that the repair removes.
  TermFixture w(TermSize{10, 3});
  feed(w.term, letters(9) + kWide);
  EXPECT_TRUE(contains(flags_at(w.term, at(0, 9)), CellFlags::LEADING_WIDE_CHAR_SPACER));
  TermTestPeer::grid(w.term).cursor.point = at(1, 1);
  w.term.input(U'X');
  EXPECT_EQ(flags_at(w.term, at(0, 9)), CellFlags::WRAPLINE);
  // On the topmost line of the grid there is no line above to look at.
  TermFixture f(TermSize{10, 3});
  feed(f.term, U"\u4e2d");
  TermTestPeer::grid(f.term).cursor.point = at(0, 0);
  f.term.input(U'X');
  EXPECT_EQ(line_text(f.term, 0), "X");
}

TEST(Input, ZeroWidthCharacters) {
  // Nine marks fit on a cell; the tenth is dropped.
  TermFixture f(TermSize{10, 3});
  f.term.input(U'a');
  for (int i = 0; i < 10; ++i) f.term.input(static_cast<char32_t>(0x0300 + i));
  const ZeroWidthChars& marks = f.term.grid()[at(0, 0)].zerowidth();
  ASSERT_EQ(marks.size(), 9u);
  EXPECT_EQ(marks[8], U'\u0308');

  // A mark moves nothing.
  const Point cursor = f.term.grid().cursor.point;
  f.term.input(U'\u200b');
  EXPECT_EQ(f.term.grid().cursor.point, cursor);

  // Marks on a cell whose extra the template shares go to a private copy.
  TermFixture g(TermSize{10, 3});
  TermTestPeer::grid(g.term).cursor.template_.set_underline_color(Color(ColorSlot::Red));
  feed(g.term, U"ab\u0301");
  EXPECT_TRUE(g.term.grid()[at(0, 0)].zerowidth().empty());
  EXPECT_EQ(g.term.grid()[at(0, 1)].zerowidth().size(), 1u);
  EXPECT_TRUE(g.term.grid().cursor.template_.zerowidth().empty());
}

// A mark that joins a character drawn in an earlier frame must get that cell redrawn.
TEST(Input, ZeroWidthCharactersDamageTheCellTheyJoin) {
  struct Case {
    const char* name;
    std::u32string drawn;                  // printed, then a frame is taken
    std::vector<LineDamageBounds> damage;  // after the mark: its cell and the cursor's
  };
  const Case cases[] = {
      {"after a character", U"\nab", {{1, 1, 2}}},
      {"after a wide character", U"\n\u4e2d", {{1, 0, 2}}},
      {"on the last cell with a wrap pending", U"\n" + letters(10), {{1, 9, 9}}},
  };
  for (const Case& c : cases) {
    TermFixture f(TermSize{10, 3});
    feed(f.term, c.drawn);
    f.term.damage();
    f.term.reset_damage();
    f.term.input(kAcute);
    const TermDamage damage = f.term.damage();
    ASSERT_EQ(damage.kind, TermDamage::Kind::Partial) << c.name;
    EXPECT_EQ(damage.damaged_lines(), c.damage) << c.name;
  }
}

TEST(Input, CellsTakeTheTemplate) {
  TermFixture f(TermSize{10, 3});
  Cell& tmpl = TermTestPeer::grid(f.term).cursor.template_;
  tmpl.fg = Color(Rgb{1, 2, 3});
  tmpl.bg = Color::indexed(42);
  tmpl.flags = CellFlags::BOLD | CellFlags::UNDERLINE;
  tmpl.set_hyperlink(CellHyperlink("id", "https://example.com"));
  feed(f.term, U"a\u00e9\u4e2d");  // short path, width lookup, wide path
  for (const std::size_t column : {0u, 1u, 2u, 3u}) {
    const Cell& cell = f.term.grid()[at(0, column)];
    EXPECT_EQ(cell.fg, tmpl.fg) << column;
    EXPECT_EQ(cell.bg, tmpl.bg) << column;
    EXPECT_TRUE(contains(cell.flags, tmpl.flags)) << column;
    EXPECT_TRUE(cell.extra.same_instance(tmpl.extra)) << column;
  }
}

TEST(Input, CharacterSets) {
  struct Case {
    const char* name;
    Charset g0;
    Charset g1;
    std::u32string text;
    std::string line;
  };
  const Charset ascii_set = Charset::Ascii;
  const Charset drawing = Charset::SpecialCharacterAndLineDrawing;
  const Case cases[] = {
      {"line drawing in G0", drawing, ascii_set, U"qx_a", "\u2500\u2502 \u2592"},
      {"the whole table", drawing, ascii_set, U"^_`abcdefghijklmnopqrstuvwxyz{|}~",
       "^ \u25c6\u2592\u2409\u240c\u240d\u240a\u00b0\u00b1\u2424\u240b\u2518\u2510\u250c\u2514\u253c\u23ba\u23bb"
       "\u2500\u23bc\u23bd\u251c\u2524\u2534\u252c\u2502\u2264\u2265\u03c0\u2260\u00a3\u00b7"},
      {"only 0x5f..0x7e are mapped", drawing, ascii_set, U"AZ09\u00e9", "AZ09\u00e9"},
      {"shift out with only G0 designated", drawing, ascii_set, U"\x0eqx", "qx"},
      {"shift out selects G1", ascii_set, drawing, U"q\x0eq\x0fq", "q\u2500q"},
      {"wide characters pass", drawing, ascii_set, U"\u4e2dq", "\u4e2d\u2500"},
  };
  for (const Case& c : cases) {
    TermFixture f(TermSize{40, 2});
    TermTestPeer::grid(f.term).cursor.charsets[CharsetSlot::G0] = c.g0;
    TermTestPeer::grid(f.term).cursor.charsets[CharsetSlot::G1] = c.g1;
    feed(f.term, c.text);
    EXPECT_EQ(line_text(f.term, 0), c.line) << c.name;
  }
}

TEST(Input, InsertModeAroundWideCharacters) {
  struct Case {
    const char* name;
    std::u32string line;  // printed first, in replace mode
    std::size_t column;   // where the insertion happens
    char32_t inserted;
    std::string expected;
  };
  const Case cases[] = {
      // A wide character pushed past the end is dropped whole; the cell that receives the insertion
      // starts out plain, so nothing to the left of it is touched.
      {"spacer falls off the end", U"abcdefgh\u4e2d", 1, U'X', "aXbcdefgh"},
      {"wide character falls off the end", U"abcdefgh\u4e2d", 1, kWide, "a\u4e2dbcdefgh"},
      {"wide character pushed into the last column", U"abcdefg\u4e2d", 0, kWide, "\u4e2dabcdefg"},
      // Inserting inside a wide character splits it, as overwriting its spacer would.
      {"insertion inside a wide character", U"a\u4e2db", 2, U'X', "a X b"},
      {"insertion before a wide character moves it whole", U"a\u4e2db", 1, U'X', "aX\u4e2db"},
  };
  for (const Case& c : cases) {
    TermFixture f(TermSize{10, 2});
    feed(f.term, c.line);
    TermTestPeer::mode(f.term) |= TermMode::INSERT;
    TermTestPeer::grid(f.term).cursor.point = at(0, c.column);
    TermTestPeer::grid(f.term).cursor.input_needs_wrap = false;
    f.term.input(c.inserted);
    EXPECT_EQ(line_text(f.term, 0), c.expected) << c.name;
    // Every wide character still has its spacer right after it, and every spacer its wide character.
    const Row& row = f.term.grid()[Line(0)];
    for (std::size_t i = 0; i < 10; ++i) {
      const CellFlags flags = row[Column(i)].flags;
      if (contains(flags, CellFlags::WIDE_CHAR)) {
        ASSERT_LT(i, 9u) << c.name;
        EXPECT_TRUE(contains(row[Column(i + 1)].flags, CellFlags::WIDE_CHAR_SPACER)) << c.name << " " << i;
      }
      if (contains(flags, CellFlags::WIDE_CHAR_SPACER)) {
        EXPECT_TRUE(i > 0 && contains(row[Column(i - 1)].flags, CellFlags::WIDE_CHAR)) << c.name << " " << i;
      }
    }
  }
}

TEST(Input, WrapInsideAScrollingRegion) {
  TermFixture f(TermSize{10, 5});
  TermTestPeer::scroll_region(f.term) = LineRange{Line(1), Line(3)};
  TermTestPeer::grid(f.term).cursor.point = at(2, 0);
  feed(f.term, U"0123456789ab");
  // The region's last line wrapped: the region scrolled, the lines outside it stayed.
  EXPECT_EQ(screen_lines(f.term), (std::vector<std::string>{"", "0123456789", "ab", "", ""}));
  EXPECT_EQ(f.term.grid().history_size(), 0u);

  // Below the region, on the last screen line, a wrap cannot move down: it starts the line over.
  TermFixture g(TermSize{10, 5});
  TermTestPeer::scroll_region(g.term) = LineRange{Line(0), Line(3)};
  TermTestPeer::grid(g.term).cursor.point = at(4, 0);
  feed(g.term, U"0123456789ab");
  EXPECT_EQ(line_text(g.term, 4), "ab23456789");
  EXPECT_EQ(g.term.grid().cursor.point, at(4, 2));
}

// Prints random runs of characters from `alphabet` over random starting states, once with one `input`
// per character and once with `print_run`, which must leave the grid (cells and occupied counts,
// history included) and the cursor exactly the same: wide characters, spacers and zero-width
// characters under the run, a pending wrap, insert mode, no line wrap, line drawing, a template with an
// extra, DEL inside the run, runs longer than a line and than the screen.
template <typename PrintRun>
void expect_run_matches_one_input_per_character(std::u32string_view alphabet, unsigned seed, PrintRun print_run) {
  std::mt19937 rng(seed);
  const auto chance = [&rng](unsigned one_in) { return rng() % one_in == 0; };
  const std::size_t rounds = test_rounds(1500);
  for (std::size_t round = 0; round < rounds; ++round) {
    SCOPED_TRACE(round);
    const TermSize size{1 + rng() % 12, 1 + rng() % 4};
    TermFixture per_char(size);
    TermFixture at_once(size);
    const auto both = [&](auto&& change) {
      change(per_char.term);
      change(at_once.term);
    };

    const unsigned setup_steps = rng() % 12;
    for (unsigned step = 0; step < setup_steps; ++step) {
      const Point point = at(static_cast<std::int32_t>(rng() % size.screen_lines), rng() % size.columns);
      const char32_t c = chance(3) ? kWide : chance(3) ? kAcute : U'x';
      both([&](Term& term) {
        TermTestPeer::grid(term).cursor.point = point;
        TermTestPeer::grid(term).cursor.input_needs_wrap = false;
        term.input(c);
      });
    }
    const Point start = at(static_cast<std::int32_t>(rng() % size.screen_lines), rng() % size.columns);
    const bool wrap_pending = chance(4);
    const bool insert = chance(4);
    const bool no_line_wrap = chance(5);
    const bool line_drawing = chance(4);
    const bool linked = chance(4);
    both([&](Term& term) {
      GridCursor& cursor = TermTestPeer::grid(term).cursor;
      cursor.point = start;
      cursor.input_needs_wrap = wrap_pending;
      if (insert) TermTestPeer::mode(term) |= TermMode::INSERT;
      if (no_line_wrap) TermTestPeer::mode(term) &= ~TermMode::LINE_WRAP;
      if (line_drawing) cursor.charsets[CharsetSlot::G0] = Charset::SpecialCharacterAndLineDrawing;
      if (linked) cursor.template_.set_hyperlink(CellHyperlink("id", "https://example.com"));
    });

    // Half of the rows start with their summary known, as after a search or a reset.
    both([&](Term& term) {
      Grid& grid = TermTestPeer::grid(term);
      for (Line line = grid.topmost_line(); line.value < static_cast<std::int32_t>(size.screen_lines); ++line) {
        if (line.value % 2 == static_cast<std::int32_t>(round % 2)) (void)grid[line].ascii_summary();
      }
    });

    std::u32string run;
    const std::size_t length = 1 + rng() % 40;
    for (std::size_t i = 0; i < length; ++i) run += alphabet[rng() % alphabet.size()];
    for (const char32_t c : run) per_char.term.input(c);
    print_run(at_once.term, run);
    const std::string shown = testing::utf8(run);

    const auto expect_same_grids = [&](std::string_view when) {
      const Grid& expected = per_char.term.grid();
      const Grid& actual = at_once.term.grid();
      EXPECT_TRUE(actual.cursor == expected.cursor) << shown << when;
      ASSERT_EQ(actual.history_size(), expected.history_size()) << shown << when;
      for (Line line = expected.topmost_line(); line.value < static_cast<std::int32_t>(size.screen_lines); ++line) {
        EXPECT_TRUE(actual[line] == expected[line]) << shown << when << " line " << line.value;
      }
    };
    expect_same_grids("");
    if (::testing::Test::HasFatalFailure()) return;
    // A row's ASCII summary, where the printing kept it known, still holds every character of the row.
    for (Line line = at_once.term.grid().topmost_line(); line.value < static_cast<std::int32_t>(size.screen_lines);
         ++line) {
      const Row& row = at_once.term.grid()[line];
      if (!row.ascii_summary_known()) continue;
      const std::uint32_t held = Row::summarize_ascii(row.occupied_cells());
      EXPECT_EQ(row.ascii_summary() & held, held) << shown << " line " << line.value;
    }
    // Resetting the rows the run wrote releases what their cells held (a leak under ASan otherwise).
    both([&](Term& term) {
      TermTestPeer::grid(term).cursor.point = at(static_cast<std::int32_t>(size.screen_lines) - 1, 0);
      term.clear_screen(ScreenEraseMode::Above);
    });
    expect_same_grids(", then cleared above the last line");
  }
}

// `input_ascii_run` writes the characters of one line in a single pass.
TEST(Input, AsciiRunMatchesOneInputPerCharacter) {
  expect_run_matches_one_input_per_character(
      U"ab~q_ \x7f", 2024, [](Term& term, std::u32string_view run) { term.input_ascii_run(testing::utf8(run)); });
}

// `input_text_run` writes the characters of width 1 and 2 that fit on a line in a single pass; the
// rest (zero-width characters, a wide character at the end of a line, cells under a wide character)
// goes through `input`.
TEST(Input, TextRunMatchesOneInputPerCharacter) {
  expect_run_matches_one_input_per_character(U"aq_\x7f\u4e2d\u4e2d\u00e9\u0301\U0001F600", 2025,
                                             [](Term& term, std::u32string_view run) {
                                               term.input_text_run(std::span<const char32_t>(run.data(), run.size()));
                                             });
}

// Printing over the start of a row whose ASCII summary is known keeps it known (a search after new
// output need not read the row), and the summary still holds every character the row holds.
TEST(Input, PrintingKeepsAKnownSummaryComplete) {
  struct Case {
    const char* name;
    std::u32string first;   // printed at the start of the line
    std::u32string second;  // then printed from the start again
    bool line_drawing;
  };
  const Case cases[] = {
      {"ASCII", U"ab", U"", false},
      {"ASCII over ASCII", U"abc", U"x", false},
      {"wide characters", U"\u4e2d\u6587", U"", false},
      {"wide characters after ASCII", U"a\u4e2d", U"", false},
      {"ASCII over text", U"\u00e9\u00e9\u00e9", U"zz", false},
      {"line drawing", U"qx", U"", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TermFixture f(TermSize{10, 2});
    if (c.line_drawing)
      TermTestPeer::grid(f.term).cursor.charsets[CharsetSlot::G0] = Charset::SpecialCharacterAndLineDrawing;
    (void)f.term.grid()[Line(0)].ascii_summary();
    const auto print = [&](const std::u32string& text) {
      TermTestPeer::grid(f.term).cursor.point = at(0, 0);
      if (text.empty()) return;
      if (text.find_first_not_of(U" abcdefghijklmnopqrstuvwxyz") == std::u32string::npos) {
        f.term.input_ascii_run(testing::utf8(text));
      } else {
        f.term.input_text_run(std::span<const char32_t>(text.data(), text.size()));
      }
    };
    print(c.first);
    print(c.second);
    const Row& row = f.term.grid()[Line(0)];
    ASSERT_TRUE(row.ascii_summary_known());
    const std::uint32_t held = Row::summarize_ascii(row.occupied_cells());
    EXPECT_EQ(row.ascii_summary() & held, held);
  }
}

TEST(Input, OneColumnGridNeverWritesOutside) {
  TermFixture f(TermSize{1, 2});
  feed(f.term, U"ab\u4e2d\u0301c");
  EXPECT_EQ(screen_lines(f.term), (std::vector<std::string>{"b", "c"}));
}

}  // namespace
}  // namespace vozizu::terminal
