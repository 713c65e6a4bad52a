#pragma once
// Test support: glyphs placed in small RGBA textures of their own, as an atlas would place them, from
// the built-in glyph painter or from bitmaps a test registers. Textures fill row by row; a full one
// is followed by a new one, so a small size spreads a scene over several textures.

#include <map>
#include <vector>

#include "vozizu/platform/gl_api.h"
#include "vozizu/renderer/builtin/font_metrics.h"
#include "vozizu/renderer/builtin/glyph_bitmap.h"
#include "vozizu/renderer/draw/glyph_source.h"

namespace vozizu::renderer::testing {

class AtlasGlyphs : public GlyphSource {
 public:
  AtlasGlyphs(const gl::GlFunctions& gl, int texture_size, const FontMetrics& metrics);
  ~AtlasGlyphs() override;

  // A bitmap for `character` whose `top` counts from the cell's bottom edge.
  void add(char32_t character, GlyphBitmap bitmap);

  Glyph glyph(char32_t character, terminal::CellFlags face, bool show_missing, BoundTexture& bound) override;

  // The bitmap a character was drawn from (top counted from the cell's bottom), if any.
  const GlyphBitmap* bitmap(char32_t character);
  std::size_t textures() const { return textures_.size(); }
  // The textures went with the context that made them (lost or replaced): the destructor leaves their
  // names alone, which in another context may name other textures.
  void forget_textures() { textures_.clear(); }

 private:
  Glyph place(const GlyphBitmap& bitmap, BoundTexture& bound);
  void new_texture();

  const gl::GlFunctions& gl_;
  int size_;
  FontMetrics metrics_;
  std::vector<gl::GLuint> textures_;
  int row_x_ = 0;
  int row_y_ = 0;
  int row_height_ = 0;
  std::map<char32_t, GlyphBitmap> bitmaps_;
  std::map<char32_t, Glyph> placed_;
};

}  // namespace vozizu::renderer::testing
