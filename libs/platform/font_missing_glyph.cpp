/*
 * Builds a MissingGlyph error that carries the placeholder bitmap and names the code point in hex,
 * padded to at least four digits (U+00E9). If the placeholder itself failed, its error is returned
 * instead.
 */
#include "vozizu/platform/font_missing_glyph.h"

#include <utility>

#include <fmt/format.h>

namespace vozizu::platform {

RasterizerError missing_glyph(char32_t character, Result<GlyphBitmap, RasterizerError> placeholder) {
  if (!placeholder) return placeholder.error();
  return RasterizerError{RasterizerError::Kind::MissingGlyph,
                         fmt::format("No font has a glyph for U+{:04X}", static_cast<std::uint32_t>(character)),
                         std::move(placeholder).value()};
}

}  // namespace vozizu::platform
