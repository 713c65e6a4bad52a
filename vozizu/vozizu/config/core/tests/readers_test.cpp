// Readers of single values: numbers with their ranges, texts, lists and enumerated values.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "config/core/tests/config_test_support.h"
#include "vozizu/config/core/readers.h"

namespace vozizu::config {
namespace {

using testing::value_of;

// The reader's result as a text: the value, or "error: " and the message.
template <typename T>
std::string outcome(const Result<T>& result) {
  // The "error: " prefix lets an expected text tell a failure apart from a successful value that
  // happens to read the same.
  if (!result.ok()) {
    return "error: " + result.error().message;
  }
  // Strings come back as they are and booleans as true/false. Numbers go through std::to_string,
  // which promotes int8_t to int, so -128 prints as digits rather than as a character.
  if constexpr (std::is_same_v<T, std::string>) {
    return result.value();
  } else if constexpr (std::is_same_v<T, bool>) {
    return result.value() ? "true" : "false";
  } else {
    return std::to_string(result.value());
  }
}

// Each integer width accepts exactly its own range: i8 takes -128 through 127, and unsigned types
// refuse any negative value. Values out of range give "invalid value", and other kinds give
// "invalid type". The expected part is the short type name, such as i8 or u16.
TEST(IntegerReaders, RangeAndKindErrors) {
  struct Case {
    std::string got;
    const char* expected;
  };
  const Case cases[] = {
      {outcome(read_integer<std::int8_t>(value_of("-128"))), "-128"},
      {outcome(read_integer<std::int8_t>(value_of("127"))), "127"},
      {outcome(read_integer<std::int8_t>(value_of("128"))), "error: invalid value: integer `128`, expected i8"},
      {outcome(read_integer<std::int8_t>(value_of("-129"))), "error: invalid value: integer `-129`, expected i8"},
      {outcome(read_integer<std::uint8_t>(value_of("-1"))), "error: invalid value: integer `-1`, expected u8"},
      {outcome(read_integer<std::uint16_t>(value_of("65535"))), "65535"},
      {outcome(read_integer<std::uint16_t>(value_of("70000"))), "error: invalid value: integer `70000`, expected u16"},
      {outcome(read_integer<std::int32_t>(value_of("-2147483648"))), "-2147483648"},
      {outcome(read_integer<std::int32_t>(value_of("2147483648"))),
       "error: invalid value: integer `2147483648`, expected i32"},
      {outcome(read_integer<std::uint32_t>(value_of("4294967295"))), "4294967295"},
      {outcome(read_integer<std::uint64_t>(value_of("9223372036854775807"))), "9223372036854775807"},
      {outcome(read_integer<std::uint64_t>(value_of("-1"))), "error: invalid value: integer `-1`, expected u64"},
      {outcome(read_integer<std::int8_t>(value_of("1.0"))), "error: invalid type: floating point `1.0`, expected i8"},
      {outcome(read_integer<std::uint16_t>(value_of("\"5\""))), "error: invalid type: string \"5\", expected u16"},
      {outcome(read_integer<std::int32_t>(value_of("true"))), "error: invalid type: boolean `true`, expected i32"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.got, c.expected);
  }
}

// Integers are accepted and converted. NaN and both infinities are refused. 1e300 is finite as a
// double but beyond float range, so only f32 refuses it, and it is shown as `1e+300`.
TEST(FloatReaders, AcceptIntegersAndRejectNonFiniteValues) {
  EXPECT_FLOAT_EQ(read_f32(value_of("0.5")).value(), 0.5f);
  EXPECT_FLOAT_EQ(read_f32(value_of("2")).value(), 2.0f);
  EXPECT_DOUBLE_EQ(read_f64(value_of("-3")).value(), -3.0);
  struct Case {
    std::string got;
    const char* expected;
  };
  const Case cases[] = {
      {outcome(read_f32(value_of("nan"))), "error: invalid value: floating point `NaN`, expected f32"},
      {outcome(read_f32(value_of("inf"))), "error: invalid value: floating point `inf`, expected f32"},
      {outcome(read_f32(value_of("-inf"))), "error: invalid value: floating point `-inf`, expected f32"},
      {outcome(read_f32(value_of("1e300"))), "error: invalid value: floating point `1e+300`, expected f32"},
      {outcome(read_f64(value_of("nan"))), "error: invalid value: floating point `NaN`, expected f64"},
      {outcome(read_f64(value_of("-inf"))), "error: invalid value: floating point `-inf`, expected f64"},
      {outcome(read_f32(value_of("\"0.5\""))), "error: invalid type: string \"0.5\", expected f32"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.got, c.expected);
  }
}

TEST(TextReaders, KindsAndExpectedParts) {
  EXPECT_EQ(outcome(read_bool(value_of("true"))), "true");
  EXPECT_EQ(outcome(read_bool(value_of("\"true\""))), "error: invalid type: string \"true\", expected a boolean");
  EXPECT_EQ(outcome(read_string(value_of("\"\""))), "");
  EXPECT_EQ(outcome(read_string(value_of("5"))), "error: invalid type: integer `5`, expected a string");
  // A single-quoted TOML string keeps backslashes literally, so the path text arrives unchanged.
  // The path reader's own expected part is "path string".
  EXPECT_TRUE(read_path(value_of("'C:\\Users\\me'")).value().u8string() == u8"C:\\Users\\me");
  EXPECT_EQ(read_path(value_of("[]")).error().message, "invalid type: sequence, expected path string");

  // A non-array gives "expected a sequence". A non-string element is reported by describing that
  // element itself, with no index.
  EXPECT_EQ(read_string_list(value_of("[\"a\", \"b\"]")).value(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(read_string_list(value_of("\"a\"")).error().message, "invalid type: string \"a\", expected a sequence");
  EXPECT_EQ(read_string_list(value_of("[\"a\", 1]")).error().message, "invalid type: integer `1`, expected a string");
}

// Lowercasing covers non-ASCII letters too: the two-byte UTF-8 capitals become their lowercase
// forms. A datetime is accepted by its text form, with T and Z lowercased. An integer is refused.
TEST(TextReaders, LowercaseTextReader) {
  EXPECT_EQ(outcome(read_lowercase_text(value_of("\"CopyOnly\""))), "copyonly");
  EXPECT_EQ(outcome(read_lowercase_text(value_of("\"\xC3\x84\xC3\x96\""))), "\xC3\xA4\xC3\xB6");  // ÄÖ
  EXPECT_EQ(outcome(read_lowercase_text(value_of("1979-05-27T07:32:00Z"))), "1979-05-27t07:32:00z");
  EXPECT_EQ(outcome(read_lowercase_text(value_of("1"))), "error: invalid type: integer `1`, expected a string");
}

// The names are listed in the order of the enumerators, and in these tests a matched name yields
// the enumerator at the same position (BUTTONLESS gives Buttonless, index 2).
enum class Decorations { Full, Transparent, Buttonless, None };
constexpr std::array<std::string_view, 4> kDecorationNames = {"Full", "Transparent", "Buttonless", "None"};

enum class Osc52 { Disabled, OnlyCopy, OnlyPaste, CopyPaste };
constexpr std::array<std::string_view, 4> kOsc52Names = {"disabled", "onlycopy", "onlypaste", "copypaste"};

// Matching ignores case but not spaces: " Full" fails, and the error quotes the text exactly as
// given. A non-string value gives "invalid type" with the full name list as the expected part.
TEST(EnumReaders, MatchWithoutRegardToCase) {
  const auto read_decorations = enum_reader<Decorations>(kDecorationNames);
  EXPECT_EQ(read_decorations(value_of("\"BUTTONLESS\"")).value(), Decorations::Buttonless);
  EXPECT_EQ(read_decorations(value_of("\"full\"")).value(), Decorations::Full);
  EXPECT_EQ(read_decorations(value_of("\"None\"")).value(), Decorations::None);
  EXPECT_EQ(read_decorations(value_of("\"Square\"")).error().message,
            "unknown variant `Square`, expected one of `Full`, `Transparent`, `Buttonless`, `None`");
  EXPECT_EQ(read_decorations(value_of("\" Full\"")).error().message,
            "unknown variant ` Full`, expected one of `Full`, `Transparent`, `Buttonless`, `None`");
  EXPECT_EQ(read_decorations(value_of("3")).error().message,
            "invalid type: integer `3`, expected one of `Full`, `Transparent`, `Buttonless`, `None`");
  // Two names still use the "one of" form.
  constexpr std::array<std::string_view, 2> kLevels = {"Normal", "AlwaysOnTop"};
  // match_variant can be called without building a reader, and here it shows the list form for
  // just two names.
  EXPECT_EQ(match_variant(value_of("\"x\""), kLevels).error().message,
            "unknown variant `x`, expected one of `Normal`, `AlwaysOnTop`");
}

// The text is lowercased before matching, so the error shows `copyonly` rather than the text as
// written. A non-string fails at the lowercasing step with "expected a string" instead of the name
// list.
TEST(EnumReaders, LowercasedTextVariantShowsTheLowercasedText) {
  const auto read_osc52 = lowercased_enum_reader<Osc52>(kOsc52Names);
  EXPECT_EQ(read_osc52(value_of("\"OnlyPaste\"")).value(), Osc52::OnlyPaste);
  EXPECT_EQ(read_osc52(value_of("\"CopyOnly\"")).error().message,
            "unknown variant `copyonly`, expected one of `disabled`, `onlycopy`, `onlypaste`, `copypaste`");
  EXPECT_EQ(read_osc52(value_of("1")).error().message, "invalid type: integer `1`, expected a string");
}

}  // namespace
}  // namespace vozizu::config
