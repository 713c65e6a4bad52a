/*
 * Turns a glyph that its font draws in colour layers into one bitmap. rasterize_color_glyph asks
 * DirectWrite, through IDWriteFactory2, to split the one-glyph run into coloured layer runs.
 * paint_color_layers walks those runs in order, and rasterize_layer renders each one as ClearType
 * coverage averaged to one byte per pixel, with its colour attached. The layers then go, in
 * enumeration order, to compose_color_layers. Any layer that cannot be read or rendered fails the
 * whole glyph.
 */
#include "win32/font_dwrite_color.h"

#include <cstdint>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "vozizu/platform/font_color_layers.h"
#include "win32/com_ptr.h"
#include "win32/hresult_text.h"

namespace vozizu::platform {
namespace {

// The palette index of a layer drawn in the text colour.
constexpr UINT16 kTextColorPalette = 0xFFFF;

RasterizerError failure(std::string message) {
  return RasterizerError{RasterizerError::Kind::Failed, std::move(message), {}};
}

// One layer's coverage: the ClearType texture's three values per pixel, averaged.
Result<ColorLayer, RasterizerError> rasterize_layer(IDWriteFactory* factory, const DWRITE_COLOR_GLYPH_RUN& run) {
  ColorLayer layer;
  // Text-colour layers become opaque white; the others keep the colour that DirectWrite resolved
  // from the palette.
  if (run.paletteIndex == kTextColorPalette) {
    layer.color = {1.0F, 1.0F, 1.0F, 1.0F};
  } else {
    layer.color = {run.runColor.r, run.runColor.g, run.runColor.b, run.runColor.a};
  }
  ComPtr<IDWriteGlyphRunAnalysis> analysis;
  // The layer's own baseline origin is passed, so its bounds share the pixel grid of the
  // monochrome glyph, which is drawn with its origin at (0,0).
  HRESULT result = factory->CreateGlyphRunAnalysis(&run.glyphRun, 1.0F, nullptr, DWRITE_RENDERING_MODE_NATURAL,
                                                   DWRITE_MEASURING_MODE_NATURAL, run.baselineOriginX,
                                                   run.baselineOriginY, analysis.out());
  if (FAILED(result)) return failure(fmt::format("Cannot analyse a colour layer ({})", hresult_text(result)));
  RECT bounds{};
  result = analysis->GetAlphaTextureBounds(DWRITE_TEXTURE_CLEARTYPE_3x1, &bounds);
  // An empty layer keeps zero size and no coverage and is still returned; only a failed
  // measurement or render is an error.
  if (SUCCEEDED(result) && bounds.right > bounds.left && bounds.bottom > bounds.top) {
    layer.x = bounds.left;
    layer.y = bounds.top;
    layer.width = bounds.right - bounds.left;
    layer.height = bounds.bottom - bounds.top;
    std::vector<std::uint8_t> texture(static_cast<std::size_t>(layer.width) * static_cast<std::size_t>(layer.height) *
                                      3);
    result = analysis->CreateAlphaTexture(DWRITE_TEXTURE_CLEARTYPE_3x1, &bounds, texture.data(),
                                          static_cast<UINT32>(texture.size()));
    layer.coverage.reserve(texture.size() / 3);
    for (std::size_t i = 0; i < texture.size(); i += 3) {
      // Adding 1 before dividing by 3 rounds to nearest: values 0,0,1 give 0 and values 0,1,1 give
      // 1.
      layer.coverage.push_back(static_cast<std::uint8_t>((texture[i] + texture[i + 1] + texture[i + 2] + 1) / 3));
    }
  }
  if (FAILED(result)) return failure(fmt::format("Cannot render a colour layer ({})", hresult_text(result)));
  return layer;
}

}  // namespace

Result<GlyphBitmap, RasterizerError> paint_color_layers(IDWriteFactory* factory, IDWriteColorGlyphRunEnumerator* layers,
                                                        char32_t character) {
  std::vector<ColorLayer> painted;
  for (;;) {
    BOOL more = FALSE;
    if (const HRESULT result = layers->MoveNext(&more); FAILED(result)) {
      return failure(fmt::format("Cannot read the colour layers ({})", hresult_text(result)));
    }
    if (!more) break;
    const DWRITE_COLOR_GLYPH_RUN* run = nullptr;
    // A missing run fails the same way as a failed call.
    if (const HRESULT result = layers->GetCurrentRun(&run); FAILED(result) || run == nullptr) {
      return failure(fmt::format("Cannot read a colour layer ({})", hresult_text(result)));
    }
    auto layer = rasterize_layer(factory, *run);
    if (!layer) return layer.error();
    painted.push_back(std::move(layer.value()));
  }
  return compose_color_layers(character, painted);
}

std::optional<Result<GlyphBitmap, RasterizerError>> rasterize_color_glyph(IDWriteFactory* factory,
                                                                          const DWRITE_GLYPH_RUN& run,
                                                                          char32_t character) {
  ComPtr<IDWriteFactory2> factory2;
  // Without IDWriteFactory2 there is no colour path at all.
  if (FAILED(factory->QueryInterface(__uuidof(IDWriteFactory2), reinterpret_cast<void**>(factory2.out())))) {
    return std::nullopt;
  }
  ComPtr<IDWriteColorGlyphRunEnumerator> layers;
  // DWRITE_E_NOCOLOR for a glyph without colour layers.
  const HRESULT result = factory2->TranslateColorGlyphRun(0.0F, 0.0F, &run, nullptr, DWRITE_MEASURING_MODE_NATURAL,
                                                          nullptr, 0, layers.out());
  // Origin (0,0) and palette 0 are passed. Any failure, including the no-colour code, returns
  // nothing, so the caller draws the monochrome glyph.
  if (FAILED(result) || !layers) return std::nullopt;
  return paint_color_layers(factory, layers.get(), character);
}

}  // namespace vozizu::platform
