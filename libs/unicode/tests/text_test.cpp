// White_Space trimming, control characters and lower-casing of UTF-8 text.

#include "vozizu/unicode/text.h"

#include <gtest/gtest.h>

namespace vozizu::unicode {
namespace {

TEST(TextHelpers, TrimsUnicodeWhiteSpace) {
  EXPECT_EQ(trim_white_space("  text \n"), "text");
  EXPECT_EQ(trim_white_space("\xC2\xA0text\xE3\x80\x80"), "text");  // U+00A0, U+3000
  EXPECT_EQ(trim_white_space("a b"), "a b");
  EXPECT_EQ(trim_white_space(" \t\r\n"), "");
  EXPECT_EQ(trim_white_space("\xE2\x80\x8Bx"), "\xE2\x80\x8Bx");  // U+200B is not white space
  EXPECT_EQ(trim_white_space(" \xFF "), "\xFF");                  // stops at bytes that are not UTF-8
}

TEST(TextHelpers, FindsC0DelAndC1Controls) {
  for (const char* text : {"a\x1f", "\x7f", "a\xC2\x80",
                           "\xC2\x9F"
                           "b",
                           "x\n"}) {
    EXPECT_TRUE(has_control_character(text)) << text;
  }
  // U+00A0, U+00DB (C3 9B), U+201B (E2 80 9B) and a lone C2 are not controls.
  for (const char* text : {"", "a b~", "\xC2\xA0", "\xC3\x9B", "\xE2\x80\x9B", "\xC2"}) {
    EXPECT_FALSE(has_control_character(text)) << text;
  }
}

TEST(Lowercase, FullUnicodeLowerCasing) {
  EXPECT_EQ(to_lowercase("BUTTONLESS"), "buttonless");
  EXPECT_EQ(to_lowercase("\xC3\x89T\xC3\x89"), "\xC3\xA9t\xC3\xA9");  // ÉTÉ
  EXPECT_EQ(to_lowercase("\xC4\xB0"), "i\xCC\x87");                   // U+0130
  EXPECT_EQ(to_lowercase("\xE2\x84\xAA"), "k");                       // KELVIN SIGN
  EXPECT_EQ(to_lowercase("\xF0\x90\x90\x80"), "\xF0\x90\x90\xA8");    // U+10400
  EXPECT_EQ(to_lowercase("a\xFF"
                         "B"),
            "a\xFF"
            "b");                                   // bad byte kept
  EXPECT_EQ(to_lowercase("\xCE\xA3"), "\xCF\x83");  // capital sigma: never the final form
}

// ASCII-only folding leaves every non-ASCII byte alone: a name that differs from an ASCII one only by
// a Unicode letter (the Kelvin sign for "k", "İ" for "I") must not compare equal to it.
TEST(Lowercase, AsciiOnlyFolding) {
  EXPECT_EQ(ascii_lowercase("@AZ[`az{"), "@az[`az{");
  EXPECT_EQ(ascii_lowercase("\xC3\x89T\xC3\x89"), "\xC3\x89t\xC3\x89");
  struct Case {
    std::string_view a;
    std::string_view b;
    bool equal;
  };
  const Case cases[] = {
      {"", "", true},           {"PATH", "path", true},          {"Path", "pAtH", true}, {"path", "paths", false},
      {"@", "`", false},  // 0x40 and 0x60 differ by the case bit but are not letters
      {"[", "{", false},        {"\xE2\x84\xAA", "k", false},     // KELVIN SIGN
      {"\xC4\xB0", "i", false}, {"\xC3\x89", "\xC3\xA9", false},  // É and é: not ASCII
  };
  for (const Case& c : cases) {
    EXPECT_EQ(equals_ignoring_ascii_case(c.a, c.b), c.equal) << c.a << " ~ " << c.b;
    EXPECT_EQ(equals_ignoring_ascii_case(c.b, c.a), c.equal) << c.b << " ~ " << c.a;
  }
}

}  // namespace
}  // namespace vozizu::unicode
