#pragma once
// A glyph image before it is placed in a texture atlas (the rasterizer's record, shared by the
// built-in glyph painter).

#include "vozizu/platform/font_glyph_bitmap.h"

namespace vozizu::renderer {

using GlyphPixels = platform::GlyphPixels;
using GlyphBitmap = platform::GlyphBitmap;

}  // namespace vozizu::renderer
