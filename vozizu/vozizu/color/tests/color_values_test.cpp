// The colour values: the text form of `Rgb`, the readers of `Rgb`, `CellRgb`, `IndexedColor` and
// the indexed colour list with their exact error texts, and scaling.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/core/tests/config_test_support.h"
#include "vozizu/color/color_values.h"
#include "vozizu/color/rgb.h"

namespace vozizu {
namespace {

using config::testing::value_of;

// The describe overloads give each reader result a text: a colour as #rrggbb, a cell colour by
// kind name or hex, and a list as space-separated index:colour pairs, empty for an empty list.
std::string describe(const Rgb& rgb) { return rgb_to_hex(rgb); }

std::string describe(const CellRgb& cell) {
  switch (cell.kind()) {
    case CellRgb::Kind::CellForeground: return "CellForeground";
    case CellRgb::Kind::CellBackground: return "CellBackground";
    case CellRgb::Kind::Fixed: return rgb_to_hex(cell.color());
  }
  return "?";
}

std::string describe(const std::vector<IndexedColor>& list) {
  std::string out;
  for (const IndexedColor& entry : list) {
    out += (out.empty() ? "" : " ") + std::to_string(entry.index) + ":" + rgb_to_hex(entry.color);
  }
  return out;
}

// The reader's result as one text: the value described, or "error: " and the message.
template <typename T>
std::string outcome(const Result<T>& result) {
  return result.ok() ? describe(result.value()) : "error: " + result.error().message;
}

struct ValueCase {
  const char* toml;
  const char* expected;
};

TEST(RgbText, FromStr) {
  // An expected text of "" means rgb_from_str rejected the input. "#+abcde" has the one allowed
  // plus and five digits, read as 0x0abcde. An upper-case 0X, a second plus, a minus, a blank or a
  // wrong length all fail.
  const ValueCase cases[] = {
      {"#FF00ff", "#ff00ff"},
      {"#ff00FF", "#ff00ff"},
      {"0xff00ff", "#ff00ff"},
      {"#+abcde", "#0abcde"},
      {"#000000", "#000000"},
      {"0X00ff00", ""},
      {"#ff00f", ""},
      {"ff00ff", ""},
      {"#ff00ffaa", ""},
      {"#ff00ff ", ""},
      {" #ff00ff", ""},
      {"#-abcde", ""},
      {"#++abcd", ""},
      {"#ff00fg", ""},
      {"red", ""},
      {"", ""},
      {"0x+abcde", "#0abcde"},
  };
  for (const ValueCase& c : cases) {
    const std::optional<Rgb> rgb = rgb_from_str(c.toml);
    EXPECT_EQ(rgb ? rgb_to_hex(*rgb) : "", c.expected) << c.toml;
  }
}

TEST(RgbReader, TableFormThenTextForm) {
  // The table and array forms are tried first, and extra keys such as a are ignored. A channel out
  // of range, a missing channel or a wrong array length falls through and is reported by the
  // value's type, map or sequence. A bare TOML integer is not a colour even when written in hex,
  // while a date is parsed as its text.
  const ValueCase cases[] = {
      {"\"#102030\"", "#102030"},
      {"{ r = 255, g = 0, b = 0 }", "#ff0000"},
      {"{ r = 255, g = 0, b = 0, a = 7 }", "#ff0000"},
      {"[255, 0, 0]", "#ff0000"},
      {"\"nope\"", "error: failed to parse rgb color nope; expected hex color like #ff00ff"},
      {"\"none\"", "error: failed to parse rgb color none; expected hex color like #ff00ff"},
      {"\"\"", "error: failed to parse rgb color ; expected hex color like #ff00ff"},
      {"0xff00ff", "error: invalid type: integer `16711935`, expected hex color like #ff00ff"},
      {"1.5", "error: invalid type: floating point `1.5`, expected hex color like #ff00ff"},
      {"true", "error: invalid type: boolean `true`, expected hex color like #ff00ff"},
      // A wrong table or array reports its kind, never the table form's own error.
      {"{ r = 300, g = 0, b = 0 }", "error: invalid type: map, expected hex color like #ff00ff"},
      {"{ r = 1, g = 2 }", "error: invalid type: map, expected hex color like #ff00ff"},
      {"[255, 0]", "error: invalid type: sequence, expected hex color like #ff00ff"},
      {"[255, 0, 0, 0]", "error: invalid type: sequence, expected hex color like #ff00ff"},
      {"[\"#ff0000\"]", "error: invalid type: sequence, expected hex color like #ff00ff"},
      {"1979-05-27", "error: failed to parse rgb color 1979-05-27; expected hex color like #ff00ff"},
  };
  for (const ValueCase& c : cases) {
    EXPECT_EQ(outcome(deserialize_rgb(value_of(c.toml))), c.expected) << c.toml;
  }
}

TEST(CellRgbReader, NamesWithExactCaseOrAColour) {
  constexpr const char* kFail = "; expected CellForeground, CellBackground, or hex color like #ff00ff";
  const std::string cellforeground = std::string("error: failed to parse color cellforeground") + kFail;
  const std::string time = std::string("error: failed to parse color 07:32:00") + kFail;
  // Only the two names in exact case and the hex text pass. A lower-case name fails the hex parse,
  // a time is read by its text, and a table or an integer is a type error.
  const ValueCase cases[] = {
      {"\"CellForeground\"", "CellForeground"},
      {"\"CellBackground\"", "CellBackground"},
      {"\"#ABCDEF\"", "#abcdef"},
      {"\"cellforeground\"", cellforeground.c_str()},
      {"07:32:00", time.c_str()},
      {"{ r = 1, g = 2, b = 3 }",
       "error: invalid type: map, expected CellForeground, CellBackground, or hex color like #ff00ff"},
      {"5", "error: invalid type: integer `5`, expected CellForeground, CellBackground, or hex color like #ff00ff"},
  };
  for (const ValueCase& c : cases) {
    EXPECT_EQ(outcome(deserialize_cell_rgb(value_of(c.toml))), c.expected) << c.toml;
  }
}

TEST(IndexedColorReader, FormsAndErrors) {
  // Each case is a whole list. Table keys may come in any order and the colour may use the channel
  // form, while array entries must be colour then index. Index 256 and -1 fail the u8 read before
  // the palette check, whereas 0 and 15 read and are then rejected. Duplicate indices pass the
  // reader unchanged, and the colour list decides which one applies.
  const ValueCase cases[] = {
      {"[{ color = \"#102030\", index = 16 }]", "16:#102030"},
      {"[{ index = 255, color = [1, 2, 3] }]", "255:#010203"},
      {"[[\"#102030\", 20]]", "20:#102030"},
      {"[[20, \"#102030\"]]", "error: invalid type: integer `20`, expected hex color like #ff00ff"},
      {"[{ color = \"#102030\", index = 15 }]",
       "error: Config error: indexed_color's index is 15, but a value bigger than 15 was expected; ignoring "
       "setting"},
      {"[[\"#102030\", 0]]",
       "error: Config error: indexed_color's index is 0, but a value bigger than 15 was expected; ignoring "
       "setting"},
      {"[{ color = \"#102030\", index = 256 }]", "error: invalid value: integer `256`, expected u8"},
      {"[{ color = \"#102030\", index = -1 }]", "error: invalid value: integer `-1`, expected u8"},
      {"[{ color = \"#102030\" }]", "error: missing field `index`"},
      {"[{ index = 20 }]", "error: missing field `color`"},
      {"[{ color = \"#102030\", index = 20, alpha = 1 }]", "error: unknown field `alpha`, expected `color` or `index`"},
      {"[{ color = \"bad\", index = 20 }]", "error: failed to parse rgb color bad; expected hex color like #ff00ff"},
      {"[[]]", "error: invalid length 0, expected struct IndexedColor with 2 elements"},
      {"[[\"#102030\"]]", "error: invalid length 1, expected struct IndexedColor with 2 elements"},
      {"[[\"#102030\", 20, 1]]", "error: invalid length 3, expected fewer elements in array"},
      {"[\"#102030\"]", "error: invalid type: string \"#102030\", expected struct IndexedColor"},
      // The list is all or nothing, and must be an array.
      {"[[\"#000001\", 16], [\"#000002\", 17], [\"#000003\", 5]]",
       "error: Config error: indexed_color's index is 5, but a value bigger than 15 was expected; ignoring "
       "setting"},
      {"[[\"#000001\", 17], [\"#000002\", 17]]", "17:#000001 17:#000002"},
      {"[]", ""},
      {"{ color = \"#102030\", index = 20 }", "error: invalid type: map, expected a sequence"},
  };
  for (const ValueCase& c : cases) {
    EXPECT_EQ(outcome(deserialize_indexed_colors(value_of(c.toml))), c.expected) << c.toml;
  }
}

TEST(RgbScaling, MultipliesClampsAndTruncates) {
  // Products truncate: 255 × 0.66 = 168.3 → 168, 216 × 0.66 = 142.56 → 142 and 172 × 0.66 = 113.52
  // → 113.
  EXPECT_EQ(scale_rgb(Rgb{255, 216, 172}, 0.66f), (Rgb{168, 142, 113}));
  // 24 × 0.66 = 15.84 → 15, and 1 × 0.66 = 0.66 → 0.
  EXPECT_EQ(scale_rgb(Rgb{24, 1, 0}, 0.66f), (Rgb{15, 0, 0}));
  // 0 × 123 is zero, which the not-above-zero branch returns as 0.
  EXPECT_EQ(scale_rgb(Rgb{0, 0, 0}, 123.0f), (Rgb{0, 0, 0}));
  // 128 × 2 = 256 clamps to 255, while 127 × 2 = 254 stays.
  EXPECT_EQ(scale_rgb(Rgb{128, 127, 200}, 2.0f), (Rgb{255, 254, 255}));
  // A negative factor makes every product negative, so every channel becomes 0.
  EXPECT_EQ(scale_rgb(Rgb{10, 20, 30}, -1.0f), (Rgb{0, 0, 0}));
}

}  // namespace
}  // namespace vozizu
