#pragma once
// The `bell` section: the window flash and the command run when the peer rings the bell.

#include <cstdint>
#include <optional>

#include "vozizu/color/rgb.h"
#include "vozizu/config/core/program.h"
#include "vozizu/config/core/record.h"

namespace vozizu::config {

// The easing curve of the flash's fading.
enum class BellAnimation : std::uint8_t {
  Ease,
  EaseOut,
  EaseOutSine,
  EaseOutQuad,
  EaseOutCubic,
  EaseOutQuart,
  EaseOutQuint,
  EaseOutExpo,
  EaseOutCirc,
  Linear,
};

Result<BellAnimation> read_bell_animation(const Value& value);

struct BellConfig {
  BellAnimation animation = BellAnimation::Linear;
  std::uint16_t duration = 0;  // milliseconds; 0: no flash
  Rgb color{255, 255, 255};
  std::optional<Program> command;

  static const Schema<BellConfig>& schema();
  Result<void> replace(const Value& value) { return replace_record(*this, value); }
  friend bool operator==(const BellConfig&, const BellConfig&) = default;
};

}  // namespace vozizu::config
