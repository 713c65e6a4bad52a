/*
 * A test glyph source that packs bitmaps into square RGBA textures, row by row. Bitmaps come from
 * add or, failing that, from the builtin font painter. glyph caches the result per character, so
 * each character is placed at most once, whatever face or show_missing is asked for. place fills
 * the current texture left to right, starts a new row when the width runs out and a new texture
 * when the height does. The destructor deletes every texture it made.
 */
#include "vozizu/renderer/draw/testing/atlas_glyphs.h"

#include <cmath>

#include "vozizu/renderer/builtin/builtin_font.h"

namespace vozizu::renderer::testing {

AtlasGlyphs::AtlasGlyphs(const gl::GlFunctions& gl, int texture_size, const FontMetrics& metrics)
    : gl_(gl), size_(texture_size), metrics_(metrics) {
  new_texture();
}

AtlasGlyphs::~AtlasGlyphs() {
  for (gl::GLuint texture : textures_) gl_.glDeleteTextures(1, &texture);
}

void AtlasGlyphs::new_texture() {
  gl::GLuint texture = 0;
  gl_.glGenTextures(1, &texture);
  gl_.glBindTexture(gl::GL_TEXTURE_2D, texture);
  // The zero-filled upload gives the texture defined, transparent contents before any glyph is
  // placed.
  const std::vector<std::uint8_t> zeros(static_cast<std::size_t>(size_) * size_ * 4, 0);
  gl_.glTexImage2D(gl::GL_TEXTURE_2D, 0, static_cast<gl::GLint>(gl::GL_RGBA), size_, size_, 0, gl::GL_RGBA,
                   gl::GL_UNSIGNED_BYTE, zeros.data());
  for (gl::GLenum parameter : {gl::GL_TEXTURE_MIN_FILTER, gl::GL_TEXTURE_MAG_FILTER}) {
    gl_.glTexParameteri(gl::GL_TEXTURE_2D, parameter, static_cast<gl::GLint>(gl::GL_LINEAR));
  }
  for (gl::GLenum parameter : {gl::GL_TEXTURE_WRAP_S, gl::GL_TEXTURE_WRAP_T}) {
    gl_.glTexParameteri(gl::GL_TEXTURE_2D, parameter, static_cast<gl::GLint>(gl::GL_CLAMP_TO_EDGE));
  }
  textures_.push_back(texture);
  // Packing in a fresh texture restarts at its origin corner.
  row_x_ = row_y_ = row_height_ = 0;
}

void AtlasGlyphs::add(char32_t character, GlyphBitmap bitmap) { bitmaps_[character] = std::move(bitmap); }

const GlyphBitmap* AtlasGlyphs::bitmap(char32_t character) {
  auto found = bitmaps_.find(character);
  if (found != bitmaps_.end()) return &found->second;
  auto painted = builtin_font::render_glyph(character, metrics_, {}, {});
  if (!painted) return nullptr;
  // The painter counts from the baseline; cells count from their bottom edge.
  painted->top -= static_cast<std::int32_t>(std::trunc(metrics_.descent));
  return &(bitmaps_[character] = std::move(*painted));
}

Glyph AtlasGlyphs::glyph(char32_t character, terminal::CellFlags, bool, BoundTexture& bound) {
  auto found = placed_.find(character);
  if (found != placed_.end()) return found->second;
  const GlyphBitmap* source = bitmap(character);
  Glyph placed;
  // A missing or empty bitmap gives a zero-sized glyph on the current texture. It is cached like
  // any other glyph and nothing is uploaded.
  if (source == nullptr || source->width == 0 || source->height == 0) {
    placed.tex_id = textures_.back();
  } else {
    placed = place(*source, bound);
  }
  placed_[character] = placed;
  return placed;
}

Glyph AtlasGlyphs::place(const GlyphBitmap& bitmap, BoundTexture& bound) {
  // With size 64, row_x_ 60 and an 8-wide bitmap, 68 > 64, so packing moves to a new row past the
  // tallest glyph of the current one.
  if (row_x_ + bitmap.width > size_) {
    row_y_ += row_height_;
    row_x_ = row_height_ = 0;
  }
  // Glyphs placed earlier keep the id of the texture they were uploaded to.
  if (row_y_ + bitmap.height > size_) new_texture();

  std::vector<std::uint8_t> rgba;
  const bool colored = bitmap.buffer.format == GlyphPixels::Format::Rgba;
  const std::size_t pixels = static_cast<std::size_t>(bitmap.width) * bitmap.height;
  rgba.reserve(pixels * 4);
  // Colour bitmaps copy four bytes per pixel; other bitmaps supply three coverage bytes per pixel
  // and get an opaque alpha.
  for (std::size_t i = 0; i < pixels; ++i) {
    if (colored) {
      rgba.insert(rgba.end(), bitmap.buffer.bytes.begin() + static_cast<std::ptrdiff_t>(i * 4),
                  bitmap.buffer.bytes.begin() + static_cast<std::ptrdiff_t>(i * 4 + 4));
    } else {
      const std::uint8_t* p = bitmap.buffer.bytes.data() + i * 3;
      rgba.insert(rgba.end(), {p[0], p[1], p[2], 255});
    }
  }
  gl_.glBindTexture(gl::GL_TEXTURE_2D, textures_.back());
  // Binding here replaces the renderer's GL_TEXTURE_2D binding, so its remembered texture must be
  // cleared.
  bound.forget();
  gl_.glPixelStorei(gl::GL_UNPACK_ALIGNMENT, 1);
  gl_.glTexSubImage2D(gl::GL_TEXTURE_2D, 0, row_x_, row_y_, bitmap.width, bitmap.height, gl::GL_RGBA,
                      gl::GL_UNSIGNED_BYTE, rgba.data());

  Glyph glyph;
  glyph.tex_id = textures_.back();
  glyph.multicolor = colored;
  glyph.top = static_cast<std::int16_t>(bitmap.top);
  glyph.left = static_cast<std::int16_t>(bitmap.left);
  glyph.width = static_cast<std::int16_t>(bitmap.width);
  glyph.height = static_cast<std::int16_t>(bitmap.height);
  // Texture coordinates are fractions of the square texture: x 16 in a 64-pixel texture gives
  // uv_left 0.25.
  const auto size = static_cast<float>(size_);
  glyph.uv_left = static_cast<float>(row_x_) / size;
  glyph.uv_bot = static_cast<float>(row_y_) / size;
  glyph.uv_width = static_cast<float>(bitmap.width) / size;
  glyph.uv_height = static_cast<float>(bitmap.height) / size;
  // The row height tracks the tallest glyph placed in the current row.
  row_x_ += bitmap.width;
  row_height_ = std::max(row_height_, bitmap.height);
  return glyph;
}

}  // namespace vozizu::renderer::testing
