/*
 * Tests style_names_match against a table of wanted and face style names, each with the expected
 * answer, and names the failing pair when one disagrees.
 */
#include "vozizu/platform/font_style_name.h"

#include <gtest/gtest.h>

#include <string_view>

namespace vozizu::platform {
namespace {

struct StyleCase {
  std::string_view wanted;
  std::string_view face;
  bool matches;
};

// Regular, Book, Normal and Roman name the same plain face here; a longer face name or an empty
// wanted name does not match.
TEST(FontStyleName, MatchesWithoutCaseAndAcrossNamesOfThePlainFace) {
  const StyleCase cases[] = {
      {"Bold Italic", "bold italic", true},
      {"Regular", "Regular", true},
      {"Regular", "Book", true},  // DejaVu's plain face
      {"regular", "NORMAL", true},
      {"Book", "Roman", true},
      {"Regular", "Bold", false},
      {"Regular", "Italic", false},
      {"Bold", "Book", false},
      {"Regular", "Regular Italic", false},
      {"", "Regular", false},
  };
  for (const StyleCase& c : cases) {
    EXPECT_EQ(style_names_match(c.wanted, c.face), c.matches) << c.wanted << " / " << c.face;
  }
}

}  // namespace
}  // namespace vozizu::platform
