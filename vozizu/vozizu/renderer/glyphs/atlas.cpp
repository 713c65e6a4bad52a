/*
 * Packs glyph bitmaps into one GL texture per Atlas, row by row. insert rejects bitmaps that could
 * never fit, moves to a new row when the current one has no room, uploads through upload, and
 * returns the glyph's texture rectangle. The three row fields are the only packing state: clear
 * resets them, and moves carry them along with the texture name. A moved-from atlas keeps id 0, so
 * its destructor deletes nothing.
 */
#include "vozizu/renderer/glyphs/atlas.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace vozizu::renderer {

using namespace gl;

namespace {

// Only Rgba uses four bytes per pixel; every other format is read as three-byte RGB.
std::size_t bytes_per_pixel(GlyphPixels::Format format) { return format == GlyphPixels::Format::Rgba ? 4 : 3; }

// Whether the bitmap's buffer holds its width x height pixels (a shorter buffer would make the
// upload read past its end).
bool buffer_matches(const GlyphBitmap& bitmap) {
  // The sizes are widened before multiplying, so a 1024 x 1024 RGBA bitmap needs 4194304 bytes
  // with no int overflow. insert has already rejected negative sizes by this point.
  const auto pixels = static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height);
  return bitmap.buffer.bytes.size() >= pixels * bytes_per_pixel(bitmap.buffer.format);
}

// Each group of three bytes followed by an opaque alpha; a trailing partial group is dropped.
std::vector<std::uint8_t> expand_rgb_to_rgba(const std::vector<std::uint8_t>& rgb) {
  std::vector<std::uint8_t> rgba;
  rgba.reserve(rgb.size() / 3 * 4);
  for (std::size_t i = 0; i + 3 <= rgb.size(); i += 3) {
    rgba.insert(rgba.end(), {rgb[i], rgb[i + 1], rgb[i + 2], 255});
  }
  return rgba;
}

}  // namespace

Atlas::Atlas(const GlFunctions& gl, std::int32_t size, bool is_gles_context)
    : gl_(&gl), width_(size), height_(size), is_gles_context_(is_gles_context) {
  // Bitmap rows are tightly packed, so an alignment of 1 lets odd widths upload row by row. This
  // setting belongs to the context and stays set.
  gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl.glGenTextures(1, &id_);
  gl.glBindTexture(GL_TEXTURE_2D, id_);
  // Null data allocates the texels without uploading anything; their contents are undefined until
  // glyphs are written.
  gl.glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(GL_RGBA), size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl.glBindTexture(GL_TEXTURE_2D, 0);
}

Atlas::~Atlas() {
  if (id_ != 0) gl_->glDeleteTextures(1, &id_);
}

Atlas::Atlas(Atlas&& other) noexcept
    : gl_(other.gl_),
      id_(std::exchange(other.id_, 0)),
      width_(other.width_),
      height_(other.height_),
      row_extent_(other.row_extent_),
      row_baseline_(other.row_baseline_),
      row_tallest_(other.row_tallest_),
      is_gles_context_(other.is_gles_context_) {}

Atlas& Atlas::operator=(Atlas&& other) noexcept {
  if (this != &other) {
    // The old texture is freed before the other's is taken. Self-move is skipped, because it would
    // delete the texture being kept.
    if (id_ != 0) gl_->glDeleteTextures(1, &id_);
    gl_ = other.gl_;
    id_ = std::exchange(other.id_, 0);
    width_ = other.width_;
    height_ = other.height_;
    row_extent_ = other.row_extent_;
    row_baseline_ = other.row_baseline_;
    row_tallest_ = other.row_tallest_;
    is_gles_context_ = other.is_gles_context_;
  }
  return *this;
}

bool Atlas::room_in_row(const GlyphBitmap& bitmap) const {
  // The height test is strict. With height 1024 and baseline 1000, a 23-pixel bitmap fits but a
  // 24-pixel one does not.
  return row_extent_ + bitmap.width <= width_ && bitmap.height < height_ - row_baseline_;
}

Result<Glyph, AtlasInsertError> Atlas::insert(const GlyphBitmap& bitmap, GLuint& active_tex) {
  // A bitmap as tall as the atlas passes a plain size test but never fits a row (the height test is
  // strict), so it counts as too large too; otherwise every atlas would report Full for it and the
  // caller would add atlases without end.
  if (bitmap.width < 0 || bitmap.height < 0 || bitmap.width > width_ || bitmap.height >= height_ ||
      !buffer_matches(bitmap)) {
    return AtlasInsertError::GlyphTooLarge;
  }

  if (!room_in_row(bitmap)) {
    // The next row starts below the current row's tallest glyph: baseline 0 with tallest 20 gives
    // 20. A row with nothing of height placed leaves the baseline where it is.
    const std::int32_t advance_to = row_baseline_ + row_tallest_;
    if (height_ - advance_to <= 0) return AtlasInsertError::Full;
    row_baseline_ = advance_to;
    row_extent_ = 0;
    row_tallest_ = 0;
    // The advance is kept even when Full is returned, so the abandoned row is not reused.
    if (bitmap.height >= height_ - row_baseline_) return AtlasInsertError::Full;
  }

  const std::int32_t x = row_extent_;
  const std::int32_t y = row_baseline_;
  bool multicolor = false;
  upload(bitmap, x, y, multicolor);
  active_tex = 0;

  row_extent_ = x + bitmap.width;
  row_tallest_ = std::max(row_tallest_, bitmap.height);

  Glyph glyph;
  glyph.tex_id = id_;
  glyph.multicolor = multicolor;
  glyph.top = static_cast<std::int16_t>(bitmap.top);
  glyph.left = static_cast<std::int16_t>(bitmap.left);
  glyph.width = static_cast<std::int16_t>(bitmap.width);
  glyph.height = static_cast<std::int16_t>(bitmap.height);
  // The uv values are fractions of the atlas size: a bitmap at x 512 in a 1024-texel atlas has
  // uv_left 0.5.
  glyph.uv_bot = static_cast<float>(y) / static_cast<float>(height_);
  glyph.uv_left = static_cast<float>(x) / static_cast<float>(width_);
  glyph.uv_width = static_cast<float>(bitmap.width) / static_cast<float>(width_);
  glyph.uv_height = static_cast<float>(bitmap.height) / static_cast<float>(height_);
  return glyph;
}

void Atlas::upload(const GlyphBitmap& bitmap, std::int32_t x, std::int32_t y, bool& multicolor) const {
  gl_->glBindTexture(GL_TEXTURE_2D, id_);
  // Rgba bitmaps upload unchanged and mark the glyph multicolor. RGB data uploads directly on
  // desktop GL and is widened with opaque alpha on ES.
  if (bitmap.buffer.format == GlyphPixels::Format::Rgba) {
    multicolor = true;
    gl_->glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, bitmap.width, bitmap.height, GL_RGBA, GL_UNSIGNED_BYTE,
                         bitmap.buffer.bytes.data());
  } else if (!is_gles_context_) {
    gl_->glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, bitmap.width, bitmap.height, GL_RGB, GL_UNSIGNED_BYTE,
                         bitmap.buffer.bytes.data());
  } else {
    const std::vector<std::uint8_t> rgba = expand_rgb_to_rgba(bitmap.buffer.bytes);
    gl_->glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, bitmap.width, bitmap.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  }
  gl_->glBindTexture(GL_TEXTURE_2D, 0);
}

void Atlas::clear() {
  // Glyphs returned earlier keep their uv rectangles, which later inserts overwrite starting from
  // the top-left.
  row_extent_ = 0;
  row_baseline_ = 0;
  row_tallest_ = 0;
}

}  // namespace vozizu::renderer
