/*
 * Reads the `cursor` section and the cursor style, which is written either as a bare shape name or
 * as a table of `shape` and `blinking`. `deserialize` picks the form from the value's kind and
 * reports every fault with one message. The accessors give the shape and the blinking mode for
 * either form, and `cursor_style` turns them into the terminal's style.
 */
#include "vozizu/config/sections/cursor.h"

#include <array>
#include <string_view>

#include "vozizu/config/core/readers.h"

namespace vozizu::config {

namespace {

constexpr std::array<std::string_view, 3> kShapes = {"Block", "Underline", "Beam"};
constexpr std::array<std::string_view, 4> kBlinking = {"Never", "Off", "On", "Always"};

// Every failure in `deserialize` returns this one message, and the inner reader's own error is
// discarded.
Error no_cursor_style() { return Error{"data did not match any variant of untagged enum ConfigCursorStyle"}; }

}  // namespace

Result<CursorShape> read_cursor_shape(const Value& value) { return enum_reader<CursorShape>(kShapes)(value); }

Result<CursorBlinking> read_cursor_blinking(const Value& value) {
  return enum_reader<CursorBlinking>(kBlinking)(value);
}

Result<ConfigCursorStyle> ConfigCursorStyle::deserialize(const Value& value) {
  // A text is tried as a shape alone. A bad name still gets the generic message, not the reader's
  // unknown-variant text.
  if (value.as_string() != nullptr) {
    Result<CursorShape> shape = read_cursor_shape(value);
    if (!shape) {
      return no_cursor_style();
    }
    return ConfigCursorStyle(*shape);
  }
  const Table* table = value.as_table();
  if (table == nullptr) {
    return no_cursor_style();
  }
  // The style starts as Block and Off, so a missing key keeps that default, and an empty table
  // gives Block with Off.
  WithBlinking style;
  for (const TableEntry& entry : *table) {
    if (entry.key == "shape") {
      Result<CursorShape> shape = read_cursor_shape(entry.value);
      if (!shape) {
        return no_cursor_style();
      }
      style.shape = *shape;
    } else if (entry.key == "blinking") {
      Result<CursorBlinking> blinking = read_cursor_blinking(entry.value);
      if (!blinking) {
        return no_cursor_style();
      }
      style.blinking = *blinking;
    } else {
      // Any key other than `shape` and `blinking` fails the whole style.
      return no_cursor_style();
    }
  }
  return ConfigCursorStyle(style);
}

CursorShape ConfigCursorStyle::shape() const {
  if (const CursorShape* shape = std::get_if<CursorShape>(&style_)) {
    return *shape;
  }
  return std::get<WithBlinking>(style_).shape;
}

CursorBlinking ConfigCursorStyle::blinking() const {
  if (const WithBlinking* with_blinking = std::get_if<WithBlinking>(&style_)) {
    return with_blinking->blinking;
  }
  // A shape alone starts steady, which is what Off means.
  return CursorBlinking::Off;
}

terminal::CursorStyle ConfigCursorStyle::cursor_style() const {
  const CursorBlinking mode = blinking();
  // Never and Off both start steady. For example, `{shape = "Beam", blinking = "On"}` gives a
  // blinking beam.
  return terminal::CursorStyle{shape(), mode == CursorBlinking::On || mode == CursorBlinking::Always};
}

const Schema<CursorConfig>& CursorConfig::schema() {
  static const Schema<CursorConfig> kSchema{
      value_field("style", &CursorConfig::style, ConfigCursorStyle::deserialize),
      optional_field("vi_mode_style", &CursorConfig::vi_mode_style, ConfigCursorStyle::deserialize),
      value_field("blink_interval", &CursorConfig::blink_interval, read_integer<std::uint64_t>),
      value_field("blink_timeout", &CursorConfig::blink_timeout, read_integer<std::uint8_t>),
      value_field("unfocused_hollow", &CursorConfig::unfocused_hollow, read_bool),
      value_field("thickness", &CursorConfig::thickness,
                  [](const Value& value) { return read_clamped_f32(value, 0.0f, 1.0f); }),
  };
  return kSchema;
}

}  // namespace vozizu::config
