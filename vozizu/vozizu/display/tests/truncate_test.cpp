// Fitting texts into columns.

#include "vozizu/display/truncate.h"

#include <gtest/gtest.h>

#include "vozizu/unicode/utf8.h"

namespace vozizu::display {
namespace {

TEST(TruncateWithEllipsis, CutsTheChosenEndAndKeepsTextsThatFit) {
  struct Case {
    std::u32string text;
    std::size_t width;
    ShortenDirection direction;
    std::optional<char32_t> shortener;
    std::u32string expected;
  };
  const auto L = ShortenDirection::Left;
  const auto R = ShortenDirection::Right;
  const Case cases[] = {
      {U"abcdef", 4, L, kEllipsis, U"\u2026def"},
      {U"abcdef", 4, R, kEllipsis, U"abc\u2026"},
      {U"abcd", 4, L, kEllipsis, U"abcd"},
      {U"abcd", 4, R, kEllipsis, U"abcd"},
      {U"abcdef", 4, L, std::nullopt, U"cdef"},
      {U"abcdef", 4, R, std::nullopt, U"abcd"},
      {U"", 4, L, kEllipsis, U""},
      {U"abc", 0, R, kEllipsis, U""},  // no room even for the shortener
      {U"abc", 0, L, kEllipsis, U""},
      // Wide characters are followed by a space; one that would end exactly at the width with more
      // after it makes way for the shortener.
      {U"a\u4e2d\u6587", 3, R, kEllipsis, U"a\u2026"},
      {U"a\u4e2d", 3, R, kEllipsis, U"a\u4e2d "},
      {U"\u4e2d\u6587x", 3, L, kEllipsis, U"\u2026x"},
      {U"\u4e2d\u6587x", 4, L, kEllipsis, U"\u2026\u6587 x"},
      // Control characters count one column here.
      {U"\x01\x02\x03", 2, R, std::nullopt, U"\x01\x02"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(truncate_with_ellipsis(c.text, c.width, c.direction, c.shortener), c.expected)
        << unicode::utf32_to_utf8(c.text) << " in " << c.width;
    EXPECT_LE(truncate_with_ellipsis(c.text, c.width, c.direction, c.shortener).size(), c.width);
  }
}

TEST(TruncateWithEllipsis, Utf8RoundTripReplacesBadBytes) {
  EXPECT_EQ(to_u32("a\xe4\xb8\xad"), U"a\u4e2d");
  EXPECT_EQ(to_u32("a\xff"
                   "b"),
            U"a\ufffd"
            "b");
  EXPECT_EQ(unicode::utf32_to_utf8(U"a\u4e2d"), "a\xe4\xb8\xad");
}

}  // namespace
}  // namespace vozizu::display
