// UTF-8 decoding with one U+FFFD per maximal subpart, validation and the lossy conversion.

#include "vozizu/unicode/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace vozizu::unicode {
namespace {

// Views the characters of the string as bytes for the span overloads; the span points into the
// string's own data.
std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(Utf8Decode, StatusLengthAndCodePoint) {
  struct Case {
    std::string_view bytes;
    Utf8Status status;
    int length;
    char32_t code_point;
    const char* what;
  };
  // Expected lengths follow the maximal-subpart rule. The length is 1 when the lead byte cannot
  // start a sequence or the next byte lies outside the range that lead allows. A valid prefix cut
  // off by a byte that is not a continuation byte counts its full length.
  const Case cases[] = {
      {"a", Utf8Status::complete, 1, U'a', "ASCII"},
      {"\xC3\xA9", Utf8Status::complete, 2, 0xE9, "two bytes"},
      {"\xE2\x94\x80", Utf8Status::complete, 3, 0x2500, "three bytes"},
      {"\xF0\x9F\x98\x80", Utf8Status::complete, 4, 0x1F600, "four bytes"},
      {"\xF4\x8F\xBF\xBF", Utf8Status::complete, 4, 0x10FFFF, "the last scalar value"},
      {"\x80", Utf8Status::invalid, 1, 0, "lone continuation byte"},
      {"\xC0\xAF", Utf8Status::invalid, 1, 0, "overlong lead C0"},
      {"\xC1\xBF", Utf8Status::invalid, 1, 0, "overlong lead C1"},
      {"\xF5\x80\x80\x80", Utf8Status::invalid, 1, 0, "lead above F4"},
      {"\xFF", Utf8Status::invalid, 1, 0, "FF"},
      {"\xE0\x80\x80", Utf8Status::invalid, 1, 0, "overlong three bytes: E0 needs A0..BF next"},
      {"\xED\xA0\x80", Utf8Status::invalid, 1, 0, "surrogate: ED needs 80..9F next"},
      {"\xF0\x80\x80\x80", Utf8Status::invalid, 1, 0, "overlong four bytes: F0 needs 90..BF next"},
      {"\xF4\x90\x80\x80", Utf8Status::invalid, 1, 0, "above U+10FFFF: F4 needs 80..8F next"},
      {"\xE2(", Utf8Status::invalid, 1, 0, "lead then ASCII"},
      {"\xE2\x94"
       "A",
       Utf8Status::invalid, 2, 0, "maximal subpart of two bytes"},
      {"\xF0\x9F\x98"
       "A",
       Utf8Status::invalid, 3, 0, "maximal subpart of three bytes"},
      {"\xE2\x94", Utf8Status::incomplete, 2, 0, "unfinished at the end"},
      {"\xF0", Utf8Status::incomplete, 1, 0, "lone four-byte lead at the end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Decodes from offset 0 of each case. "incomplete" arises only when the string ends in the
    // middle of a sequence.
    const Utf8Step step = decode_utf8(c.bytes, 0);
    EXPECT_EQ(step.status, c.status);
    EXPECT_EQ(step.length, c.length);
    // code_point is checked only for complete steps; ill-formed steps carry no meaningful value.
    if (c.status == Utf8Status::complete) {
      EXPECT_EQ(step.code_point, c.code_point);
    }
  }
}

TEST(Utf8Decode, AtAnOffset) {
  // Offset 2 skips "ab", and C3 A9 decodes to U+00E9.
  const Utf8Step step = decode_utf8("ab\xC3\xA9", 2);
  EXPECT_EQ(step.status, Utf8Status::complete);
  EXPECT_EQ(step.code_point, 0xE9u);
}

TEST(Utf8Validate, FirstInvalidByte) {
  EXPECT_EQ(first_invalid_utf8(""), 0u);
  // Valid text returns its size, 4 here. The next case returns 4 because the stray FF starts at
  // that offset.
  EXPECT_EQ(first_invalid_utf8("ab\xC3\xA9"), 4u);
  EXPECT_EQ(first_invalid_utf8("ab\xC3\xA9\xFF"), 4u);
  // A sequence cut off at the end is reported at its lead byte, offset 2.
  EXPECT_EQ(first_invalid_utf8("ab\xE2\x94"), 2u);  // unfinished at the end
  EXPECT_TRUE(is_valid_utf8("\xE2\x94\x80 ok"));
  EXPECT_FALSE(is_valid_utf8("\xED\xA0\x80"));
  EXPECT_TRUE(is_valid_utf8(bytes_of("\xF0\x9F\x98\x80")));
  EXPECT_FALSE(is_valid_utf8(bytes_of("\xC0\xAF")));
}

TEST(Utf8Lossy, OneReplacementPerMaximalSubpart) {
  EXPECT_EQ(utf8_lossy(bytes_of("plain \xC3\xA9")), "plain \xC3\xA9");
  EXPECT_EQ(utf8_lossy(bytes_of("\xE2(")), "\xEF\xBF\xBD(");
  EXPECT_EQ(utf8_lossy(bytes_of("\xE2\x94"
                                "A")),
            "\xEF\xBF\xBD"
            "A");
  // C0 is never a valid lead byte, so C0 and AF each become their own U+FFFD.
  EXPECT_EQ(utf8_lossy(bytes_of("\xC0\xAF")), "\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(utf8_lossy(bytes_of("x\xF0\x9F\x98")), "x\xEF\xBF\xBD");  // unfinished at the end
}

TEST(Utf32Lossy, ScalarsWithOneReplacementPerMaximalSubpart) {
  // The same maximal-subpart rule as utf8_lossy, but the output is code points instead of bytes.
  EXPECT_EQ(utf32_lossy("a\xC3\xA9\xF0\x9F\x98\x80"), U"a\u00E9\U0001F600");
  EXPECT_EQ(utf32_lossy("\xE2\x94"
                        "A\xC0\xAF"),
            U"\uFFFDA\uFFFD\uFFFD");
  EXPECT_EQ(utf32_lossy("x\xF0\x9F\x98"), U"x\uFFFD");
  EXPECT_EQ(utf32_lossy(""), U"");
}

// Code points from outside (a key layout, a cell's text) may be surrogates or lie past U+10FFFF:
// encoded as they are they would make ill-formed UTF-8 (ED A0 80 for U+D800).
TEST(Utf32ToUtf8, NonScalarsBecomeOneReplacementEach) {
  struct Case {
    std::u32string_view text;
    std::string_view expected;
  };
  const Case cases[] = {
      {U"", ""},
      {U"a\u00E9\u4E2D\U0001F600", "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80"},
      {U"\uD7FF\uE000\U0010FFFF", "\xED\x9F\xBF\xEE\x80\x80\xF4\x8F\xBF\xBF"},
      {std::u32string_view(U"a\xD800"
                           "b",
                           3),
       "a\xEF\xBF\xBD"
       "b"},
      {std::u32string_view(U"\xDC00\xDFFF", 2), "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {std::u32string_view(U"\x110000\xFFFFFFFF", 2), "\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    const std::string utf8 = utf32_to_utf8(c.text);
    EXPECT_EQ(utf8, c.expected);
    // Every output must also pass validation, which confirms that surrogates and out-of-range
    // values were replaced before encoding.
    EXPECT_TRUE(is_valid_utf8(utf8));
  }
}

TEST(Utf8Encode, RoundTripsThroughTheDecoder) {
  // Values on both sides of each encoding-length boundary (0x7F/0x80, 0x7FF/0x800,
  // 0xFFFF/0x10000), the ends of the surrogate gap, and U+10FFFF.
  for (const char32_t c :
       {U'\0', U'a', char32_t{0x7F}, char32_t{0x80}, char32_t{0x7FF}, char32_t{0x800}, char32_t{0xD7FF},
        char32_t{0xE000}, char32_t{0xFFFF}, char32_t{0x10000}, char32_t{0x10FFFF}}) {
    std::string text;
    append_utf8(text, c);
    const Utf8Step step = decode_utf8(text, 0);
    EXPECT_EQ(step.status, Utf8Status::complete) << static_cast<unsigned>(c);
    EXPECT_EQ(step.code_point, c);
    // The decoder must consume exactly the bytes that append_utf8 wrote, no more and no fewer.
    EXPECT_EQ(step.length, text.size());
  }
}

}  // namespace
}  // namespace vozizu::unicode
