/*
 * Reads the `bell` section. Each key has a reader that fills one `BellConfig` field, and the
 * animation name is looked up in a fixed table of names.
 */
#include "vozizu/config/sections/bell.h"

#include <array>
#include <string_view>

#include "vozizu/color/color_values.h"
#include "vozizu/config/core/readers.h"

namespace vozizu::config {

namespace {
// These names are in the same order as `BellAnimation`'s enumerators and are spelled as the
// configuration writes them.
constexpr std::array<std::string_view, 10> kAnimations = {"Ease",         "EaseOut",      "EaseOutSine",  "EaseOutQuad",
                                                          "EaseOutCubic", "EaseOutQuart", "EaseOutQuint", "EaseOutExpo",
                                                          "EaseOutCirc",  "Linear"};
}  // namespace

Result<BellAnimation> read_bell_animation(const Value& value) { return enum_reader<BellAnimation>(kAnimations)(value); }

const Schema<BellConfig>& BellConfig::schema() {
  // The schema is built once, on the first call. `command` uses `optional_field` to match its
  // `std::optional` member, and `duration` is read as a 16-bit unsigned integer.
  static const Schema<BellConfig> kSchema{
      value_field("animation", &BellConfig::animation, read_bell_animation),
      value_field("duration", &BellConfig::duration, read_integer<std::uint16_t>),
      value_field("color", &BellConfig::color, deserialize_rgb),
      optional_field("command", &BellConfig::command, read_program),
  };
  return kSchema;
}

}  // namespace vozizu::config
