/*
 * Reads the `font` section and converts point sizes to `FontSize`, a count of millionths of a
 * point. `read_font_size` parses a configured number, `scaled_font_size` applies a monitor's scale
 * factor, and `nearest_to_points` rounds any point value. All three clamp to
 * `kMinPoints`..`kMaxPoints`. They differ in rounding and in float versus double arithmetic, so
 * the same point value can come out a few millionths apart.
 */
#include "vozizu/config/sections/font.h"

#include <algorithm>
#include <cmath>

#include "vozizu/config/core/readers.h"

namespace vozizu::config {

namespace {

constexpr std::string_view kSizeExpected = "f64 or i64";
constexpr std::string_view kThinStrokesWarning =
    "Config warning: use_thin_strokes has been removed; set the AppleFontSmoothing user default instead\n"
    "Use `vozizu migrate` to automatically resolve it";

}  // namespace

FontSize FontSize::nearest_to_points(float points) {
  // NaN would pass through `std::clamp` unchanged, so it goes straight to the minimum, 1000000.
  if (std::isnan(points)) return FontSize{static_cast<std::uint32_t>(kMinPoints * 1'000'000.0f)};
  const double clamped = std::clamp(static_cast<double>(points), double{kMinPoints}, double{kMaxPoints});
  // This rounds instead of truncating. For example, 1e9 points clamps to 3999 and gives
  // 3999000000, which fits in 32 bits.
  return FontSize{static_cast<std::uint32_t>(std::round(clamped * 1e6))};
}

FontSize scaled_font_size(FontSize configured, double scale_factor) {
  // `as_points` returns a float that is widened to double here. For example, 11.25 points at scale
  // 1.5 gives 16.875 points, stored as 16875000.
  const double points = std::min(std::max(configured.as_points() * scale_factor, double{FontSize::kMinPoints}),
                                 double{FontSize::kMaxPoints});
  // NaN (a broken scale factor) falls to the smallest size rather than to an undefined conversion.
  if (std::isnan(points)) return FontSize{1'000'000};
  return FontSize{static_cast<std::uint32_t>(points * 1'000'000.0)};
}

Result<FontSize> read_font_size(const Value& value) {
  float points = 0.0f;
  // Integers become float first, so very large ones lose precision, but the clamp below still
  // bounds them.
  if (const std::int64_t* integer = value.as_integer()) {
    points = static_cast<float>(*integer);
  } else if (const double* floating = value.as_float()) {
    // Only NaN and infinities are rejected; every other finite value is clamped instead.
    if (!std::isfinite(*floating)) {
      return invalid_value(describe_float(*floating), kSizeExpected);
    }
    // A finite double beyond the float range becomes infinite here and clamps to the maximum.
    points = static_cast<float>(*floating);
  } else {
    return invalid_type(value, kSizeExpected);
  }
  // For example, 0.5 clamps to 1 and gives 1000000.
  points = std::min(std::max(points, FontSize::kMinPoints), FontSize::kMaxPoints);
  return FontSize{static_cast<std::uint32_t>(points * 1'000'000.0f)};
}

const Schema<FontDescription>& FontDescription::schema() {
  static const Schema<FontDescription> kSchema{
      value_field("family", &FontDescription::family, read_string),
      optional_field("style", &FontDescription::style, read_string),
  };
  return kSchema;
}

const Schema<SecondaryFontDescription>& SecondaryFontDescription::schema() {
  static const Schema<SecondaryFontDescription> kSchema{
      optional_field("family", &SecondaryFontDescription::family, read_string),
      optional_field("style", &SecondaryFontDescription::style, read_string),
  };
  return kSchema;
}

const Schema<FontConfig>& FontConfig::schema() {
  static const Schema<FontConfig> kSchema{
      record_field("normal", &FontConfig::normal),
      record_field("bold", &FontConfig::bold),
      record_field("italic", &FontConfig::italic),
      record_field("bold_italic", &FontConfig::bold_italic),
      value_field("size", &FontConfig::size, read_font_size),
      record_field("offset", &FontConfig::offset),
      record_field("glyph_offset", &FontConfig::glyph_offset),
      removed_field("use_thin_strokes", &FontConfig::use_thin_strokes, read_bool, kThinStrokesWarning),
      value_field("builtin_box_drawing", &FontConfig::builtin_box_drawing, read_bool),
  };
  return kSchema;
}

}  // namespace vozizu::config
