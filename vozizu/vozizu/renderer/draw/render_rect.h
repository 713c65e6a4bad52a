#pragma once
// A rectangle of the frame in window pixels (origin top-left, padding included), and the kind of
// program that draws it.

#include <algorithm>
#include <cstdint>

#include "vozizu/renderer/rect_programs.h"
#include "vozizu/terminal/term/color.h"

namespace vozizu::renderer {

struct RenderRect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
  float alpha = 1;
  terminal::Rgb color;
  RectKind kind = RectKind::Normal;

  friend bool operator==(const RenderRect&, const RenderRect&) = default;
};

// The byte of an opacity: alpha x 255, clamped to 0..255, truncated (NaN gives 0).
inline std::uint8_t alpha_byte(float alpha) {
  const float scaled = alpha * 255.0F;
  if (!(scaled > 0.0F)) return 0;
  return static_cast<std::uint8_t>(std::min(scaled, 255.0F));
}

}  // namespace vozizu::renderer
