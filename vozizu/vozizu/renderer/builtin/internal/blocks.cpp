// Block elements: partial blocks in eighths, the full block and the shades, quadrants and sextants.
//
// Quadrants and sextants split the cell at rounded halves (and thirds); the right column and the bottom
// row take whatever is left, clipped to the cell, so the parts of one cell tile it without a gap or
// an overlap whatever its size.

#include <algorithm>
#include <cstdint>

#include "vozizu/renderer/builtin/internal/numeric.h"
#include "vozizu/renderer/builtin/internal/painters.h"

namespace vozizu::renderer::builtin_font::internal {
namespace {

// rnd(k * extent / 8), at least 1.
float eighths(std::int32_t k, std::int32_t extent) {
  return std::max(rnd(static_cast<float>(k * extent) / 8.0F), 1.0F);
}

// Eighths of the upper blocks U+1FB82-U+1FB86 and of the right blocks U+1FB87-U+1FB8B.
std::int32_t legacy_eighths(char32_t c) {
  static constexpr std::int32_t kEighths[] = {2, 3, 5, 6, 7};
  return kEighths[c >= 0x1FB87 ? c - 0x1FB87 : c - 0x1FB82];
}

// Sextant bit patterns (cell n is bit n - 1) in character order: every pattern but the empty one,
// the full one and the two columns (cells 1, 3, 5 = 21; cells 2, 4, 6 = 42), which have characters of
// their own elsewhere.
std::uint8_t sextant_bits(char32_t c) {
  std::uint8_t bits = static_cast<std::uint8_t>(c - 0x1FB00 + 1);
  if (bits >= 21) {
    ++bits;
  }
  if (bits >= 42) {
    ++bits;
  }
  return bits;
}

}  // namespace

bool is_partial_block(char32_t c) {
  return (c >= 0x2580 && c <= 0x2587) || (c >= 0x2589 && c <= 0x2590) || c == 0x2594 || c == 0x2595 ||
         (c >= 0x1FB82 && c <= 0x1FB8B);
}

void paint_partial_block(Canvas& canvas, const CellGeometry& cell, char32_t c) {
  const std::int32_t w = cell.width;
  const std::int32_t h = cell.height;
  const float fw = static_cast<float>(w);
  const float fh = static_cast<float>(h);
  auto upper = [&](std::int32_t k) { canvas.draw_rect(0.0F, 0.0F, fw, eighths(k, h)); };
  auto right = [&](float width) { canvas.draw_rect(fw - width, 0.0F, width, fh); };

  if (c == 0x2580) {
    upper(4);
  } else if (c == 0x2594) {
    upper(1);
  } else if (c >= 0x2581 && c <= 0x2587) {  // lower 1 to 7 eighths
    const std::int32_t k = static_cast<std::int32_t>(c - 0x2580);
    const float height = eighths(k, h);
    float top = rnd(fh - static_cast<float>(k * h) / 8.0F);
    if (top >= fh) {
      // In a cell of a few rows the rounding puts a thin block below the cell; keep its one row.
      top = fh - height;
    }
    canvas.draw_rect(0.0F, top, fw, height);
  } else if (c >= 0x2589 && c <= 0x258F) {  // left 7 down to 1 eighths
    const std::int32_t k = static_cast<std::int32_t>(0x2590 - c);
    canvas.draw_rect(0.0F, 0.0F, eighths(k, w), fh);
  } else if (c == 0x2590) {  // right half
    canvas.draw_rect(cell.cx, 0.0F, std::max(rnd(fw / 2.0F), 1.0F), fh);
  } else if (c == 0x2595) {
    right(std::max(rnd(fw / 8.0F), 1.0F));
  } else if (c >= 0x1FB82 && c <= 0x1FB86) {
    upper(legacy_eighths(c));
  } else {  // U+1FB87-U+1FB8B
    right(eighths(legacy_eighths(c), w));
  }
}

bool is_shade(char32_t c) { return c == 0x2588 || (c >= 0x2591 && c <= 0x2593); }

void paint_shade(Canvas& canvas, char32_t c) {
  switch (c) {
    case 0x2588: canvas.fill(0xFF); break;
    case 0x2593: canvas.fill(0xC0); break;
    case 0x2592: canvas.fill(0x80); break;
    default: canvas.fill(0x40); break;
  }
}

bool is_quadrant(char32_t c) { return c >= 0x2596 && c <= 0x259F; }

void paint_quadrant(Canvas& canvas, const CellGeometry& cell, char32_t c) {
  enum : std::uint8_t { kUpperLeft = 1, kUpperRight = 2, kLowerLeft = 4, kLowerRight = 8 };
  static constexpr std::uint8_t kQuadrants[] = {
      kLowerLeft,                              // U+2596
      kLowerRight,                             // U+2597
      kUpperLeft,                              // U+2598
      kUpperLeft | kLowerLeft | kLowerRight,   // U+2599
      kUpperLeft | kLowerRight,                // U+259A
      kUpperLeft | kUpperRight | kLowerLeft,   // U+259B
      kUpperLeft | kUpperRight | kLowerRight,  // U+259C
      kUpperRight,                             // U+259D
      kUpperRight | kLowerLeft,                // U+259E
      kUpperRight | kLowerLeft | kLowerRight,  // U+259F
  };
  const std::uint8_t parts = kQuadrants[c - 0x2596];
  const float hw = std::max(rnd(static_cast<float>(cell.width) / 2.0F), 1.0F);
  const float hh = std::max(rnd(static_cast<float>(cell.height) / 2.0F), 1.0F);
  if ((parts & kUpperLeft) != 0) canvas.draw_rect(0.0F, 0.0F, hw, hh);
  if ((parts & kUpperRight) != 0) canvas.draw_rect(hw, 0.0F, hw, hh);
  if ((parts & kLowerLeft) != 0) canvas.draw_rect(0.0F, hh, hw, hh);
  if ((parts & kLowerRight) != 0) canvas.draw_rect(hw, hh, hw, hh);
}

bool is_sextant(char32_t c) { return c >= 0x1FB00 && c <= 0x1FB3B; }

void paint_sextant(Canvas& canvas, const CellGeometry& cell, char32_t c) {
  const std::uint8_t bits = sextant_bits(c);
  const float hw = std::max(rnd(static_cast<float>(cell.width) / 2.0F), 1.0F);
  const float th = std::max(rnd(static_cast<float>(cell.height) / 3.0F), 1.0F);
  const float last_h = static_cast<float>(cell.height) - 2.0F * th;
  for (int n = 0; n < 6; ++n) {
    if ((bits & (1U << n)) == 0) {
      continue;
    }
    const float x = (n % 2) == 0 ? 0.0F : hw;
    const float y = static_cast<float>(n / 2) * th;
    canvas.draw_rect(x, y, hw, n < 4 ? th : last_h);
  }
}

}  // namespace vozizu::renderer::builtin_font::internal
