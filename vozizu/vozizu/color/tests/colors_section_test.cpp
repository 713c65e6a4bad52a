// Reading the `colors` section: defaults, every nested record, the optional colours, `dim`, the
// second key names, and the exact log records in order.

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "color/tests/colors_test_support.h"
#include "config/core/tests/config_test_support.h"
#include "vozizu/color/colors.h"

namespace vozizu::config {
namespace {

using log::CapturedRecord;
using testing::config_error;
using testing::read_logged;
using testing::unused_key;
using testing::value_of;

// The default of every nested record, checked field by field against hex texts so a failure prints
// the colour.
TEST(ColorsDefaults, EveryRecordStartsFromItsDefaults) {
  const Colors colors;
  EXPECT_EQ(colors.primary.foreground, rgb_hex(0xd8d8d8));
  EXPECT_EQ(colors.primary.background, rgb_hex(0x181818));
  // The two optional primary colours are unset until a file sets them.
  EXPECT_FALSE(colors.primary.bright_foreground || colors.primary.dim_foreground);
  // `cursor`, `vi_mode_cursor` and `selection` share one default: the cell's own colours swapped.
  for (const InvertedCellColors* pair : {&colors.cursor, &colors.vi_mode_cursor, &colors.selection}) {
    EXPECT_EQ(describe_cell(pair->foreground), "CellBackground");
    EXPECT_EQ(describe_cell(pair->background), "CellForeground");
  }
  EXPECT_EQ(describe_ansi(colors.normal), "#181818 #ac4242 #90a959 #f4bf75 #6a9fb5 #aa759f #75b5aa #d8d8d8");
  EXPECT_EQ(describe_ansi(colors.bright), "#6b6b6b #c55555 #aac474 #feca88 #82b8c8 #c28cb8 #93d3c3 #f8f8f8");
  // `DimColors` has defaults of its own even though `colors.dim` itself starts absent, as the next
  // line checks.
  EXPECT_EQ(describe_ansi(DimColors{}), "#0f0f0f #712b2b #5f6f3a #a17e4d #456877 #704d68 #4d7770 #8e8e8e");
  EXPECT_FALSE(colors.dim);
  EXPECT_TRUE(colors.indexed_colors.empty());
  EXPECT_EQ(describe_cell(colors.search.matches.foreground) + describe_cell(colors.search.matches.background),
            "#181818#ac4242");
  EXPECT_EQ(
      describe_cell(colors.search.focused_match.foreground) + describe_cell(colors.search.focused_match.background),
      "#181818#f4bf75");
  EXPECT_EQ(describe_cell(colors.hints.start.foreground) + describe_cell(colors.hints.start.background),
            "#181818#f4bf75");
  EXPECT_EQ(describe_cell(colors.hints.end.foreground) + describe_cell(colors.hints.end.background), "#181818#ac4242");
  EXPECT_FALSE(colors.line_indicator.foreground || colors.line_indicator.background);
  EXPECT_FALSE(colors.footer_bar.foreground || colors.footer_bar.background);
  EXPECT_FALSE(colors.transparent_background_colors || colors.draw_bold_text_with_bright_colors);
}

// Each default dim colour is the normal default scaled by 0.66. For example, normal black 0x18
// (24) gives 15.84, and the dim black is 0x0f (15); red 0xac (172) gives 113.52, and the dim red
// is 0x71 (113).
TEST(ColorsDefaults, DimDefaultsAreTheNormalDefaultsScaled) {
  const NormalColors normal;
  const DimColors dim;
  EXPECT_EQ(describe_ansi(dim),
            describe_ansi(AnsiColors{scale_rgb(normal.black, 0.66f), scale_rgb(normal.red, 0.66f),
                                     scale_rgb(normal.green, 0.66f), scale_rgb(normal.yellow, 0.66f),
                                     scale_rgb(normal.blue, 0.66f), scale_rgb(normal.magenta, 0.66f),
                                     scale_rgb(normal.cyan, 0.66f), scale_rgb(normal.white, 0.66f)}));
}

// A case reads `toml` as a whole `colors` table. It expects the defaults with `change` applied and
// exactly `logs`, in that order.
struct SectionCase {
  const char* name;
  const char* toml;  // the `colors` table
  std::function<void(Colors&)> change;
  std::vector<CapturedRecord> logs;
};

// A whole read never fails on a bad entry. Each bad value becomes a config-error record, and the
// entry keeps its default while its siblings are still read. Unknown keys are logged after the
// errors, sorted by name.
TEST(ColorsReader, TomlTextToSectionAndLogRecords) {
  const auto none = [](Colors&) {};
  const SectionCase cases[] = {
      {"empty table", "", none, {}},
      {"every nested record read",
       "transparent_background_colors = true\ndraw_bold_text_with_bright_colors = true\n"
       "indexed_colors = [{ index = 16, color = \"#010101\" }]\n"
       "[primary]\nforeground = \"#000001\"\nbackground = \"#000002\"\nbright_foreground = \"#000003\"\n"
       "dim_foreground = \"#000004\"\n"
       "[cursor]\nforeground = \"#000005\"\nbackground = \"CellBackground\"\n"
       "[vi_mode_cursor]\nforeground = \"CellForeground\"\n"
       "[selection]\nbackground = \"#000006\"\n"
       "[normal]\nblack = \"#000007\"\n[bright]\nwhite = \"#000008\"\n[dim]\ngreen = \"#000009\"\n"
       "[search.matches]\nforeground = \"#00000a\"\n[search.focused_match]\nbackground = \"CellForeground\"\n"
       "[hints.start]\nforeground = \"CellBackground\"\n[hints.end]\nbackground = \"#00000b\"\n"
       "[line_indicator]\nforeground = \"#00000c\"\n[footer_bar]\nbackground = \"#00000d\"\n",
       [](Colors& c) {
         // Both switches are set true by one chained assignment.
         c.transparent_background_colors = c.draw_bold_text_with_bright_colors = true;
         c.indexed_colors = {IndexedColor{Rgb{1, 1, 1}, 16}};
         // The constructor takes foreground, background, bright foreground and dim foreground in
         // that order, matching #000001 to #000004 in the text.
         c.primary = PrimaryColors{Rgb{0, 0, 1}, Rgb{0, 0, 2}, Rgb{0, 0, 3}, Rgb{0, 0, 4}};
         c.cursor.foreground = CellRgb::rgb(Rgb{0, 0, 5});
         c.cursor.background = CellRgb::cell_background();
         c.vi_mode_cursor.foreground = CellRgb::cell_foreground();
         c.selection.background = CellRgb::rgb(Rgb{0, 0, 6});
         c.normal.black = Rgb{0, 0, 7};
         c.bright.white = Rgb{0, 0, 8};
         // `dim` becomes present from its defaults, and only green comes from the text.
         c.dim = DimColors{};
         c.dim->green = Rgb{0, 0, 9};
         c.search.matches.foreground = CellRgb::rgb(Rgb{0, 0, 10});
         c.search.focused_match.background = CellRgb::cell_foreground();
         c.hints.start.foreground = CellRgb::cell_background();
         c.hints.end.background = CellRgb::rgb(Rgb{0, 0, 11});
         c.line_indicator.foreground = Rgb{0, 0, 12};
         c.footer_bar.background = Rgb{0, 0, 13};
       },
       {}},
      {"dim table starts from the fixed dim defaults",
       "[normal]\nred = \"#00ff00\"\n[dim]\nred = \"#ff0000\"\n",
       [](Colors& c) {
         // Normal red is changed to show that the dim record does not follow it: dim red comes
         // from the text and every other dim colour keeps its fixed default.
         c.normal.red = Rgb{0, 255, 0};
         c.dim = DimColors{};
         c.dim->red = kRed;
       },
       {}},
      {"empty dim table switches the dim defaults on", "[dim]\n", [](Colors& c) { c.dim = DimColors{}; }, {}},
      {"dim NONE stays none without a record", "dim = \"NONE\"\n", none, {}},
      {"dim given another text",
       "dim = \"off\"\n",
       none,
       {config_error("Config error: dim: invalid type: string \"off\", expected a mapping")}},
      {"second names win over the first ones",
       "[cursor]\nforeground = \"#000001\"\ntext = \"#ff0000\"\n"
       "background = \"#000002\"\ncursor = \"CellBackground\"\n",
       [](Colors& c) {
         // `text` and `cursor` are read after `foreground` and `background` whatever order the
         // file writes them in, so `text`'s red replaces the `#000001` foreground.
         c.cursor.foreground = CellRgb::rgb(kRed);
         c.cursor.background = CellRgb::cell_background();
       },
       {}},
      {"only the second names, as the built-in text writes them",
       "[selection]\ntext = \"#000001\"\ncursor = \"#000002\"\n",
       [](Colors& c) {
         // The second names alone set both colours, with no first name present.
         c.selection.foreground = CellRgb::rgb(Rgb{0, 0, 1});
         c.selection.background = CellRgb::rgb(Rgb{0, 0, 2});
       },
       {}},
      {"a failing second name keeps the first one and names it",
       "[vi_mode_cursor]\nforeground = \"#000001\"\ntext = \"nope\"\n",
       [](Colors& c) {
         // The second name fails to parse, so the foreground from the first name stays. The logged
         // record still names the key `foreground`, not `text`.
         c.vi_mode_cursor.foreground = CellRgb::rgb(Rgb{0, 0, 1});
       },
       {config_error("Config error: foreground: failed to parse color nope; expected CellForeground, "
                     "CellBackground, or hex color like #ff00ff")}},
      {"second names are unknown in the search and hint pairs",
       "[search.matches]\ntext = \"#000001\"\n[hints.end]\ncursor = \"#000001\"\n",
       none,
       {unused_key("cursor"), unused_key("text")}},
      {"a capital letter makes another key", "[primary]\nForeground = \"#000001\"\n", none, {unused_key("Foreground")}},
      {"a nested record that is not a table; the siblings are read",
       "primary = 5\n[normal]\nred = \"#ff0000\"\n",
       [](Colors& c) { c.normal.red = kRed; },
       {config_error("Config error: primary: invalid type: integer `5`, expected a mapping")}},
      {"a switch given a text",
       "transparent_background_colors = \"true\"\n",
       none,
       {config_error("Config error: transparent_background_colors: invalid type: string \"true\", expected a "
                     "boolean")}},
      {"unknown keys after the table's errors",
       "zeta = 1\nalpha = 2\ndraw_bold_text_with_bright_colors = 1\n",
       none,
       {config_error("Config error: draw_bold_text_with_bright_colors: invalid type: integer `1`, expected a "
                     "boolean"),
        unused_key("alpha"), unused_key("zeta")}},
      {"optional colours: None clears, an empty text fails",
       "[line_indicator]\nforeground = \"None\"\nbackground = \"\"\n[footer_bar]\nforeground = \"nOnE\"\n",
       none,
       {config_error("Config error: background: failed to parse rgb color ; expected hex color like #ff00ff")}},
      {"an optional colour cleared after being set", "[primary]\ndim_foreground = \"none\"\n", none, {}},
      {"a bad normal colour names only its key; the others are read",
       "[normal]\nblack = \"#000001\"\nred = \"#ff00fg\"\nwhite = \"#000002\"\n",
       [](Colors& c) {
         // Red fails and keeps its default, while black and white on either side of it are still
         // read.
         c.normal.black = Rgb{0, 0, 1};
         c.normal.white = Rgb{0, 0, 2};
       },
       {config_error("Config error: red: failed to parse rgb color #ff00fg; expected hex color like #ff00ff")}},
      {"a bad bright colour reads the same",
       "[bright]\nred = 1\n",
       none,
       {config_error("Config error: red: invalid type: integer `1`, expected hex color like #ff00ff")}},
      {"nested records' records come before the parent's later ones",
       "zz = 1\n[hints]\nend = 3\nbad = 1\n[hints.start]\nforeground = 2\n[primary]\nx = 1\n",
       none,
       {config_error("Config error: end: invalid type: integer `3`, expected a mapping"),
        config_error("Config error: foreground: invalid type: integer `2`, expected CellForeground, "
                     "CellBackground, or hex color like #ff00ff"),
        unused_key("bad"), unused_key("x"), unused_key("zz")}},
      {"indexed colour list: the index message keeps its own prefix",
       "indexed_colors = [[\"#000001\", 16], [\"#000002\", 17], [\"#000003\", 5]]\n",
       none,
       {config_error("Config error: indexed_colors: Config error: indexed_color's index is 5, but a value bigger "
                     "than 15 was expected; ignoring setting")}},
      {"an rgb table form in a section",
       "[primary]\nbackground = { r = 1, g = 2, b = 3 }\n",
       [](Colors& c) {
         // A colour can also be a table of `r`, `g` and `b`, read to the same `Rgb` as the hex
         // form.
         c.primary.background = Rgb{1, 2, 3};
       },
       {}},
      {"a float nan for a colour",
       "[primary]\nbackground = nan\n",
       none,
       {config_error("Config error: background: invalid type: floating point `NaN`, expected hex color like "
                     "#ff00ff")}},
  };
  // Every case starts from the defaults and compares the whole record and the full ordered list of
  // log records.
  for (const SectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    Colors expected;
    c.change(expected);
    // `read_logged` returns the record read from the text and the records logged while reading it.
    const auto read = read_logged<Colors>(c.toml);
    EXPECT_EQ(read.record, expected);
    EXPECT_EQ(read.logs, c.logs);
  }
}

TEST(ColorsReader, DimTableHoldingOnlyRedIgnoresTheNormalColours) {
  const auto read = read_logged<Colors>("[normal]\nblack = \"#ffffff\"\n[dim]\nred = \"#ff0000\"\n");
  ASSERT_TRUE(read.record.dim);
  // Only red comes from the table. Black stays the fixed 0x0f default, not a scaled form of the
  // normal `#ffffff`, and the rest match the plain `DimColors` defaults.
  EXPECT_EQ(describe_ansi(*read.record.dim), "#0f0f0f #ff0000 #5f6f3a #a17e4d #456877 #704d68 #4d7770 #8e8e8e");
}

TEST(ColorsReader, SectionThatIsNotATableFails) {
  // `read_colors` on a value that is not a table returns an error instead of logging, and the
  // message names the found string.
  EXPECT_EQ(read_colors(value_of("\"#ff0000\"")).error().message,
            "invalid type: string \"#ff0000\", expected a mapping");
}

}  // namespace
}  // namespace vozizu::config
