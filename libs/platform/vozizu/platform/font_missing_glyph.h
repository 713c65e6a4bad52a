#pragma once
// The answer of both rasterizers for a character that no installed font has.

#include "vozizu/base/result.h"
#include "vozizu/platform/font_rasterizer.h"

namespace vozizu::platform {

// A MissingGlyph error for `character` carrying `placeholder`, the requested face's missing-glyph
// image (glyph index 0, drawn as character 0); when that image could not be drawn, its error.
RasterizerError missing_glyph(char32_t character, Result<GlyphBitmap, RasterizerError> placeholder);

}  // namespace vozizu::platform
