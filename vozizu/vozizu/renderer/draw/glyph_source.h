#pragma once
// Where the text renderers take their glyphs from: the glyph cache in the program (which rasterizes
// and places missing glyphs in the atlases), a fixed table in tests.

#include "vozizu/platform/gl_api.h"
#include "vozizu/renderer/glyphs/glyph.h"
#include "vozizu/terminal/term/cell_flags.h"

namespace vozizu::renderer {

// The texture a text renderer believes bound to GL_TEXTURE_2D, so that it can skip binding the same
// texture again. Whatever binds another texture (an atlas upload) must call `forget`.
struct BoundTexture {
  gl::GLuint id = 0;
  void forget() { id = 0; }
};

class GlyphSource {
 public:
  virtual ~GlyphSource() = default;
  // The glyph of `character` in the face that `face` selects (its BOLD and ITALIC bits). Without
  // `show_missing` a character the font lacks gives an empty glyph instead of the missing-glyph
  // image. A source that uploads into a texture calls `bound.forget()`.
  virtual Glyph glyph(char32_t character, terminal::CellFlags face, bool show_missing, BoundTexture& bound) = 0;
};

}  // namespace vozizu::renderer
