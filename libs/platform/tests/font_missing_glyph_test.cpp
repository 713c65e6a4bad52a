#include "vozizu/platform/font_missing_glyph.h"

#include <gtest/gtest.h>

namespace vozizu::platform {
namespace {

TEST(FontMissingGlyph, CarriesThePlaceholderOrItsError) {
  GlyphBitmap box;
  box.width = 3;
  box.height = 5;
  const RasterizerError missing = missing_glyph(U'\U0001F600', box);
  EXPECT_EQ(missing.kind, RasterizerError::Kind::MissingGlyph);
  EXPECT_EQ(missing.message, "No font has a glyph for U+1F600");
  EXPECT_EQ(missing.placeholder.width, 3);
  EXPECT_EQ(missing.placeholder.height, 5);
  EXPECT_EQ(missing_glyph(U'x', box).message, "No font has a glyph for U+0078");

  // A placeholder that could not be drawn is not a missing glyph: its own failure is reported.
  const RasterizerError failed = missing_glyph(U'x', RasterizerError{RasterizerError::Kind::Failed, "broken", {}});
  EXPECT_EQ(failed.kind, RasterizerError::Kind::Failed);
  EXPECT_EQ(failed.message, "broken");
}

}  // namespace
}  // namespace vozizu::platform
