// Double lines (U+2550-U+256C).
//
// A double vertical is two light strokes at x_l and x_r, one pixel outside the single stroke on each
// side; a double horizontal likewise at y_t and y_b. Where a character's vertical (or horizontal) is
// single, both of its strokes sit at the centre and coincide. Each of the four strokes is painted as
// up to two pieces, from the cell edge to an end and from an end to the other cell edge; the table
// below gives, per character, where each piece stops, so that the outer strokes of a corner run
// round it and the inner ones stop at the inner strokes of the other direction.

#include <algorithm>
#include <array>
#include <cstdint>

#include "vozizu/renderer/builtin/internal/numeric.h"
#include "vozizu/renderer/builtin/internal/painters.h"

namespace vozizu::renderer::builtin_font::internal {
namespace {

// Where a piece ends. kNone: the piece is absent. kCx/kCy: the cell's centre. The others are the
// near (Minus) and far (Plus) edges of the left (L), right (R), top (T) and bottom (B) strokes.
enum End : std::uint8_t { kNone, kCx, kCy, kLm, kLp, kRm, kRp, kTm, kTp, kBm, kBp };

// The pieces of each stroke: top stroke [0, a) and [b, W); bottom stroke [0, a2) and [b2, W); left
// stroke [0, c) and [e, H); right stroke [0, c2) and [e2, H).
struct Pieces {
  End a, b, a2, b2, c, e, c2, e2;
};

constexpr std::array<Pieces, 29> kPieces = {{
    {kCx, kCx, kCx, kCx, kNone, kNone, kNone, kNone},  // U+2550 double horizontal
    {kNone, kNone, kNone, kNone, kCy, kCy, kCy, kCy},  // U+2551 double vertical
    {kNone, kLm, kNone, kRm, kNone, kTm, kNone, kBm},  // U+2552 down single and right double
    {kNone, kLm, kNone, kRm, kNone, kTm, kNone, kBm},  // U+2553 down double and right single
    {kNone, kLm, kNone, kRm, kNone, kTm, kNone, kBm},  // U+2554 double down and right
    {kRp, kNone, kLp, kNone, kNone, kBm, kNone, kTm},  // U+2555 down single and left double
    {kRp, kNone, kLp, kNone, kNone, kBm, kNone, kTm},  // U+2556 down double and left single
    {kRp, kNone, kLp, kNone, kNone, kBm, kNone, kTm},  // U+2557 double down and left
    {kNone, kRm, kNone, kLm, kBp, kNone, kTp, kNone},  // U+2558 up single and right double
    {kNone, kRm, kNone, kLm, kBp, kNone, kTp, kNone},  // U+2559 up double and right single
    {kNone, kRm, kNone, kLm, kBp, kNone, kTp, kNone},  // U+255A double up and right
    {kLp, kNone, kRp, kNone, kBp, kNone, kTp, kNone},  // U+255B up single and left double
    {kLp, kNone, kRp, kNone, kBp, kNone, kTp, kNone},  // U+255C up double and left single
    {kLp, kNone, kRp, kNone, kTp, kNone, kBp, kNone},  // U+255D double up and left
    {kNone, kRm, kNone, kRm, kCy, kCy, kTp, kBm},      // U+255E vertical single and right double
    {kNone, kRm, kNone, kRm, kCy, kCy, kTp, kBm},      // U+255F vertical double and right single
    {kNone, kRm, kNone, kRm, kCy, kCy, kTp, kBm},      // U+2560 double vertical and right
    {kLp, kNone, kLp, kNone, kTp, kBm, kCy, kCy},      // U+2561 vertical single and left double
    {kLp, kNone, kLp, kNone, kTp, kBm, kCy, kCy},      // U+2562 vertical double and left single
    {kLp, kNone, kLp, kNone, kTp, kBm, kCy, kCy},      // U+2563 double vertical and left
    {kCx, kCx, kLp, kRm, kNone, kBm, kNone, kBm},      // U+2564 down single and horizontal double
    {kCx, kCx, kLp, kCx, kNone, kBm, kNone, kBm},      // U+2565 down double and horizontal single
    {kCx, kCx, kLp, kRm, kNone, kBm, kNone, kBm},      // U+2566 double down and horizontal
    {kCx, kRm, kLp, kCx, kTp, kNone, kTp, kNone},      // U+2567 up single and horizontal double
    {kCx, kLm, kLp, kRm, kBp, kNone, kTp, kNone},      // U+2568 up double and horizontal single
    {kLp, kRm, kCx, kCx, kTp, kNone, kTp, kNone},      // U+2569 double up and horizontal
    {kLp, kRm, kLp, kRm, kCy, kCy, kCy, kCy},          // U+256A vertical single and horizontal double
    {kCx, kCx, kCx, kCx, kTp, kBm, kTp, kBm},          // U+256B vertical double and horizontal single
    {kLp, kRm, kLp, kRm, kTp, kBm, kTp, kBm},          // U+256C double vertical and horizontal
}};

bool has_single_vertical(char32_t c) {
  switch (c) {
    case 0x2552:
    case 0x2555:
    case 0x2558:
    case 0x255B:
    case 0x255E:
    case 0x2561:
    case 0x2564:
    case 0x2567:
    case 0x256A: return true;
    default: return false;
  }
}

bool has_single_horizontal(char32_t c) {
  switch (c) {
    case 0x2553:
    case 0x2556:
    case 0x2559:
    case 0x255C:
    case 0x255F:
    case 0x2562:
    case 0x2565:
    case 0x2568:
    case 0x256B: return true;
    default: return false;
  }
}

}  // namespace

bool is_double_line(char32_t c) { return c >= 0x2550 && c <= 0x256C; }

void paint_double_line(Canvas& canvas, const CellGeometry& cell, char32_t c) {
  const Pieces& p = kPieces[c - 0x2550];
  const std::int32_t w = cell.width;
  const std::int32_t h = cell.height;
  const float s = static_cast<float>(cell.stroke);
  const float half = s / 2.0F;

  float x_l = static_cast<float>(std::max(trunc_i32(cell.cx - half) - 1, 0));
  float x_r = static_cast<float>(std::min(trunc_i32(cell.cx + half) + 1, w));
  if (has_single_vertical(c)) {
    x_l = cell.cx;
    x_r = cell.cx;
  }
  float y_t = static_cast<float>(std::max(trunc_i32(cell.cy - half) - 1, 0));
  float y_b = static_cast<float>(std::min(trunc_i32(cell.cy + half) + 1, h));
  if (has_single_horizontal(c)) {
    y_t = cell.cy;
    y_b = cell.cy;
  }

  auto near_edge = [&](float centre) { return static_cast<float>(std::max(trunc_i32(centre - half), 0)); };
  auto far_edge = [&](float centre, std::int32_t limit) {
    return static_cast<float>(std::min(trunc_i32(centre + half), limit));
  };
  auto value = [&](End end) -> float {
    switch (end) {
      case kCx: return cell.cx;
      case kCy: return cell.cy;
      case kLm: return near_edge(x_l);
      case kLp: return far_edge(x_l, w);
      case kRm: return near_edge(x_r);
      case kRp: return far_edge(x_r, w);
      case kTm: return near_edge(y_t);
      case kTp: return far_edge(y_t, h);
      case kBm: return near_edge(y_b);
      case kBp: return far_edge(y_b, h);
      case kNone: break;
    }
    return 0.0F;
  };

  auto horizontal = [&](float y, End to, End from) {
    if (to != kNone) {
      canvas.draw_h_line(0.0F, y, value(to), s);
    }
    if (from != kNone) {
      canvas.draw_h_line(value(from), y, static_cast<float>(w) - value(from), s);
    }
  };
  auto vertical = [&](float x, End to, End from) {
    if (to != kNone) {
      canvas.draw_v_line(x, 0.0F, value(to), s);
    }
    if (from != kNone) {
      canvas.draw_v_line(x, value(from), static_cast<float>(h) - value(from), s);
    }
  };
  horizontal(y_t, p.a, p.b);
  horizontal(y_b, p.a2, p.b2);
  vertical(x_l, p.c, p.e);
  vertical(x_r, p.c2, p.e2);
}

}  // namespace vozizu::renderer::builtin_font::internal
