#pragma once
// The colour values of the configuration and their readers: `Rgb`, `CellRgb` and `IndexedColor`.
//
// The readers only return a value or an error text; logging, the key and keeping a default are the
// caller's (the table reader of config/core/record.h, or the replace operations).

#include <cstdint>
#include <variant>
#include <vector>

#include "vozizu/base/result.h"
#include "vozizu/color/rgb.h"
#include "vozizu/config/core/value.h"

namespace vozizu {

// A colour that may follow the cell being drawn instead of being fixed.
class CellRgb {
 public:
  enum class Kind : std::uint8_t { CellForeground, CellBackground, Fixed };

  static constexpr CellRgb cell_foreground() { return CellRgb(Kind::CellForeground, {}); }
  static constexpr CellRgb cell_background() { return CellRgb(Kind::CellBackground, {}); }
  static constexpr CellRgb rgb(Rgb color) { return CellRgb(Kind::Fixed, color); }

  constexpr Kind kind() const { return kind_; }
  // Meaningful for the `Rgb` kind only.
  constexpr Rgb color() const { return color_; }

  friend constexpr bool operator==(const CellRgb&, const CellRgb&) = default;

 private:
  constexpr CellRgb(Kind kind, Rgb color) : kind_(kind), color_(color) {}
  Kind kind_;
  Rgb color_;
};

// A replacement for one palette entry; the reader accepts only indices 16 to 255.
struct IndexedColor {
  Rgb color;
  std::uint8_t index = 0;

  friend bool operator==(const IndexedColor&, const IndexedColor&) = default;
};

// `Rgb::deserialize`: the table form first (a table with integer keys `r`, `g`, `b` in 0-255, other
// keys ignored, or an array of exactly three such integers), then the text form: a string (or a
// date-time's written form) through `rgb_from_str`, failing with
// "failed to parse rgb color {}; expected hex color like #ff00ff"; any other value fails with
// "invalid type: {}, expected hex color like #ff00ff". The table form's own error is never shown.
Result<Rgb> deserialize_rgb(const config::Value& value);

// "CellForeground", "CellBackground" (exact case) or the text form of an `Rgb`; only strings (and
// date-times, through their written form) are accepted.
Result<CellRgb> deserialize_cell_rgb(const config::Value& value);

// A table of exactly `color` and `index`, or an array [color, index]; an index below 16 fails.
Result<IndexedColor> deserialize_indexed_color(const config::Value& value);

// An array of indexed colours, all or nothing: the first element that fails fails the list.
Result<std::vector<IndexedColor>> deserialize_indexed_colors(const config::Value& value);

}  // namespace vozizu
