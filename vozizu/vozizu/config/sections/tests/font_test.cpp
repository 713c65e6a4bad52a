// The `font` section: faces and their "none" rules, the size conversion and its limits, offsets, the
// removed `use_thin_strokes` key, effective faces and equality.

#include <gtest/gtest.h>

#include <limits>

#include "config/sections/tests/section_cases.h"
#include "vozizu/config/sections/font.h"

namespace vozizu::config {
namespace {

using testing::config_error;
using testing::config_warning;
using testing::SectionCase;
using testing::unused_key;
using testing::value_of;

// The one warning for the removed key. It is logged whether the value is valid or not, and the key
// is never also reported as unused.
constexpr const char* kThinStrokes =
    "Config warning: use_thin_strokes has been removed; set the AppleFontSmoothing user default instead\n"
    "Use `vozizu migrate` to automatically resolve it";

// Sizes become millionths of a point, clamped to 1..3999 points and computed in single precision.
// So 0.5, -3 and -1e300 give 1'000'000, while 5000, 3999 and 1e300 give 3'999'000'064, the float
// nearest to 3'999'000'000.
TEST(FontSize, PointsToMillionthsInSinglePrecision) {
  struct Case {
    const char* value;
    std::uint32_t millionths;
  };
  const Case cases[] = {
      {"12", 12'000'000},    {"12.0", 12'000'000},      {"0.5", 1'000'000},
      {"-3", 1'000'000},     {"5000", 3'999'000'064u},  {"3999", 3'999'000'064u},
      {"11.25", 11'250'000}, {"1e300", 3'999'000'064u}, {"-1e300", 1'000'000},
  };
  for (const Case& c : cases) {
    const Result<FontSize> size = read_font_size(value_of(c.value));
    ASSERT_TRUE(size.ok()) << c.value;
    EXPECT_EQ(size->millionths, c.millionths) << c.value;
  }
}

// Texts and booleans fail on their type. NaN and infinities are numbers, so they fail on their
// value instead.
TEST(FontSize, OtherKindsAndNonFiniteNumbersFail) {
  EXPECT_EQ(read_font_size(value_of("\"12\"")).error().message, "invalid type: string \"12\", expected f64 or i64");
  EXPECT_EQ(read_font_size(value_of("true")).error().message, "invalid type: boolean `true`, expected f64 or i64");
  EXPECT_EQ(read_font_size(value_of("nan")).error().message,
            "invalid value: floating point `NaN`, expected f64 or i64");
  EXPECT_EQ(read_font_size(value_of("-inf")).error().message,
            "invalid value: floating point `-inf`, expected f64 or i64");
}

TEST(FontSection, TomlToSectionAndLogs) {
  const auto none = [](FontConfig&) {};
  // For normal, family "none" stays a family name while style "none" leaves the style unset. For a
  // secondary face, "NONE" clears the family but "none " with a trailing blank is a style. Errors
  // inside a nested table name only the inner key: offset x = 200 fails i8 while y = 1 still
  // applies. A description key that is not a table fails as a whole. use_thin_strokes true is
  // stored and warned about, and a bad value logs its error before the warning. All records follow
  // sorted key order, with unused keys last.
  const SectionCase<FontConfig> cases[] = {
      {"empty", "", none, {}},
      {"every key",
       "size = 12\nbuiltin_box_drawing = false\noffset = { x = -3, y = 2 }\nglyph_offset = { x = 1 }\n"
       "[normal]\nfamily = \"Cascadia Mono\"\nstyle = \"Regular\"\n[bold]\nstyle = \"Bold\"\n"
       "[italic]\nfamily = \"Other\"\n[bold_italic]\nfamily = \"X\"\nstyle = \"Y\"\n",
       [](FontConfig& f) {
         f.size.millionths = 12'000'000;
         f.builtin_box_drawing = false;
         f.offset = {-3, 2};
         // glyph_offset y is left out of the TOML and stays 0.
         f.glyph_offset = {1, 0};
         f.normal = {"Cascadia Mono", "Regular"};
         f.bold = {std::nullopt, "Bold"};
         f.italic = {"Other", std::nullopt};
         f.bold_italic = {"X", "Y"};
       },
       {}},
      {"normal family none is a family",
       "normal = { family = \"none\", style = \"none\" }",
       [](FontConfig& f) { f.normal.family = "none"; },
       {}},
      {"secondary none clears, none-with-blank is a style",
       "bold = { family = \"NONE\", style = \"none \" }",
       [](FontConfig& f) { f.bold.style = "none "; },
       {}},
      {"size as text",
       "size = \"12\"",
       none,
       {config_error("Config error: size: invalid type: string \"12\", expected f64 or i64")}},
      {"size NaN is a bad value",
       "size = nan",
       none,
       {config_error("Config error: size: invalid value: floating point `NaN`, expected f64 or i64")}},
      {"size infinity is a bad value",
       "size = inf",
       none,
       {config_error("Config error: size: invalid value: floating point `inf`, expected f64 or i64")}},
      {"offset beyond i8",
       "offset = { x = 200, y = 1 }",
       [](FontConfig& f) { f.offset.y = 1; },
       {config_error("Config error: x: invalid value: integer `200`, expected i8")}},
      {"description not a table",
       "normal = \"Consolas\"",
       none,
       {config_error("Config error: normal: invalid type: string \"Consolas\", expected a mapping")}},
      {"description errors and unknown keys",
       "italic = { family = 1, weight = 2 }",
       none,
       {config_error("Config error: family: invalid type: integer `1`, expected a string"), unused_key("weight")}},
      {"thin strokes true: one warning, no unused key",
       "use_thin_strokes = true",
       [](FontConfig& f) { f.use_thin_strokes = true; },
       {config_warning(kThinStrokes)}},
      {"thin strokes bad: error then warning",
       "use_thin_strokes = 1",
       none,
       {config_error("Config error: use_thin_strokes: invalid type: integer `1`, expected a boolean"),
        config_warning(kThinStrokes)}},
      {"thin strokes none: error then warning",
       "use_thin_strokes = \"None\"",
       none,
       {config_error("Config error: use_thin_strokes: invalid type: string \"None\", expected a boolean"),
        config_warning(kThinStrokes)}},
      {"warning in key order among errors, unknown keys last",
       "zz = 1\nuse_thin_strokes = false\nsize = false\nbuiltin_box_drawing = 0\naa = 2\n",
       none,
       {config_error("Config error: builtin_box_drawing: invalid type: integer `0`, expected a boolean"),
        config_error("Config error: size: invalid type: boolean `false`, expected f64 or i64"),
        config_warning(kThinStrokes), unused_key("aa"), unused_key("zz")}},
  };
  testing::check_section_cases<FontConfig>(cases);
}

TEST(FontSection, EffectiveFacesAndByteExactEquality) {
  FontConfig font;
  font.normal.family = "Mono";
  font.bold.style = "Bold";
  font.italic.family = "Serif";
  // effective fills a missing family from normal, so bold becomes Mono Bold, but it never fills a
  // missing style: italic keeps no style.
  EXPECT_EQ(font.effective(font.bold), (FontDescription{"Mono", "Bold"}));
  EXPECT_EQ(font.effective(font.italic), (FontDescription{"Serif", std::nullopt}));
  FontConfig other = font;
  EXPECT_EQ(other, font);
  // Equality compares family names byte for byte, so a case change makes the configs unequal.
  other.normal.family = "mono";
  EXPECT_NE(other, font);
}

TEST(FontSection, Replacement) {
  FontConfig font;
  // Through replace, bold style "none" is stored as a name, and size 5000 clamps to the same
  // float-rounded maximum the reader gives.
  ASSERT_TRUE(font.replace(value_of("{ bold = { style = \"none\" }, size = 5000, use_thin_strokes = true }")).ok());
  EXPECT_EQ(font.bold.style, "none");
  EXPECT_EQ(font.size.millionths, 3'999'000'064u);
  EXPECT_TRUE(font.use_thin_strokes);
  EXPECT_EQ(font.replace(value_of("{ normal = \"x\" }")).error().message,
            "invalid type: string \"x\", expected a mapping");
  // The unknown nested key fails the replace only after family F has already been applied.
  EXPECT_EQ(font.replace(value_of("{ normal = { family = \"F\", weight = 1 } }")).error().message,
            "Field \"weight\" does not exist");
  EXPECT_EQ(font.normal.family, "F");
  // A NaN size is rejected here too.
  EXPECT_EQ(font.replace(value_of("{ size = nan }")).error().message,
            "invalid value: floating point `NaN`, expected f64 or i64");
}

TEST(FontSize, ScaledToTheMonitor) {
  struct Case {
    std::uint32_t configured;
    double scale;
    std::uint32_t expected;
  };
  const Case cases[] = {
      {11'250'000, 2.0, 22'500'000},
      {10'000'000, 1.5, 15'000'000},
      {500'000, 1.0, 1'000'000},            // at least one point
      {3'000'000'000, 2.0, 3'999'000'000},  // at most 3999 points
      {11'250'000, std::numeric_limits<double>::quiet_NaN(), 1'000'000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scaled_font_size(FontSize{c.configured}, c.scale).millionths, c.expected)
        << c.configured << " at " << c.scale;
  }
}

}  // namespace
}  // namespace vozizu::config
