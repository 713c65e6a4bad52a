// The `cursor`, `selection` and `scrolling` sections: the cursor style reader, clamps, the history
// maximum and the integer limits.

#include <gtest/gtest.h>

#include "config/sections/tests/section_cases.h"
#include "vozizu/config/sections/cursor.h"
#include "vozizu/config/sections/scrolling.h"
#include "vozizu/config/sections/selection.h"

namespace vozizu::config {
namespace {

using testing::config_error;
using testing::SectionCase;
using testing::unused_key;
using testing::value_of;

// Every rejected style in the table below expects this one message, from an unknown key to a bare
// number, so the message never names which part of the value was wrong.
constexpr const char* kNoStyle = "data did not match any variant of untagged enum ConfigCursorStyle";

// Builds the table form of a style, which carries an explicit blinking setting; the text form
// carries only a shape.
ConfigCursorStyle with_blinking(CursorShape shape, CursorBlinking blinking) {
  return ConfigCursorStyle(ConfigCursorStyle::WithBlinking{shape, blinking});
}

// Text forms match shape names in any case. Table forms fill a missing shape with Block and a
// missing blinking with Off, so `{}` is valid. A stray key such as `blink`, a bad shape or
// blinking name, a non-text shape, a number, an array, and the texts "none", "Hidden" and
// "HollowBlock" are all rejected.
TEST(ConfigCursorStyle, TextsAndTables) {
  struct Case {
    const char* value;
    // An empty optional means the case must fail with the shared untagged message.
    std::optional<ConfigCursorStyle> style;  // nothing: the untagged error
  };
  const Case cases[] = {
      {"\"beam\"", ConfigCursorStyle(CursorShape::Beam)},
      {"\"Beam\"", ConfigCursorStyle(CursorShape::Beam)},
      {"\"BEAM\"", ConfigCursorStyle(CursorShape::Beam)},
      {"\"underline\"", ConfigCursorStyle(CursorShape::Underline)},
      {"{ shape = \"Beam\" }", with_blinking(CursorShape::Beam, CursorBlinking::Off)},
      {"{ shape = \"Underline\", blinking = \"always\" }",
       with_blinking(CursorShape::Underline, CursorBlinking::Always)},
      {"{ blinking = \"On\" }", with_blinking(CursorShape::Block, CursorBlinking::On)},
      {"{ blinking = \"NEVER\" }", with_blinking(CursorShape::Block, CursorBlinking::Never)},
      {"{}", with_blinking(CursorShape::Block, CursorBlinking::Off)},
      {"{ shape = \"Beam\", blink = \"On\" }", std::nullopt},
      {"{ shape = \"Square\" }", std::nullopt},
      {"{ shape = 1 }", std::nullopt},
      {"{ blinking = \"sometimes\" }", std::nullopt},
      {"\"none\"", std::nullopt},
      {"\"Hidden\"", std::nullopt},
      {"\"HollowBlock\"", std::nullopt},
      {"1", std::nullopt},
      {"[\"Beam\"]", std::nullopt},
  };
  for (const Case& c : cases) {
    // Tags any failure inside this iteration with the TOML text being read.
    SCOPED_TRACE(c.value);
    const Result<ConfigCursorStyle> style = ConfigCursorStyle::deserialize(value_of(c.value));
    if (c.style) {
      // An ASSERT returns from the whole test, so value() is never read from a failed result.
      ASSERT_TRUE(style.ok());
      EXPECT_TRUE(style.value() == *c.style);
    } else {
      // As above, error() is only read once the result is known to have failed.
      ASSERT_FALSE(style.ok());
      EXPECT_EQ(style.error().message, kNoStyle);
    }
  }
}

// Only On and Always give a terminal style that starts out blinking. Never and Off do not, and a
// text-form style has no blinking setting of its own, so blinking() reports Off.
TEST(ConfigCursorStyle, TerminalStyleBlinksFromTheStartOnlyWithOnOrAlways) {
  EXPECT_FALSE(ConfigCursorStyle(CursorShape::Beam).cursor_style().blinking);
  EXPECT_EQ(ConfigCursorStyle(CursorShape::Beam).cursor_style().shape, CursorShape::Beam);
  EXPECT_FALSE(with_blinking(CursorShape::Block, CursorBlinking::Never).cursor_style().blinking);
  EXPECT_FALSE(with_blinking(CursorShape::Block, CursorBlinking::Off).cursor_style().blinking);
  EXPECT_TRUE(with_blinking(CursorShape::Block, CursorBlinking::On).cursor_style().blinking);
  EXPECT_TRUE(with_blinking(CursorShape::Underline, CursorBlinking::Always).cursor_style().blinking);
  EXPECT_EQ(ConfigCursorStyle(CursorShape::Beam).blinking(), CursorBlinking::Off);
}

// Each case holds a name, the section's TOML, an edit that turns the defaults into the expected
// section, and the expected log records in order.
TEST(CursorSection, TomlToSectionAndLogs) {
  // No edit: the case expects the section to stay at its defaults.
  const auto none = [](CursorConfig&) {};
  // style rejects "none", but vi_mode_style accepts "None" with no log and ends equal to its
  // default. thickness is clamped into 0..1, so 2 gives 1.0 and -0.5 gives 0.0, while NaN is
  // rejected. blink_timeout must fit in u8 and blink_interval in u64. A shape key placed directly
  // in the section is logged as unused.
  const SectionCase<CursorConfig> cases[] = {
      {"defaults", "", none, {}},
      {"every key",
       "style = { shape = \"Beam\", blinking = \"On\" }\nvi_mode_style = \"Underline\"\nblink_interval = 0\n"
       "blink_timeout = 0\nunfocused_hollow = false\nthickness = 0.3\n",
       [](CursorConfig& c) {
         c.style = with_blinking(CursorShape::Beam, CursorBlinking::On);
         c.vi_mode_style = ConfigCursorStyle(CursorShape::Underline);
         c.blink_interval = 0;
         c.blink_timeout = 0;
         c.unfocused_hollow = false;
         c.thickness = 0.3f;
       },
       {}},
      {"style none is an error",
       "style = \"none\"",
       none,
       {config_error(std::string("Config error: style: ") + kNoStyle)}},
      {"vi mode style None clears", "vi_mode_style = \"None\"", none, {}},
      {"style table with a stray key",
       "style = { shape = \"Beam\", blink = 1 }",
       none,
       {config_error(std::string("Config error: style: ") + kNoStyle)}},
      {"thickness clamps up", "thickness = 2", [](CursorConfig& c) { c.thickness = 1.0f; }, {}},
      {"thickness clamps down", "thickness = -0.5", [](CursorConfig& c) { c.thickness = 0.0f; }, {}},
      {"thickness NaN",
       "thickness = nan",
       none,
       {config_error("Config error: thickness: invalid value: floating point `NaN`, expected f32")}},
      {"blink timeout beyond u8",
       "blink_timeout = 256",
       none,
       {config_error("Config error: blink_timeout: invalid value: integer `256`, expected u8")}},
      {"blink interval negative",
       "blink_interval = -1",
       none,
       {config_error("Config error: blink_interval: invalid value: integer `-1`, expected u64")}},
      {"shape directly in the table", "shape = \"Beam\"", none, {unused_key("shape")}},
  };
  testing::check_section_cases<CursorConfig>(cases);
}

// Checks the built-in escape set before any TOML is read.
TEST(SelectionSection, DefaultsAndKeys) {
  const SelectionConfig defaults;
  EXPECT_EQ(defaults.semantic_escape_chars, ",\u2502`|:\"' ()[]{}<>\t");
  // size() counts bytes: 16 one-byte characters plus the three-byte UTF-8 form of U+2502 give 19.
  EXPECT_EQ(defaults.semantic_escape_chars.size(), 19u);
  const auto none = [](SelectionConfig&) {};
  // An empty text is accepted and clears the set. Errors come in sorted key order, so
  // save_to_clipboard precedes semantic_escape_chars, and each failing key keeps its default.
  const SectionCase<SelectionConfig> cases[] = {
      {"empty escape chars",
       "semantic_escape_chars = \"\"\nsave_to_clipboard = true\n",
       [](SelectionConfig& s) {
         s.semantic_escape_chars.clear();
         s.save_to_clipboard = true;
       },
       {}},
      {"bad values",
       "semantic_escape_chars = 1\nsave_to_clipboard = \"yes\"\n",
       none,
       {config_error("Config error: save_to_clipboard: invalid type: string \"yes\", expected a boolean"),
        config_error("Config error: semantic_escape_chars: invalid type: integer `1`, expected a string")}},
  };
  testing::check_section_cases<SelectionConfig>(cases);
}

// 100000 is the largest history accepted. A larger value is logged and leaves the default in
// place, while negative values and values past u32 fail the integer range first. multiplier must
// be an integer that fits in u8, so 2.0 fails on its type.
TEST(ScrollingSection, HistoryMaximumAndMultiplier) {
  const auto none = [](ScrollingConfig&) {};
  const SectionCase<ScrollingConfig> cases[] = {
      {"defaults", "", none, {}},
      {"history at the maximum", "history = 100000", [](ScrollingConfig& s) { s.history = 100000; }, {}},
      {"history over the maximum keeps the default",
       "history = 100001",
       none,
       {config_error("Config error: history: exceeded maximum scrolling history (100001/100000)")}},
      {"history negative",
       "history = -1",
       none,
       {config_error("Config error: history: invalid value: integer `-1`, expected u32")}},
      {"history beyond u32",
       "history = 4294967296",
       none,
       {config_error("Config error: history: invalid value: integer `4294967296`, expected u32")}},
      {"multiplier beyond u8",
       "multiplier = 256",
       none,
       {config_error("Config error: multiplier: invalid value: integer `256`, expected u8")}},
      {"multiplier float",
       "multiplier = 2.0",
       none,
       {config_error("Config error: multiplier: invalid type: floating point `2.0`, expected u8")}},
  };
  testing::check_section_cases<ScrollingConfig>(cases);
  ScrollingConfig scrolling;
  // replace returns the failure with no "Config error: key:" prefix.
  EXPECT_EQ(scrolling.replace(value_of("{ history = 100001 }")).error().message,
            "exceeded maximum scrolling history (100001/100000)");
  // The rejected 100001 leaves history at its default of 10000.
  EXPECT_EQ(scrolling.history, 10000u);
  // The maximum itself goes through replace as well.
  ASSERT_TRUE(scrolling.replace(value_of("{ history = 100000 }")).ok());
  EXPECT_EQ(scrolling.history, 100000u);
}

}  // namespace
}  // namespace vozizu::config
