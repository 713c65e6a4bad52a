#pragma once
// Colour glyphs through DirectWrite: a glyph that its font draws in colour layers (COLR/CPAL, as the
// system's emoji font does) becomes one premultiplied RGBA bitmap, each layer rasterized like a
// monochrome glyph and painted in its colour.

#include <windows.h>

#include <dwrite_2.h>

#include <optional>

#include "vozizu/base/result.h"
#include "vozizu/platform/font_rasterizer.h"

namespace vozizu::platform {

// The colour version of the one-glyph `run`, when its font has one and the system can translate it
// (IDWriteFactory2); nothing otherwise, and the glyph is drawn as a monochrome glyph.
std::optional<Result<GlyphBitmap, RasterizerError>> rasterize_color_glyph(IDWriteFactory* factory,
                                                                          const DWRITE_GLYPH_RUN& run,
                                                                          char32_t character);

// The layers `layers` yields, in order, each painted in its colour over the ones before. A layer in
// the text colour (palette index 0xFFFF) is painted white: a glyph bitmap has no text colour.
Result<GlyphBitmap, RasterizerError> paint_color_layers(IDWriteFactory* factory, IDWriteColorGlyphRunEnumerator* layers,
                                                        char32_t character);

}  // namespace vozizu::platform
