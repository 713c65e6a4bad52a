#pragma once
// Texture atlases: square RGBA textures of kAtlasSize texels into which glyph bitmaps are packed in
// rows, left to right, each row as tall as its tallest glyph.
//
// Packing only moves forward: along the current row, then to a new row below it; an atlas that has
// no room reports Full and the caller moves on to the next atlas. `clear` rewinds the packing (the
// texels stay and are overwritten by later glyphs).
//
// Invariants: 0 <= row_extent <= width; 0 <= row_baseline < height; rows never overlap; every glyph
// of a row starts at that row's row_baseline.
//
// All calls need the atlas's GL context current (the UI thread).

#include <cstdint>

#include "vozizu/base/result.h"
#include "vozizu/platform/gl_api.h"
#include "vozizu/renderer/builtin/glyph_bitmap.h"
#include "vozizu/renderer/glyphs/glyph.h"

namespace vozizu::renderer {

inline constexpr std::int32_t kAtlasSize = 1024;

enum class AtlasInsertError : std::uint8_t {
  Full,           // no room left in this atlas
  GlyphTooLarge,  // the bitmap can never fit an atlas
};

class Atlas {
 public:
  // Creates the texture (size x size texels, empty). `is_gles_context`: RGB bitmaps are expanded to
  // RGBA before upload (ES contexts cannot sample an RGB texture sub-image into an RGBA texture).
  Atlas(const gl::GlFunctions& gl, std::int32_t size, bool is_gles_context);
  ~Atlas();  // deletes the texture
  Atlas(Atlas&& other) noexcept;
  Atlas& operator=(Atlas&& other) noexcept;
  Atlas(const Atlas&) = delete;
  Atlas& operator=(const Atlas&) = delete;

  // Places one bitmap in this atlas and uploads it. Binds the texture and leaves GL_TEXTURE_2D
  // unbound, so `active_tex` (the texture the caller believes is bound) becomes 0.
  Result<Glyph, AtlasInsertError> insert(const GlyphBitmap& bitmap, gl::GLuint& active_tex);

  // Rewinds the packing state; the texels stay.
  void clear();

  gl::GLuint id() const { return id_; }
  std::int32_t width() const { return width_; }
  std::int32_t height() const { return height_; }
  bool is_gles_context() const { return is_gles_context_; }
  std::int32_t row_extent() const { return row_extent_; }
  std::int32_t row_baseline() const { return row_baseline_; }
  std::int32_t row_tallest() const { return row_tallest_; }

 private:
  bool room_in_row(const GlyphBitmap& bitmap) const;
  void upload(const GlyphBitmap& bitmap, std::int32_t x, std::int32_t y, bool& multicolor) const;

  const gl::GlFunctions* gl_;
  gl::GLuint id_ = 0;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::int32_t row_extent_ = 0;
  std::int32_t row_baseline_ = 0;
  std::int32_t row_tallest_ = 0;
  bool is_gles_context_ = false;
};

}  // namespace vozizu::renderer
