// Run-time replacement of the `colors` section: key by key in ascending key order, the first error
// returned with the entries before it kept, unknown keys failing, "none" an ordinary value.

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "color/tests/colors_test_support.h"
#include "config/core/tests/config_test_support.h"
#include "vozizu/color/colors.h"

namespace vozizu::config {
namespace {

using log::CapturedRecord;
using testing::replace_logged;
using testing::unused_key;
using testing::value_of;

// Each case starts from a default `Colors`, applies `before`, then replaces it with `toml`. It
// expects the error text `error`, the section equal to the start with `after` applied, and exactly
// the `logs` records.
struct ReplaceCase {
  const char* name;
  std::function<void(Colors&)> before;  // the section the override is applied to (from the defaults)
  const char* toml;                     // the override's `colors` table
  const char* error;                    // "" for success
  std::function<void(Colors&)> after;   // applied to `before`'s section gives the expected one
  // Records the replace is expected to log, compared in order; an empty list means nothing may be
  // logged.
  std::vector<CapturedRecord> logs;
};

// The cases stop at the first failing key. Keys read before it stay changed and later keys are not
// applied, so `after` lists only what came before the failure.
TEST(ColorsReplace, OverrideValueOverTheSection) {
  const auto none = [](Colors&) {};
  const ReplaceCase cases[] = {
      {"empty table", none, "", "", none, {}},
      {"empty table for a section", none, "[primary]\n", "", none, {}},
      {"one key changes, nothing else",
       none,
       "[primary]\nbackground = \"#000000\"\n",
       "",
       [](Colors& c) {
         // Only `primary.background` differs from the defaults; every other field of the section
         // must stay as it was.
         c.primary.background = Rgb{0, 0, 0};
       },
       {}},
      {"a key before the failing one stays applied",
       none,
       "[primary]\nbackground = \"#000001\"\nforeground = \"nope\"\n",
       "failed to parse rgb color nope; expected hex color like #ff00ff",
       [](Colors& c) {
         // The background from the first key stays applied although `foreground` then fails, so
         // the expected section keeps it.
         c.primary.background = Rgb{0, 0, 1};
       },
       {}},
      {"an unknown key fails before later keys",
       none,
       "[primary]\naaa = 1\nbackground = \"#000001\"\n",
       "Field \"aaa\" does not exist",
       none,
       {}},
      {"an unknown section key", none, "foo = 1\n", "Field \"foo\" does not exist", none, {}},
      {"second name wins over the first",
       none,
       "[cursor]\nforeground = \"#000001\"\ntext = \"#ff0000\"\n",
       "",
       [](Colors& c) { c.cursor.foreground = CellRgb::rgb(kRed); },
       {}},
      {"second names only in the three pair sections",
       none,
       "[search.matches]\ntext = \"#ff0000\"\n",
       "Field \"text\" does not exist",
       none,
       {}},
      {"hint pair",
       none,
       "[hints.end]\nforeground = \"CellBackground\"\n",
       "",
       [](Colors& c) { c.hints.end.foreground = CellRgb::cell_background(); },
       {}},
      {"absent dim is read whole and becomes present",
       none,
       "[dim]\nred = \"#ff0000\"\n",
       "",
       [](Colors& c) {
         // An absent `dim` is read whole from the `DimColors` defaults with the given red on top,
         // rather than replaced key by key.
         c.dim = DimColors{};
         c.dim->red = kRed;
       },
       {}},
      {"absent dim read whole logs its unknown keys and still becomes present",
       none,
       "[dim]\nfoo = 1\nred = \"#ff0000\"\n",
       "",
       [](Colors& c) {
         // In a whole read, the unknown `foo` becomes a log record instead of an error, and `dim`
         // still becomes present. The next case, with `dim` already present, fails on the same key
         // instead.
         c.dim = DimColors{};
         c.dim->red = kRed;
       },
       {unused_key("foo")}},
      {"present dim is replaced key by key and fails on an unknown key",
       [](Colors& c) { c.dim = DimColors{}; },
       "[dim]\nfoo = 1\nred = \"#ff0000\"\n",
       "Field \"foo\" does not exist",
       none,
       {}},
      {"present dim keeps its other colours",
       [](Colors& c) {
         // Red is set before the replace so the expected section shows that changing only `blue`
         // keeps it.
         c.dim = DimColors{};
         c.dim->red = Rgb{1, 1, 1};
       },
       "[dim]\nblue = \"#ff0000\"\n",
       "",
       [](Colors& c) { c.dim->blue = kRed; },
       {}},
      {"a section given a text",
       none,
       "cursor = \"#ff0000\"\n",
       "invalid type: string \"#ff0000\", expected a mapping",
       none,
       {}},
      {"dim given none", none, "dim = \"none\"\n", "invalid type: string \"none\", expected a mapping", none, {}},
      {"an optional colour given none is a colour text",
       none,
       "[primary]\ndim_foreground = \"none\"\n",
       "failed to parse rgb color none; expected hex color like #ff00ff",
       none,
       {}},
      {"an optional colour becomes set",
       none,
       "[line_indicator]\nbackground = \"#ff0000\"\n",
       "",
       [](Colors& c) { c.line_indicator.background = kRed; },
       {}},
      {"the indexed list is replaced whole",
       [](Colors& c) {
         // Entries 16 and 17 are gone afterwards: the list is replaced as a whole, not merged by
         // index.
         c.indexed_colors = {IndexedColor{Rgb{1, 1, 1}, 16}, IndexedColor{Rgb{2, 2, 2}, 17}};
       },
       "indexed_colors = [{ index = 20, color = \"#ff0000\" }]\n",
       "",
       [](Colors& c) {
         c.indexed_colors = {IndexedColor{kRed, 20}};
       },
       {}},
      {"a bad indexed entry keeps the old list",
       [](Colors& c) {
         // Index 5 is refused because the message asks for more than 15, and the one-entry list at
         // index 16 is left as it was.
         c.indexed_colors = {IndexedColor{Rgb{1, 1, 1}, 16}};
       },
       "indexed_colors = [{ index = 5, color = \"#ff0000\" }]\n",
       "Config error: indexed_color's index is 5, but a value bigger than 15 was expected; ignoring setting",
       none,
       {}},
      {"a switch given a text",
       none,
       "transparent_background_colors = \"yes\"\n",
       "invalid type: string \"yes\", expected a boolean",
       none,
       {}},
      {"a switch",
       none,
       "draw_bold_text_with_bright_colors = true\n",
       "",
       [](Colors& c) { c.draw_bold_text_with_bright_colors = true; },
       {}},
      {"nested failures name only their own key",
       none,
       "[search]\nfocused_match = { background = \"#ff0000\" }\nmatches = { foregound = \"#ff0000\" }\n",
       "Field \"foregound\" does not exist",
       [](Colors& c) { c.search.focused_match.background = CellRgb::rgb(kRed); },
       {}},
  };
  // Each case builds its own `Colors`, so no case sees another's changes.
  for (const ReplaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    Colors colors;
    c.before(colors);
    // The expected value is copied after `before` runs, so `after` only has to state what the
    // override changes.
    Colors expected = colors;
    c.after(expected);
    // `replace_logged` gives back both the replace's error text and the records logged while it
    // ran.
    const auto [error, logs] = replace_logged(colors, c.toml);
    // An empty expected error means the replace must succeed.
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(colors, expected);
    EXPECT_EQ(logs, c.logs);
  }
}

// A replace given anything but a table fails as a whole before touching any key, so the section
// still equals a default one.
TEST(ColorsReplace, ValueThatIsNotATableLeavesTheSection) {
  Colors colors;
  const Result<void> replaced = colors.replace(value_of("[1, 2]"));
  ASSERT_FALSE(replaced.ok());
  // The array is described only by its kind, "sequence", with no element values in the message.
  EXPECT_EQ(replaced.error().message, "invalid type: sequence, expected a mapping");
  EXPECT_EQ(colors, Colors{});
}

}  // namespace
}  // namespace vozizu::config
