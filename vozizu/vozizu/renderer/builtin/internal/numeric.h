#pragma once
// The two conversions every painter uses. All glyph geometry is computed in single precision so
// that a glyph comes out the same on every build.

#include <cmath>
#include <cstdint>
#include <limits>

namespace vozizu::renderer::builtin_font::internal {

// Integer part toward zero as an i32: values beyond the range saturate, NaN gives 0.
template <typename Float>
std::int32_t trunc_i32(Float value) {
  if (std::isnan(value)) {
    return 0;
  }
  if (value >= static_cast<Float>(2147483648.0)) {
    return std::numeric_limits<std::int32_t>::max();
  }
  if (value <= static_cast<Float>(-2147483648.0)) {
    return std::numeric_limits<std::int32_t>::min();
  }
  return static_cast<std::int32_t>(value);
}

// Nearest integer with halves away from zero, in single precision.
inline float rnd(float value) { return std::round(value); }

inline std::int32_t rnd_i32(float value) { return trunc_i32(std::round(value)); }

// Fractional part with the sign of the value.
inline float frac(float value) { return value - std::trunc(value); }

}  // namespace vozizu::renderer::builtin_font::internal
