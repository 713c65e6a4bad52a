#pragma once
// The 269 concrete colours a window draws from, numbered the way escape sequences number colours:
// 0-255 the 256-colour palette, 256-268 the named special colours of `terminal::ColorSlot`
// (foreground, background, cursor, the dim colours, the bright and dim foregrounds). Built from the
// `colors` section and never changed afterwards: a new configuration gives a new list.

#include <array>
#include <cstddef>
#include <span>

#include "vozizu/color/rgb.h"
#include "vozizu/terminal/term/color.h"

namespace vozizu {

namespace config {
struct Colors;
}

class ColorList {
 public:
  static constexpr std::size_t kCount = 269;

  // The dim colours derived from normal ones are scaled by this factor.
  static constexpr float kDimFactor = 0.66f;

  // Every slot filled: named colours from the section, the 6x6x6 cube and the grey ramp with the
  // `indexed_colors` overrides (the first entry for an index wins), the dim colours from `dim` when
  // given and else from the normal colours scaled; the cursor slot is always black.
  explicit ColorList(const config::Colors& colors);

  // `slot` must be below kCount.
  const Rgb& operator[](std::size_t slot) const { return colors_[slot]; }
  const Rgb& operator[](terminal::ColorSlot slot) const { return colors_[static_cast<std::size_t>(slot)]; }
  // Every slot, in index order.
  std::span<const Rgb, kCount> all() const { return colors_; }

 private:
  Rgb& at(terminal::ColorSlot slot) { return colors_[static_cast<std::size_t>(slot)]; }

  std::array<Rgb, kCount> colors_{};
};

}  // namespace vozizu
