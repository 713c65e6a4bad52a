#pragma once
// The pixel grid a built-in glyph is painted into: width x height pixels of three equal bytes
// (coverage), all zero at the start. Every operation clips to the grid; nothing is ever written
// outside it, whatever the coordinates (negative, NaN, huge).

#include <cstdint>
#include <utility>
#include <vector>

namespace vozizu::renderer::builtin_font::internal {

class Canvas {
 public:
  Canvas(std::int32_t width, std::int32_t height);

  std::int32_t width() const { return width_; }
  std::int32_t height() const { return height_; }

  // Sets to 255 the columns [x, x + w) and rows [y, y + h); each bound is truncated to an unsigned
  // integer (negative gives 0) and clamped to the grid.
  void draw_rect(float x, float y, float w, float h);
  // A horizontal bar of `thickness` rows centred on y: rows
  // [max(trunc(y - thickness / 2), 0), min(trunc(y + thickness / 2), height)), columns as draw_rect.
  void draw_h_line(float x, float y, float length, float thickness);
  // The same with the axes exchanged.
  void draw_v_line(float x, float y, float length, float thickness);
  // An anti-aliased line (Xiaolin Wu), blended so that the brightest coverage wins.
  void draw_line(float x0, float y0, float x1, float y1);

  // Raises the pixel to `value` when it lies inside the grid and is darker.
  void blend(std::int64_t x, std::int64_t y, std::uint8_t value);
  // Sets every pixel to `value`.
  void fill(std::uint8_t value);

  // Mirrors every row left to right. With `keep_axis` the mirror axis moves half a pixel left (the
  // first column is first copied to the last one, then column t swaps with width - 2 - t), so that an
  // off-centre stroke maps onto itself.
  void mirror_columns(bool keep_axis);
  // Mirrors top to bottom, likewise (row 0 copied to the last row, then row t swaps with
  // height - 2 - t).
  void mirror_rows(bool keep_axis);

  std::uint8_t at(std::int32_t x, std::int32_t y) const { return pixels_[index(x, y)]; }
  std::vector<std::uint8_t> take_pixels() { return std::move(pixels_); }

 private:
  std::size_t index(std::int32_t x, std::int32_t y) const {
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 3;
  }
  void fill_span(std::int32_t x_begin, std::int32_t x_end, std::int32_t y_begin, std::int32_t y_end);
  void set(std::int32_t x, std::int32_t y, std::uint8_t value);

  std::int32_t width_;
  std::int32_t height_;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace vozizu::renderer::builtin_font::internal
