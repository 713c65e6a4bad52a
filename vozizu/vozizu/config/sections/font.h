#pragma once
// The `font` section: the four faces, the size, the cell and glyph offsets, the built-in box drawing.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vozizu/config/core/delta.h"
#include "vozizu/config/core/record.h"

namespace vozizu::config {

// The log target of what loading the configured fonts reports (a family that is not installed, a face
// that does not load). Each load of a window's fonts reports afresh, so the window drops its earlier
// messages of this target from its message bar when it loads them again.
inline constexpr std::string_view kFontLoadLogTarget = "vozizu::renderer::text::glyph_cache";

// A font size as a count of millionths of a point.
struct FontSize {
  // The smallest and the largest size, in points.
  static constexpr float kMinPoints = 1.0f;
  static constexpr float kMaxPoints = 3999.0f;

  std::uint32_t millionths = 11'250'000;

  float as_points() const { return static_cast<float>(millionths) / 1'000'000.0f; }
  // At 96 pixels an inch (72 points).
  double as_pixels() const { return static_cast<double>(millionths) / 1'000'000.0 * 96.0 / 72.0; }
  // `points` clamped to kMinPoints..kMaxPoints, to the nearest millionth.
  static FontSize nearest_to_points(float points);
  friend bool operator==(const FontSize&, const FontSize&) = default;
};

// An integer or a float, in points: made a 32-bit float, clamped to 1..3999, multiplied by 1000000 in
// 32-bit floating point and truncated (so 5000 gives 3999000064). Another kind of value fails with
// "invalid type: ..., expected f64 or i64"; NaN and infinity with "invalid value: ..., expected f64 or i64".
Result<FontSize> read_font_size(const Value& value);

// The configured size on a monitor of `scale_factor`: at least 1 and at most 3999 points, truncated to
// millionths of a point. Every place that scales the configured size uses this one, so a window's size
// can be compared with it (a reload keeps a size the user changed).
FontSize scaled_font_size(FontSize configured, double scale_factor);

// The regular face; `family` is always set ("none" is a family name here).
struct FontDescription {
  std::string family = "Consolas";
  std::optional<std::string> style;

  static const Schema<FontDescription>& schema();
  Result<void> replace(const Value& value) { return replace_record(*this, value); }
  friend bool operator==(const FontDescription&, const FontDescription&) = default;
};

// The bold, italic and bold-italic faces: without a family they take the regular face's.
struct SecondaryFontDescription {
  std::optional<std::string> family;
  std::optional<std::string> style;

  static const Schema<SecondaryFontDescription>& schema();
  Result<void> replace(const Value& value) { return replace_record(*this, value); }
  friend bool operator==(const SecondaryFontDescription&, const SecondaryFontDescription&) = default;
};

struct FontConfig {
  FontDescription normal;
  SecondaryFontDescription bold;
  SecondaryFontDescription italic;
  SecondaryFontDescription bold_italic;
  FontSize size;
  Delta<std::int8_t> offset;        // pixels added to the cell width and height
  Delta<std::int8_t> glyph_offset;  // pixels every glyph moves inside its cell
  // Accepted for older files (with a warning); nothing reads it.
  bool use_thin_strokes = false;
  bool builtin_box_drawing = true;

  // The description the renderer loads for a styled face: its own family, else the regular one's.
  FontDescription effective(const SecondaryFontDescription& face) const {
    return FontDescription{face.family.value_or(normal.family), face.style};
  }

  static const Schema<FontConfig>& schema();
  Result<void> replace(const Value& value) { return replace_record(*this, value); }
  // Equality is byte-exact: a family that only changes letter case reloads the fonts.
  friend bool operator==(const FontConfig&, const FontConfig&) = default;
};

}  // namespace vozizu::config
