// Light and heavy lines, and dashed lines.
//
// A light or heavy line character has four arms (left, right, up, down), each absent, light (stroke
// s) or heavy (2s). Each horizontal arm runs from its cell edge to the far edge of the wider of the
// two vertical strokes, and each vertical arm to the far edge of the wider horizontal stroke; so two
// arms of any weights overlap where they meet and corners and joints close without a notch.

#include <algorithm>
#include <array>
#include <cstdint>

#include "vozizu/renderer/builtin/internal/numeric.h"
#include "vozizu/renderer/builtin/internal/painters.h"

namespace vozizu::renderer::builtin_font::internal {
namespace {

// Arm weights: 0 absent, 1 light, 2 heavy.
struct Arms {
  std::uint8_t left;
  std::uint8_t right;
  std::uint8_t up;
  std::uint8_t down;
};

// U+2500-U+2503, then U+250C-U+254B, then U+2574-U+257F, as the character names state them.
constexpr std::array<Arms, 80> kArms = {{
    {1, 1, 0, 0},  // U+2500 light horizontal
    {2, 2, 0, 0},  // U+2501 heavy horizontal
    {0, 0, 1, 1},  // U+2502 light vertical
    {0, 0, 2, 2},  // U+2503 heavy vertical
    {0, 1, 0, 1},  // U+250C light down and right
    {0, 2, 0, 1},  // U+250D down light and right heavy
    {0, 1, 0, 2},  // U+250E down heavy and right light
    {0, 2, 0, 2},  // U+250F heavy down and right
    {1, 0, 0, 1},  // U+2510 light down and left
    {2, 0, 0, 1},  // U+2511 down light and left heavy
    {1, 0, 0, 2},  // U+2512 down heavy and left light
    {2, 0, 0, 2},  // U+2513 heavy down and left
    {0, 1, 1, 0},  // U+2514 light up and right
    {0, 2, 1, 0},  // U+2515 up light and right heavy
    {0, 1, 2, 0},  // U+2516 up heavy and right light
    {0, 2, 2, 0},  // U+2517 heavy up and right
    {1, 0, 1, 0},  // U+2518 light up and left
    {2, 0, 1, 0},  // U+2519 up light and left heavy
    {1, 0, 2, 0},  // U+251A up heavy and left light
    {2, 0, 2, 0},  // U+251B heavy up and left
    {0, 1, 1, 1},  // U+251C light vertical and right
    {0, 2, 1, 1},  // U+251D vertical light and right heavy
    {0, 1, 2, 1},  // U+251E up heavy and right down light
    {0, 1, 1, 2},  // U+251F down heavy and right up light
    {0, 1, 2, 2},  // U+2520 vertical heavy and right light
    {0, 2, 2, 1},  // U+2521 down light and right up heavy
    {0, 2, 1, 2},  // U+2522 up light and right down heavy
    {0, 2, 2, 2},  // U+2523 heavy vertical and right
    {1, 0, 1, 1},  // U+2524 light vertical and left
    {2, 0, 1, 1},  // U+2525 vertical light and left heavy
    {1, 0, 2, 1},  // U+2526 up heavy and left down light
    {1, 0, 1, 2},  // U+2527 down heavy and left up light
    {1, 0, 2, 2},  // U+2528 vertical heavy and left light
    {2, 0, 2, 1},  // U+2529 down light and left up heavy
    {2, 0, 1, 2},  // U+252A up light and left down heavy
    {2, 0, 2, 2},  // U+252B heavy vertical and left
    {1, 1, 0, 1},  // U+252C light down and horizontal
    {2, 1, 0, 1},  // U+252D left heavy and right down light
    {1, 2, 0, 1},  // U+252E right heavy and left down light
    {2, 2, 0, 1},  // U+252F down light and horizontal heavy
    {1, 1, 0, 2},  // U+2530 down heavy and horizontal light
    {2, 1, 0, 2},  // U+2531 right light and left down heavy
    {1, 2, 0, 2},  // U+2532 left light and right down heavy
    {2, 2, 0, 2},  // U+2533 heavy down and horizontal
    {1, 1, 1, 0},  // U+2534 light up and horizontal
    {2, 1, 1, 0},  // U+2535 left heavy and right up light
    {1, 2, 1, 0},  // U+2536 right heavy and left up light
    {2, 2, 1, 0},  // U+2537 up light and horizontal heavy
    {1, 1, 2, 0},  // U+2538 up heavy and horizontal light
    {2, 1, 2, 0},  // U+2539 right light and left up heavy
    {1, 2, 2, 0},  // U+253A left light and right up heavy
    {2, 2, 2, 0},  // U+253B heavy up and horizontal
    {1, 1, 1, 1},  // U+253C light vertical and horizontal
    {2, 1, 1, 1},  // U+253D left heavy and right vertical light
    {1, 2, 1, 1},  // U+253E right heavy and left vertical light
    {2, 2, 1, 1},  // U+253F vertical light and horizontal heavy
    {1, 1, 2, 1},  // U+2540 up heavy and down horizontal light
    {1, 1, 1, 2},  // U+2541 down heavy and up horizontal light
    {1, 1, 2, 2},  // U+2542 vertical heavy and horizontal light
    {2, 1, 2, 1},  // U+2543 left up heavy and right down light
    {1, 2, 2, 1},  // U+2544 right up heavy and left down light
    {2, 1, 1, 2},  // U+2545 left down heavy and right up light
    {1, 2, 1, 2},  // U+2546 right down heavy and left up light
    {2, 2, 2, 1},  // U+2547 down light and up horizontal heavy
    {2, 2, 1, 2},  // U+2548 up light and down horizontal heavy
    {2, 1, 2, 2},  // U+2549 right light and left vertical heavy
    {1, 2, 2, 2},  // U+254A left light and right vertical heavy
    {2, 2, 2, 2},  // U+254B heavy vertical and horizontal
    {1, 0, 0, 0},  // U+2574 light left
    {0, 0, 1, 0},  // U+2575 light up
    {0, 1, 0, 0},  // U+2576 light right
    {0, 0, 0, 1},  // U+2577 light down
    {2, 0, 0, 0},  // U+2578 heavy left
    {0, 0, 2, 0},  // U+2579 heavy up
    {0, 2, 0, 0},  // U+257A heavy right
    {0, 0, 0, 2},  // U+257B heavy down
    {1, 2, 0, 0},  // U+257C light left and heavy right
    {0, 0, 1, 2},  // U+257D light up and heavy down
    {2, 1, 0, 0},  // U+257E heavy left and light right
    {0, 0, 2, 1},  // U+257F heavy up and light down
}};

int arms_index(char32_t c) {
  if (c >= 0x2500 && c <= 0x2503) {
    return static_cast<int>(c - 0x2500);
  }
  if (c >= 0x250C && c <= 0x254B) {
    return 4 + static_cast<int>(c - 0x250C);
  }
  if (c >= 0x2574 && c <= 0x257F) {
    return 68 + static_cast<int>(c - 0x2574);
  }
  return -1;
}

}  // namespace

bool is_light_heavy_line(char32_t c) { return arms_index(c) >= 0; }

void paint_light_heavy_line(Canvas& canvas, const CellGeometry& cell, char32_t c) {
  const Arms& arms = kArms[static_cast<std::size_t>(arms_index(c))];
  const std::int32_t w = cell.width;
  const std::int32_t h = cell.height;
  const float l = static_cast<float>(arms.left * cell.stroke);
  const float r = static_cast<float>(arms.right * cell.stroke);
  const float u = static_cast<float>(arms.up * cell.stroke);
  const float d = static_cast<float>(arms.down * cell.stroke);

  // Left arm: to the far (right) edge of the wider vertical stroke.
  const std::int32_t left_length =
      std::max(std::min(trunc_i32(cell.cx + u / 2.0F), w), std::min(trunc_i32(cell.cx + d / 2.0F), w));
  canvas.draw_h_line(0.0F, cell.cy, static_cast<float>(left_length), l);

  // Right arm: from the near (left) edge of the wider vertical stroke.
  const std::int32_t right_start =
      std::min(std::max(trunc_i32(cell.cx - d / 2.0F), 0), std::max(trunc_i32(cell.cx - u / 2.0F), 0));
  canvas.draw_h_line(static_cast<float>(right_start), cell.cy, static_cast<float>(w - right_start), r);

  const std::int32_t up_length =
      std::max(std::min(trunc_i32(cell.cy + l / 2.0F), h), std::min(trunc_i32(cell.cy + r / 2.0F), h));
  canvas.draw_v_line(cell.cx, 0.0F, static_cast<float>(up_length), u);

  const std::int32_t down_start =
      std::min(std::max(trunc_i32(cell.cy - l / 2.0F), 0), std::max(trunc_i32(cell.cy - r / 2.0F), 0));
  canvas.draw_v_line(cell.cx, static_cast<float>(down_start), static_cast<float>(h - down_start), d);
}

bool is_dashed_line(char32_t c) { return (c >= 0x2504 && c <= 0x250B) || (c >= 0x254C && c <= 0x254F); }

// n dashes separated by gaps of an eighth of the line's extent; the dashes share what the gaps leave.
void paint_dashed_line(Canvas& canvas, const CellGeometry& cell, char32_t c) {
  std::int32_t dashes = 2;
  char32_t pair_base = 0x254C;  // even: light, odd: heavy; base and base + 1 horizontal
  if (c >= 0x2504 && c <= 0x2507) {
    dashes = 3;
    pair_base = 0x2504;
  } else if (c >= 0x2508 && c <= 0x250B) {
    dashes = 4;
    pair_base = 0x2508;
  }
  const bool horizontal = c - pair_base < 2;
  const bool heavy = ((c - pair_base) % 2) == 1;
  const float thickness = static_cast<float>(heavy ? 2 * cell.stroke : cell.stroke);

  const std::int32_t extent = horizontal ? cell.width : cell.height;
  const std::int32_t gap = std::max(extent / 8, 1);
  const std::int32_t rest = std::max(extent - (dashes - 1) * gap, 0);
  const std::int32_t dash = std::max(rest / dashes, 1);
  for (std::int32_t k = 0; k < dashes; ++k) {
    const float start = static_cast<float>(std::min(k * (dash + gap), extent));
    if (horizontal) {
      canvas.draw_h_line(start, cell.cy, static_cast<float>(dash), thickness);
    } else {
      canvas.draw_v_line(cell.cx, start, static_cast<float>(dash), thickness);
    }
  }
}

}  // namespace vozizu::renderer::builtin_font::internal
