// The error-text model: descriptions of found values, the general forms and the name lists.

#include <array>
#include <string_view>

#include <gtest/gtest.h>

#include "config/core/tests/config_test_support.h"
#include "vozizu/config/core/errors.h"
#include "vozizu/config/core/text.h"

namespace vozizu::config {
namespace {

using testing::value_of;

// Each TOML text goes through value_of, which parses "v = " plus the text, so it must be a single
// TOML expression. Scalars appear in backticks and strings in double quotes with their escapes
// written back. Arrays and tables are named only by kind, with no contents. Floats keep a
// fractional part (`1.0`), and nan prints as `NaN`.
TEST(ErrorTexts, DescribesFoundValues) {
  struct Case {
    const char* toml;
    const char* described;
  };
  const Case cases[] = {
      {"true", "boolean `true`"},
      {"false", "boolean `false`"},
      {"5", "integer `5`"},
      {"-128", "integer `-128`"},
      {"1.5", "floating point `1.5`"},
      {"1.0", "floating point `1.0`"},
      {"-0.25", "floating point `-0.25`"},
      {"nan", "floating point `NaN`"},
      {"inf", "floating point `inf`"},
      {"-inf", "floating point `-inf`"},
      {"\"text\"", "string \"text\""},
      {R"("a\"b\\c\nd")", R"(string "a\"b\\c\nd")"},
      {"[1, 2]", "sequence"},
      {"{ a = 1 }", "map"},
      {"1979-05-27", "datetime `1979-05-27`"},
  };
  for (const Case& c : cases) {
    // Streaming the TOML text names the failing case in the test output.
    EXPECT_EQ(describe_found(value_of(c.toml)), c.described) << c.toml;
  }
}

TEST(ErrorTexts, GeneralForms) {
  // The same two names give different forms: unknown_field uses the short "or" form, while
  // unknown_variant always says "one of".
  constexpr std::array<std::string_view, 2> kTwo = {"color", "index"};
  EXPECT_EQ(invalid_type(value_of("5"), "a mapping").message, "invalid type: integer `5`, expected a mapping");
  // invalid_value takes text that is already described, not a Value, so callers describe the found
  // value themselves.
  EXPECT_EQ(invalid_value("integer `70000`", "u16").message, "invalid value: integer `70000`, expected u16");
  EXPECT_EQ(missing_field("color").message, "missing field `color`");
  EXPECT_EQ(unknown_field("foo", kTwo).message, "unknown field `foo`, expected `color` or `index`");
  EXPECT_EQ(duplicate_field("key").message, "duplicate field `key`");
  EXPECT_EQ(invalid_length(3, "fewer elements in array").message, "invalid length 3, expected fewer elements in array");
  EXPECT_EQ(unknown_variant("Square", kTwo).message, "unknown variant `Square`, expected one of `color`, `index`");
}

// expected_names gives a bare name for one entry, joins two with "or", and uses the "one of" list
// from three on. one_of uses the list form even for a single name.
TEST(ErrorTexts, NameLists) {
  constexpr std::array<std::string_view, 1> kOne = {"A"};
  constexpr std::array<std::string_view, 2> kTwo = {"A", "B"};
  constexpr std::array<std::string_view, 3> kThree = {"A", "B", "C"};
  EXPECT_EQ(expected_names(kOne), "`A`");
  EXPECT_EQ(expected_names(kTwo), "`A` or `B`");
  EXPECT_EQ(expected_names(kThree), "one of `A`, `B`, `C`");
  EXPECT_EQ(one_of(kTwo), "one of `A`, `B`");
  EXPECT_EQ(one_of(kOne), "one of `A`");
}

// Only a string value whose whole text is "none" in some mix of case counts. Surrounding spaces,
// extra letters, the empty string, non-string values and an array holding "none" are all refused.
TEST(TextHelpers, NoneIsExactlyFourAsciiLettersInAnyCase) {
  for (const char* yes : {"\"none\"", "\"NONE\"", "\"None\"", "\"nOnE\""}) {
    EXPECT_TRUE(is_none_text(value_of(yes))) << yes;
  }
  for (const char* no : {"\" none\"", "\"none \"", "\"nones\"", "\"\"", "true", "0", "[\"none\"]"}) {
    EXPECT_FALSE(is_none_text(value_of(no))) << no;
  }
}

}  // namespace
}  // namespace vozizu::config
