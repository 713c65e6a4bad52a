// Colour glyphs from DirectWrite colour layers. Wine lists no colour font (its DirectWrite skips
// fonts of bitmap strikes only, such as Noto Color Emoji, and the system has no font with colour
// layer tables), so the layers come from a made-up colour glyph run: glyphs of an installed
// monochrome face in given colours, rasterized by DirectWrite and painted into one bitmap.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "win32/com_ptr.h"
#include "win32/font_dwrite_color.h"

namespace vozizu::platform {
namespace {

// Yields the given runs in order; lives on the stack (reference counts are not acted on).
class FakeColorRuns final : public IDWriteColorGlyphRunEnumerator {
 public:
  explicit FakeColorRuns(std::vector<DWRITE_COLOR_GLYPH_RUN> runs, bool fails = false)
      : runs_(std::move(runs)), fails_(fails) {}
  virtual ~FakeColorRuns() = default;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (iid == __uuidof(IUnknown) || iid == __uuidof(IDWriteColorGlyphRunEnumerator)) {
      *out = this;
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE MoveNext(BOOL* more) override {
    if (fails_) return E_FAIL;
    *more = next_ < runs_.size() ? TRUE : FALSE;
    current_ = next_++;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetCurrentRun(const DWRITE_COLOR_GLYPH_RUN** run) override {
    *run = current_ < runs_.size() ? &runs_[current_] : nullptr;
    return *run != nullptr ? S_OK : E_UNEXPECTED;
  }

 private:
  std::vector<DWRITE_COLOR_GLYPH_RUN> runs_;
  bool fails_;
  std::size_t next_ = 0;
  std::size_t current_ = 0;
};

class DirectWriteColorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(DWriteCreateFactory(DWRITE_FACTORY_TYPE_SHARED, __uuidof(IDWriteFactory),
                                              reinterpret_cast<IUnknown**>(factory.out()))));
    ComPtr<IDWriteFontCollection> fonts;
    ASSERT_TRUE(SUCCEEDED(factory->GetSystemFontCollection(fonts.out(), FALSE)));
    for (const wchar_t* name : {L"DejaVu Sans Mono", L"Liberation Mono", L"Courier New", L"Tahoma"}) {
      UINT32 index = 0;
      BOOL exists = FALSE;
      if (FAILED(fonts->FindFamilyName(name, &index, &exists)) || !exists) continue;
      ComPtr<IDWriteFontFamily> family;
      ComPtr<IDWriteFont> font;
      if (SUCCEEDED(fonts->GetFontFamily(index, family.out())) &&
          SUCCEEDED(family->GetFirstMatchingFont(DWRITE_FONT_WEIGHT_NORMAL, DWRITE_FONT_STRETCH_NORMAL,
                                                 DWRITE_FONT_STYLE_NORMAL, font.out())) &&
          SUCCEEDED(font->CreateFontFace(face.out()))) {
        break;
      }
    }
    ASSERT_TRUE(face) << "no font to draw the layers with";
  }

  // A layer drawing `character` at 15 pixels per em from (x, 0) in `color`.
  DWRITE_COLOR_GLYPH_RUN layer(char32_t character, float x, std::array<float, 4> color, UINT16 palette = 0) {
    const UINT32 code_point = character;
    UINT16& glyph = glyphs_.emplace_back();
    EXPECT_TRUE(SUCCEEDED(face->GetGlyphIndices(&code_point, 1, &glyph)));
    DWRITE_COLOR_GLYPH_RUN run{};
    run.glyphRun.fontFace = face.get();
    run.glyphRun.fontEmSize = 15.0F;
    run.glyphRun.glyphCount = 1;
    run.glyphRun.glyphIndices = &glyph;
    run.glyphRun.glyphAdvances = &advance_;
    run.glyphRun.glyphOffsets = &offset_;
    run.baselineOriginX = x;
    run.runColor.r = color[0];
    run.runColor.g = color[1];
    run.runColor.b = color[2];
    run.runColor.a = color[3];
    run.paletteIndex = palette;
    return run;
  }

  ComPtr<IDWriteFactory> factory;
  ComPtr<IDWriteFontFace> face;

 private:
  std::deque<UINT16> glyphs_;
  FLOAT advance_ = 9.0F;
  DWRITE_GLYPH_OFFSET offset_{};
};

struct Rgba {
  int r, g, b, a;
};

Rgba pixel_at(const GlyphBitmap& bitmap, int x, int y) {
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(bitmap.width) + x) * 4;
  const auto& bytes = bitmap.buffer.bytes;
  return {bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]};
}

TEST_F(DirectWriteColorTest, LayersArePaintedInTheirColoursIntoOnePremultipliedBitmap) {
  // A red block, a half-transparent blue block over its right half, and a layer in the text colour
  // drawn two cells to the right.
  std::vector<DWRITE_COLOR_GLYPH_RUN> runs;
  runs.reserve(3);  // the runs point at glyph indices kept by the fixture
  runs.push_back(layer(U'\u2588', 0.0F, {1.0F, 0.0F, 0.0F, 1.0F}));
  runs.push_back(layer(U'\u2588', 4.0F, {0.0F, 0.0F, 1.0F, 0.5F}));
  runs.push_back(layer(U'\u2588', 18.0F, {0.0F, 0.0F, 0.0F, 1.0F}, 0xFFFF));
  FakeColorRuns layers(runs);
  auto painted = paint_color_layers(factory.get(), &layers, U'\U0001F600');
  ASSERT_TRUE(painted.ok()) << painted.error().message;
  const GlyphBitmap& bitmap = painted.value();
  EXPECT_EQ(bitmap.character, U'\U0001F600');
  ASSERT_EQ(bitmap.buffer.format, GlyphPixels::Format::Rgba);
  ASSERT_EQ(bitmap.buffer.bytes.size(), static_cast<std::size_t>(bitmap.width * bitmap.height * 4));
  // Both blocks, 18 pixels apart, stand on the baseline and reach well above it.
  EXPECT_GE(bitmap.width, 18 + 7);
  EXPECT_LE(bitmap.width, 18 + 12);
  EXPECT_GE(bitmap.top, 10);
  EXPECT_LE(bitmap.left, 1);

  int red = 0, blended = 0, white = 0;
  for (int y = 0; y < bitmap.height; ++y) {
    for (int x = 0; x < bitmap.width; ++x) {
      const Rgba p = pixel_at(bitmap, x, y);
      ASSERT_LE(std::max({p.r, p.g, p.b}), p.a) << x << "," << y;  // premultiplied
      if (p.a != 255) continue;
      if (p.r == 255 && p.g == 0 && p.b == 0) ++red;
      if (p.r >= 120 && p.r <= 135 && p.g == 0 && p.b >= 120 && p.b <= 135) ++blended;
      if (p.r == 255 && p.g == 255 && p.b == 255) ++white;
    }
  }
  EXPECT_GT(red, 40);      // the block
  EXPECT_GT(blended, 40);  // the blue block at half over the red one
  EXPECT_GT(white, 40);    // the text-colour layer, painted white
}

TEST_F(DirectWriteColorTest, ALayerThatCannotBeReadIsAnError) {
  FakeColorRuns layers({}, true);
  auto painted = paint_color_layers(factory.get(), &layers, U'x');
  ASSERT_FALSE(painted.ok());
  EXPECT_EQ(painted.error().kind, RasterizerError::Kind::Failed);
  EXPECT_EQ(painted.error().message, "Cannot read the colour layers (HRESULT 0x80004005)");
}

TEST_F(DirectWriteColorTest, AMonochromeGlyphHasNoColourVersion) {
  DWRITE_COLOR_GLYPH_RUN run = layer(U'A', 0.0F, {1.0F, 1.0F, 1.0F, 1.0F});
  EXPECT_FALSE(rasterize_color_glyph(factory.get(), run.glyphRun, U'A').has_value());
}

}  // namespace
}  // namespace vozizu::platform
