#pragma once
// The built-in glyph painter: box-drawing lines (U+2500-U+257F), block elements (U+2580-U+259F),
// block sextants (U+1FB00-U+1FB3B), the eighth blocks U+1FB82-U+1FB8B and the powerline separators
// U+E0B0-U+E0B3, painted at exactly the cell size so that neighbouring cells join without gaps.
//
// Pure and stateless; safe to call from any thread.

#include <optional>
#include <vector>

#include "vozizu/renderer/builtin/font_metrics.h"
#include "vozizu/renderer/builtin/glyph_bitmap.h"

namespace vozizu::renderer::builtin_font {

// The glyph of `character` painted for a cell of trunc(average_advance) + font_offset.x by
// trunc(line_height) + font_offset.y pixels, as an RGB coverage bitmap (all three bytes of a pixel
// equal). Absent for characters this painter does not draw, for powerline separators in cells too
// narrow or empty for them, and for cells too large to be a glyph (see kMaxCellExtent).
std::optional<GlyphBitmap> render_glyph(char32_t character, const FontMetrics& metrics, PixelOffset font_offset,
                                        PixelOffset glyph_offset);

// Whether render_glyph paints `character` at all (for some cell size).
bool is_builtin_glyph(char32_t character);

// Every character render_glyph paints, range by range as listed above (for contact sheets and
// benchmarks).
std::vector<char32_t> builtin_characters();

// Cells wider or taller than this give no glyph: such a bitmap could not be placed in an atlas, and
// a metric that saturated (an infinite advance) must not turn into a huge allocation.
inline constexpr int kMaxCellExtent = 8192;

}  // namespace vozizu::renderer::builtin_font
