/*
 * A grayscale canvas stored as row-major RGB bytes with three equal bytes per pixel, which
 * painters fill with clipped rectangles, strokes, anti-aliased lines, whole-canvas fills and
 * mirror images. Float coordinates for rectangles and strokes go through bound() or stroke_span(),
 * which clamp them to the canvas before fill_span() writes full coverage, because fill_span() and
 * set() do no range check of their own. draw_line() writes through blend(), which drops
 * out-of-range pixels and keeps the larger coverage, so crossing lines do not erase each other. A
 * painter can draw one half and then mirror it to the other half.
 */
#include "vozizu/renderer/builtin/internal/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "vozizu/renderer/builtin/internal/numeric.h"

namespace vozizu::renderer::builtin_font::internal {
namespace {

// A bound truncated to an unsigned integer (negative and NaN give 0) and clamped to `limit`.
std::int32_t bound(float value, std::int32_t limit) {
  // Comparisons with NaN are false, so NaN returns 0 here along with zero and negative values; for
  // example, bound(-3.5, 10) is 0.
  if (!(value > 0.0F)) {
    return 0;
  }
  // Checked before the cast so that infinities and huge values never reach an overflowing
  // float-to-int conversion; bound(12, 10) gives 10 and bound(2.7, 10) gives 2.
  if (value >= static_cast<float>(limit)) {
    return limit;
  }
  return static_cast<std::int32_t>(value);
}

// Rows (or columns) covered by a stroke of `thickness` centred on `centre`, clamped to [0, limit].
std::pair<std::int32_t, std::int32_t> stroke_span(float centre, float thickness, std::int32_t limit) {
  // Centre 5 with thickness 2 gives rows 4 and 5 (begin 4, end 6, half-open).
  std::int32_t begin = std::max(trunc_i32(centre - thickness / 2.0F), 0);
  std::int32_t end = std::min(trunc_i32(centre + thickness / 2.0F), limit);
  // begin is clamped to the limit too, so both ends stay in [0, limit] and a stroke entirely past
  // the canvas gives an empty span.
  return {std::min(begin, limit), end};
}

// Coverage 0.5 gives 127.5, which the cast truncates to 127; the clamp keeps coverage outside [0,
// 1] from wrapping.
std::uint8_t coverage_byte(float coverage) {
  return static_cast<std::uint8_t>(std::clamp(coverage * 255.0F, 0.0F, 255.0F));
}

}  // namespace

// Negative sizes become 0, leaving an empty buffer; the byte count is computed in size_t, so width
// * height * 3 does not overflow int32.
Canvas::Canvas(std::int32_t width, std::int32_t height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 3, 0) {}

// No range check here, so callers must pass coordinates inside the canvas.
void Canvas::set(std::int32_t x, std::int32_t y, std::uint8_t value) {
  std::size_t i = index(x, y);
  pixels_[i] = value;
  pixels_[i + 1] = value;
  pixels_[i + 2] = value;
}

// Half-open ranges that the callers have already clamped to the canvas; 255 is full coverage on
// all three bytes.
void Canvas::fill_span(std::int32_t x_begin, std::int32_t x_end, std::int32_t y_begin, std::int32_t y_end) {
  if (x_begin >= x_end || y_begin >= y_end) {
    return;
  }
  for (std::int32_t y = y_begin; y < y_end; ++y) {
    std::memset(&pixels_[index(x_begin, y)], 255, static_cast<std::size_t>(x_end - x_begin) * 3);
  }
}

void Canvas::draw_rect(float x, float y, float w, float h) {
  // A negative width or height puts the far bound at or before the near one, so nothing is drawn.
  fill_span(bound(x, width_), bound(x + w, width_), bound(y, height_), bound(y + h, height_));
}

void Canvas::draw_h_line(float x, float y, float length, float thickness) {
  auto [y_begin, y_end] = stroke_span(y, thickness, height_);
  fill_span(bound(x, width_), bound(x + length, width_), y_begin, y_end);
}

void Canvas::draw_v_line(float x, float y, float length, float thickness) {
  auto [x_begin, x_end] = stroke_span(x, thickness, width_);
  fill_span(x_begin, x_end, bound(y, height_), bound(y + length, height_));
}

// Takes int64 coordinates so that draw_line's out-of-range positions are rejected before being
// narrowed to int32.
void Canvas::blend(std::int64_t x, std::int64_t y, std::uint8_t value) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) {
    return;
  }
  std::size_t i = index(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
  if (pixels_[i] < value) {
    set(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), value);
  }
}

// Xiaolin Wu's line: the line is walked along its major axis; at each step the two pixels that the
// exact position falls between share the coverage by the fractional distance. The two ends are
// weighted by how much of their pixel the line covers along the major axis.
void Canvas::draw_line(float x0, float y0, float x1, float y1) {
  // Swapping the axes of a steep line makes x the major axis, so the minor coordinate changes by
  // at most one per step.
  const bool steep = std::fabs(y1 - y0) > std::fabs(x1 - x0);
  if (steep) {
    std::swap(x0, y0);
    std::swap(x1, y1);
  }
  // The walk always runs left to right along the major axis.
  if (x0 > x1) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  const float dx = x1 - x0;
  // A line no longer than FLT_EPSILON along the major axis is a point; a gradient of 1 avoids
  // dividing by zero.
  const float gradient = std::fabs(dx) <= 1.1920929e-7F ? 1.0F : (y1 - y0) / dx;

  auto plot = [&](std::int64_t major, std::int64_t minor, float coverage) {
    // NaN coordinates give NaN coverage, and converting NaN to an integer is undefined, so such
    // pixels are skipped.
    if (std::isnan(coverage)) {
      return;
    }
    std::uint8_t value = coverage_byte(coverage);
    if (steep) {
      blend(minor, major, value);
    } else {
      blend(major, minor, value);
    }
  };

  const float first_x = rnd(x0);
  const float first_y = y0 + gradient * (first_x - x0);
  // For x0 = 2.3 the end pixel spans 1.5 to 2.5 and the line covers 2.3 to 2.5 of it, so the
  // weight is 1 - frac(2.8) = 0.2.
  const float first_gap = 1.0F - frac(x0 + 0.5F);
  const std::int64_t first_row = trunc_i32(first_y);
  plot(trunc_i32(first_x), first_row, (1.0F - frac(first_y)) * first_gap);
  plot(trunc_i32(first_x), first_row + 1, frac(first_y) * first_gap);

  const float last_x = rnd(x1);
  const float last_y = y1 + gradient * (last_x - x1);
  // For x1 = 7.3 the line covers 6.5 to 7.3 of the end pixel, so the weight is frac(7.8) = 0.8.
  const float last_gap = frac(x1 + 0.5F);
  const std::int64_t last_row = trunc_i32(last_y);
  plot(trunc_i32(last_x), last_row, (1.0F - frac(last_y)) * last_gap);
  plot(trunc_i32(last_x), last_row + 1, frac(last_y) * last_gap);

  float y = first_y + gradient;
  const std::int64_t end = trunc_i32(last_x);
  // Interior columns lie strictly between the two ends; when the ends round to the same or
  // adjacent columns, the loop does not run.
  for (std::int64_t x = static_cast<std::int64_t>(trunc_i32(first_x)) + 1; x < end; ++x) {
    const std::int64_t row = trunc_i32(y);
    plot(x, row, 1.0F - frac(y));
    plot(x, row + 1, frac(y));
    y += gradient;
  }
}

void Canvas::fill(std::uint8_t value) { std::fill(pixels_.begin(), pixels_.end(), value); }

// Without keep_axis a width-5 row c0..c4 becomes c4 c3 c2 c1 c0. With keep_axis, column 0 is
// copied to the last column first and the other columns are reversed, giving c3 c2 c1 c0 c0.
void Canvas::mirror_columns(bool keep_axis) {
  if (pixels_.empty()) {
    return;
  }
  const std::int32_t shift = keep_axis ? 1 : 0;
  for (std::int32_t y = 0; y < height_; ++y) {
    if (keep_axis) {
      set(width_ - 1, y, at(0, y));
    }
    for (std::int32_t t = 0; t < width_ / 2; ++t) {
      std::uint8_t left = at(t, y);
      std::uint8_t right = at(width_ - 1 - shift - t, y);
      set(t, y, right);
      set(width_ - 1 - shift - t, y, left);
    }
  }
}

// Reflects rows the same way mirror_columns reflects columns: with keep_axis, row 0 is copied to
// the last row, and then rows 0 to height - 2 are reversed by swapping whole rows.
void Canvas::mirror_rows(bool keep_axis) {
  if (pixels_.empty()) {
    return;
  }
  const std::size_t row_bytes = static_cast<std::size_t>(width_) * 3;
  const std::int32_t shift = keep_axis ? 1 : 0;
  if (keep_axis) {
    std::memmove(&pixels_[index(0, height_ - 1)], &pixels_[index(0, 0)], row_bytes);
  }
  for (std::int32_t k = 1; k <= height_ / 2; ++k) {
    std::swap_ranges(pixels_.begin() + static_cast<std::ptrdiff_t>(index(0, k - 1)),
                     pixels_.begin() + static_cast<std::ptrdiff_t>(index(0, k - 1) + row_bytes),
                     pixels_.begin() + static_cast<std::ptrdiff_t>(index(0, height_ - k - shift)));
  }
}

}  // namespace vozizu::renderer::builtin_font::internal
