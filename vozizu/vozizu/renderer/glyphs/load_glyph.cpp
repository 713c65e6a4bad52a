#include "vozizu/renderer/glyphs/load_glyph.h"

namespace vozizu::renderer {

AtlasList::AtlasList(const gl::GlFunctions& gl, bool is_gles_context) : gl_(&gl) {
  atlases_.emplace_back(gl, kAtlasSize, is_gles_context);
}

Glyph AtlasList::load_glyph(const GlyphBitmap& bitmap, gl::GLuint& active_tex) {
  // Terminates: a bitmap that is not too large fits an empty atlas, and every Full moves on to a
  // later atlas; the first atlas created here is empty.
  for (;;) {
    Atlas& atlas = atlases_[current_atlas_];
    auto inserted = atlas.insert(bitmap, active_tex);
    if (inserted.ok()) return inserted.value();
    if (inserted.error() == AtlasInsertError::GlyphTooLarge) return empty_glyph(atlas.id());

    const bool is_gles_context = atlas.is_gles_context();
    ++current_atlas_;
    if (current_atlas_ == atlases_.size()) {
      atlases_.emplace_back(*gl_, kAtlasSize, is_gles_context);
      active_tex = 0;
    }
  }
}

void AtlasList::clear() {
  for (Atlas& atlas : atlases_) atlas.clear();
  current_atlas_ = 0;
}

}  // namespace vozizu::renderer
