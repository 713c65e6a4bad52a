#pragma once
// Where the glyph cache puts the bitmaps it loads: a text renderer's list of atlases.
//
// `AtlasList` is the text renderer's atlas state: never empty, with the index of the atlas that takes
// new glyphs. `LoadGlyph` is the view the glyph cache works through; `AtlasLoader` binds a list to
// the renderer's record of the texture bound to GL_TEXTURE_2D for the duration of a frame or reset.

#include <cstddef>
#include <vector>

#include "vozizu/platform/gl_api.h"
#include "vozizu/renderer/builtin/glyph_bitmap.h"
#include "vozizu/renderer/glyphs/atlas.h"
#include "vozizu/renderer/glyphs/glyph.h"

namespace vozizu::renderer {

class LoadGlyph {
 public:
  virtual ~LoadGlyph() = default;
  // Places a bitmap in the current atlas or a later one; never fails (a bitmap that cannot fit any
  // atlas gives the empty glyph).
  virtual Glyph load_glyph(const GlyphBitmap& bitmap) = 0;
  // Rewinds every atlas; loading starts again in the first.
  virtual void clear() = 0;
};

class AtlasList {
 public:
  // Creates the first atlas (kAtlasSize).
  AtlasList(const gl::GlFunctions& gl, bool is_gles_context);

  // Inserts into the current atlas; when it is full moves on to the next atlas, creating one after
  // the last. `active_tex` becomes 0 whenever a texture was bound.
  Glyph load_glyph(const GlyphBitmap& bitmap, gl::GLuint& active_tex);
  void clear();

  const std::vector<Atlas>& atlases() const { return atlases_; }
  std::size_t current_atlas() const { return current_atlas_; }

 private:
  const gl::GlFunctions* gl_;
  std::vector<Atlas> atlases_;
  std::size_t current_atlas_ = 0;
};

class AtlasLoader final : public LoadGlyph {
 public:
  AtlasLoader(AtlasList& atlases, gl::GLuint& active_tex) : atlases_(atlases), active_tex_(active_tex) {}
  Glyph load_glyph(const GlyphBitmap& bitmap) override { return atlases_.load_glyph(bitmap, active_tex_); }
  void clear() override { atlases_.clear(); }

 private:
  AtlasList& atlases_;
  gl::GLuint& active_tex_;
};

}  // namespace vozizu::renderer
