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

}  // namespace
}  // namespace vozizu::unicode
