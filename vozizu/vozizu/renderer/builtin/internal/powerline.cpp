// Powerline separators (U+E0B0-U+E0B3): a solid triangle and a chevron pointing right, and their
// mirror images pointing left. The triangle's tip lies on the middle row(s); row i + 1 from the top
// and from the bottom is i + 1 pixels wide. A cell too narrow for the triangle to reach its tip gets
// no glyph, and the font's separator is used instead.

#include <algorithm>
#include <cstdint>

#include "vozizu/renderer/builtin/internal/painters.h"

namespace vozizu::renderer::builtin_font::internal {

bool is_powerline(char32_t c) { return c >= 0xE0B0 && c <= 0xE0B3; }

bool powerline_fits(std::int32_t width, std::int32_t height) {
  if (width <= 0 || height <= 0) {
    return false;
  }
  const std::int32_t mid = (height + 1) / 2;
  return (mid - 1) - width < 2;
}

void paint_powerline(Canvas& canvas, std::int32_t stroke, char32_t c) {
  const std::int32_t w = canvas.width();
  const std::int32_t h = canvas.height();
  const std::int32_t mid = (h + 1) / 2;
  const bool solid = c == 0xE0B0 || c == 0xE0B2;
  const float s = static_cast<float>(stroke);

  if (h + 1 >= 4) {
    for (std::int32_t i = 0; i <= mid - 2; ++i) {
      const float column = static_cast<float>(i);
      if (solid) {
        const float width = static_cast<float>(std::min(i + 1, w));
        canvas.draw_rect(0.0F, static_cast<float>(i + 1), width, 1.0F);
        canvas.draw_rect(0.0F, static_cast<float>(h - 2 - i), width, 1.0F);
      } else if (i == w - 1) {
        // The tip: the last column joins the two arms.
        canvas.draw_rect(column, static_cast<float>(i + 1), 1.0F, static_cast<float>((h - 2 - i) - (i + 1) + 1));
        break;
      } else {
        canvas.draw_rect(column, static_cast<float>(i + 1), 1.0F, s);
        canvas.draw_rect(column, static_cast<float>(h - 1 - i) - s, 1.0F, s);
      }
    }
  }

  if (c == 0xE0B2 || c == 0xE0B3) {
    canvas.mirror_columns(false);
  }
}

}  // namespace vozizu::renderer::builtin_font::internal
