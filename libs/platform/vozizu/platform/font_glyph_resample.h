#pragma once
// Resampling of glyph bitmaps: a colour strike drawn at another size than the font's, a colour glyph
// fitted into its cells.
//
// Every destination pixel is the area-weighted mean of the source pixels its footprint covers (a box
// filter), which keeps thin features and the overall ink of a glyph when it shrinks by any factor,
// and repeats pixels when it grows. Colour bitmaps are premultiplied, so averaging their channels
// is exact at transparent edges.

#include <cstdint>

#include "vozizu/platform/font_glyph_bitmap.h"

namespace vozizu::platform {

// `bitmap` with its pixels resampled to `width` x `height` (each at least 1 when the bitmap has
// pixels); every other field is copied unchanged. An empty bitmap is returned as it is.
GlyphBitmap resample_glyph(const GlyphBitmap& bitmap, std::int32_t width, std::int32_t height);

// `bitmap` drawn `factor` times as large: pixels resampled to the rounded sizes, and the placement
// (left, top, advance) scaled with it.
GlyphBitmap scale_glyph(const GlyphBitmap& bitmap, double factor);

}  // namespace vozizu::platform
