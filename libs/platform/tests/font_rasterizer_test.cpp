// The system's rasterizer against installed fonts: DejaVu Sans Mono (or, in a Windows prefix
// without it, another monospace family of the fallback list), a CJK face found by fallback and,
// natively, the system's monospace face loaded for the Windows default family.

#include "vozizu/platform/font_rasterizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "vozizu/base/log_capture.h"

namespace vozizu::platform {
namespace {

constexpr std::uint32_t kSize = 11'250'000;  // 11.25 points: 15 pixels

class FontRasterizerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto created = create_font_rasterizer();
    ASSERT_TRUE(created.ok()) << created.error().message;
    rasterizer = std::move(created.value());
    // The family the tests rasterize: DejaVu Sans Mono where it is installed, else the first
    // installed monospace family the rasterizer offers.
    std::vector<std::string> families{"DejaVu Sans Mono"};
    for (std::string& candidate : rasterizer->fallback_families()) families.push_back(std::move(candidate));
    for (const std::string& candidate : families) {
      auto face = rasterizer->load_face(FaceDescription{candidate, FontStyleAxes{}}, kSize);
      if (face.ok()) {
        regular = *face;
        family = candidate;
        break;
      }
    }
    ASSERT_FALSE(family.empty()) << "no monospace family installed";
#if !defined(_WIN32)
    ASSERT_EQ(family, "DejaVu Sans Mono");
#endif
  }

  GlyphBitmap glyph(char32_t character, FaceKey face) {
    auto bitmap = rasterizer->rasterize(GlyphKey{character, face, kSize});
    EXPECT_TRUE(bitmap.ok()) << bitmap.error().message;
    return bitmap.ok() ? bitmap.value() : GlyphBitmap{};
  }

  std::unique_ptr<FontRasterizer> rasterizer;
  std::string family;
  FaceKey regular = 0;
};

bool has_ink(const GlyphBitmap& bitmap) {
  for (std::uint8_t value : bitmap.buffer.bytes) {
    if (value != 0) return true;
  }
  return false;
}

TEST_F(FontRasterizerTest, RendersAgWithPlausibleGeometry) {
  const GlyphBitmap a = glyph(U'A', regular);
  const GlyphBitmap g = glyph(U'g', regular);
  for (const GlyphBitmap* bitmap : {&a, &g}) {
    EXPECT_EQ(bitmap->buffer.format, GlyphPixels::Format::Rgb);
    EXPECT_EQ(bitmap->buffer.bytes.size(), static_cast<std::size_t>(bitmap->width * bitmap->height * 3));
    EXPECT_TRUE(has_ink(*bitmap));
    EXPECT_GE(bitmap->width, 4);
    EXPECT_LE(bitmap->width, 14);
    EXPECT_GE(bitmap->left, -2);
    EXPECT_LE(bitmap->left, 4);
    EXPECT_GE(bitmap->advance[0], 7);
    EXPECT_LE(bitmap->advance[0], 12);
  }
  // 'A' stands on the baseline, about a cap height tall; 'g' reaches below it.
  EXPECT_GE(a.top, 8);
  EXPECT_LE(a.top, 15);
  EXPECT_LE(a.top - a.height, 1);
  EXPECT_GE(a.top - a.height, -1);
  EXPECT_LT(g.top - g.height, -1);
  EXPECT_EQ(a.advance[0], g.advance[0]);  // monospace
}

TEST_F(FontRasterizerTest, MetricsArePlausible) {
  (void)glyph(U'm', regular);
  auto metrics = rasterizer->metrics(regular, kSize);
  ASSERT_TRUE(metrics.ok()) << metrics.error().message;
  EXPECT_GE(metrics->average_advance, 7.0);
  EXPECT_LE(metrics->average_advance, 11.0);
  EXPECT_GE(metrics->line_height, 15.0);
  EXPECT_LE(metrics->line_height, 24.0);
  EXPECT_LT(metrics->descent, -1.5F);
  EXPECT_GT(metrics->descent, -7.0F);
  EXPECT_LT(metrics->underline_position, 0.5F);
  EXPECT_GT(metrics->underline_position, -5.0F);
  EXPECT_GT(metrics->underline_thickness, 0.3F);
  EXPECT_LT(metrics->underline_thickness, 3.0F);
  EXPECT_GT(metrics->strikeout_position, 1.0F);
  EXPECT_LT(metrics->strikeout_position, 10.0F);
  EXPECT_GT(metrics->strikeout_thickness, 0.3F);

  // A larger size scales the metrics.
  auto larger = rasterizer->metrics(regular, 2 * kSize);
  ASSERT_TRUE(larger.ok());
  EXPECT_NEAR(larger->average_advance, 2 * metrics->average_advance, 1.0);
}

TEST_F(FontRasterizerTest, CjkCharacterComesFromAFallbackFace) {
  const GlyphBitmap a = glyph(U'A', regular);
  log::ScopedCapture capture(log::Level::Debug);
  auto cjk = rasterizer->rasterize(GlyphKey{U'\u4E2D', regular, kSize});  // 中
  ASSERT_TRUE(cjk.ok()) << cjk.error().message;
  const auto records = capture.sink().records();
  ASSERT_EQ(records.size(), 1U);
  EXPECT_EQ(records[0].target, kFontLogTarget);
  EXPECT_TRUE(records[0].text.ends_with("\" draws U+4E2D")) << records[0].text;
  std::printf("%s\n", records[0].text.c_str());
  EXPECT_TRUE(has_ink(*cjk));
  EXPECT_GE(cjk->width, 9);
  EXPECT_GE(cjk->height, 10);
  EXPECT_GE(cjk->top, 9);
  EXPECT_GT(cjk->advance[0], a.advance[0]);  // a wide character
}

// U+1F44D from the colour emoji font (Noto Color Emoji natively: one strike of 109 pixels per em)
// at 15 pixels per em: an RGBA glyph about as large as the em, premultiplied, in colour.
TEST_F(FontRasterizerTest, ColourEmojiIsDrawnAtTheSizeAskedFor) {
  auto emoji = rasterizer->rasterize(GlyphKey{U'\U0001F44D', regular, kSize});
#if defined(_WIN32)
  if (!emoji.ok() || emoji->buffer.format != GlyphPixels::Format::Rgba) {
    GTEST_SKIP() << "no colour font draws U+1F44D (Wine's DirectWrite lists no colour emoji font)";
  }
#endif
  ASSERT_TRUE(emoji.ok()) << emoji.error().message;
  ASSERT_EQ(emoji->buffer.format, GlyphPixels::Format::Rgba);
  ASSERT_EQ(emoji->buffer.bytes.size(), static_cast<std::size_t>(emoji->width * emoji->height * 4));
  EXPECT_GE(emoji->height, 12);
  EXPECT_LE(emoji->height, 20);
  EXPECT_GE(emoji->width, 12);
  EXPECT_LE(emoji->width, 22);
  EXPECT_GE(emoji->top, 10);
  EXPECT_LE(emoji->top, 17);
  EXPECT_GE(emoji->advance[0], 15);
  EXPECT_LE(emoji->advance[0], 22);
  int coloured = 0;
  for (std::size_t i = 0; i < emoji->buffer.bytes.size(); i += 4) {
    const std::uint8_t* p = &emoji->buffer.bytes[i];
    ASSERT_LE(std::max({p[0], p[1], p[2]}), p[3]) << "pixel " << i / 4 << " is not premultiplied";
    if (p[3] > 200 && p[0] > 150 && p[2] < 100) ++coloured;  // the yellow hand
  }
  EXPECT_GT(coloured, emoji->width * emoji->height / 5);
}

TEST_F(FontRasterizerTest, MissingCharacterCarriesThePlaceholder) {
  auto missing = rasterizer->rasterize(GlyphKey{U'\U0010FFFD', regular, kSize});
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().kind, RasterizerError::Kind::MissingGlyph);
  EXPECT_FALSE(missing.error().message.empty());
  const GlyphBitmap& placeholder = missing.error().placeholder;
  EXPECT_EQ(placeholder.buffer.bytes.size(), static_cast<std::size_t>(placeholder.width * placeholder.height * 3));
  // Character 0 asks for the same image directly.
  const GlyphBitmap zero = glyph(0, regular);
  EXPECT_EQ(zero.width, placeholder.width);
  EXPECT_EQ(zero.height, placeholder.height);
}

TEST_F(FontRasterizerTest, StylesAndFamilies) {
  auto bold = rasterizer->load_face(FaceDescription{family, FontStyleAxes{FontSlant::Normal, FontWeight::Bold}}, kSize);
  ASSERT_TRUE(bold.ok()) << bold.error().message;
  EXPECT_EQ(*rasterizer->load_face(FaceDescription{family, FontStyleAxes{}}, kSize), regular);

  auto absent = rasterizer->load_face(FaceDescription{"No Such Family 7Q", FontStyleAxes{}}, kSize);
  ASSERT_FALSE(absent.ok());
  EXPECT_EQ(absent.error().kind, RasterizerError::Kind::FaceNotFound);
  EXPECT_EQ(absent.error().message, "Font family \"No Such Family 7Q\" is not installed");

  auto no_style = rasterizer->load_face(FaceDescription{family, std::string("Wobbly Style")}, kSize);
  EXPECT_FALSE(no_style.ok());

  // The built-in configuration asks for "Regular"; DejaVu names that face "Book".
  for (const char* plain : {"Regular", "regular", "Book"}) {
    auto named = rasterizer->load_face(FaceDescription{family, std::string(plain)}, kSize);
    ASSERT_TRUE(named.ok()) << plain << ": " << named.error().message;
    EXPECT_EQ(*named, regular) << plain;
  }

  auto unknown = rasterizer->rasterize(GlyphKey{U'A', 9999, kSize});
  ASSERT_FALSE(unknown.ok());
  EXPECT_EQ(unknown.error().kind, RasterizerError::Kind::UnknownFace);
}

// Which families a system without the default family would fall back to (printed for the log of
// a Windows prefix).
TEST_F(FontRasterizerTest, OffersInstalledMonospaceFallbacks) {
  const std::vector<std::string> fallbacks = rasterizer->fallback_families();
  ASSERT_FALSE(fallbacks.empty());
  for (const std::string& fallback : fallbacks) {
    std::printf("fallback family \"%s\"\n", fallback.c_str());
    EXPECT_TRUE(rasterizer->load_face(FaceDescription{fallback, FontStyleAxes{}}, kSize).ok()) << fallback;
  }
  const bool has_default = rasterizer->load_face(FaceDescription{"Consolas", FontStyleAxes{}}, kSize).ok();
  std::printf("default family \"Consolas\" %s\n", has_default ? "installed" : "not installed");
}

#if !defined(_WIN32)
// Consolas, the Windows default family, is not installed on the native test machines: each style of
// it loads fontconfig's "monospace" face of that style, with nothing logged. Another missing family
// is still an error (StylesAndFamilies).
TEST_F(FontRasterizerTest, DefaultFamilyLoadsTheSystemMonospaceFace) {
  const std::variant<FontStyleAxes, std::string> styles[] = {
      FontStyleAxes{},
      FontStyleAxes{FontSlant::Normal, FontWeight::Bold},
      FontStyleAxes{FontSlant::Italic, FontWeight::Normal},
      FontStyleAxes{FontSlant::Italic, FontWeight::Bold},
      std::string("Regular"),  // the built-in configuration's style
      std::string("Bold"),
  };
  log::ScopedCapture capture(log::Level::Debug);
  std::vector<FaceKey> monospace_faces;
  for (const auto& style : styles) {
    auto monospace = rasterizer->load_face(FaceDescription{"monospace", style}, kSize);
    ASSERT_TRUE(monospace.ok()) << monospace.error().message;
    monospace_faces.push_back(*monospace);
    for (const char* name : {"Consolas", "consolas"}) {
      auto face = rasterizer->load_face(FaceDescription{name, style}, kSize);
      ASSERT_TRUE(face.ok()) << name << ": " << face.error().message;
      EXPECT_EQ(*face, *monospace) << name << " in style " << monospace_faces.size();
    }
  }
  EXPECT_TRUE(capture.sink().records().empty());
  // Regular and bold are faces of their own (the system's monospace family may have no italic one),
  // so the comparisons above see the style asked for.
  EXPECT_NE(monospace_faces[0], monospace_faces[1]);

  auto no_style = rasterizer->load_face(FaceDescription{"Consolas", std::string("Wobbly Style")}, kSize);
  ASSERT_FALSE(no_style.ok());
  EXPECT_EQ(no_style.error().message, "Font family \"Consolas\" has no style \"Wobbly Style\"");
}
#endif

TEST_F(FontRasterizerTest, SpaceIsAnEmptyBitmapWithAnAdvance) {
  const GlyphBitmap space = glyph(U' ', regular);
  EXPECT_TRUE(!has_ink(space));
  EXPECT_GE(space.advance[0], 7);
}

}  // namespace
}  // namespace vozizu::platform
