#pragma once
// The `cursor` section and the configured cursor style.

#include <cstdint>
#include <optional>
#include <variant>

#include "vozizu/config/core/record.h"
#include "vozizu/terminal/term/cursor_style.h"

namespace vozizu::config {

// Only `Block`, `Underline` and `Beam` are read from the configuration.
using CursorShape = terminal::CursorShape;

enum class CursorBlinking : std::uint8_t {
  Never,   // never blinks, whatever the peer asks for
  Off,     // starts steady; the peer may switch blinking
  On,      // starts blinking; the peer may switch blinking
  Always,  // always blinks, whatever the peer asks for
};

// "Block", "Underline", "Beam" (any case); "unknown variant `{as written}`, expected one of ...".
Result<CursorShape> read_cursor_shape(const Value& value);
// "Never", "Off", "On", "Always" (any case).
Result<CursorBlinking> read_cursor_blinking(const Value& value);

// A shape alone (steady, the peer may switch blinking), or a shape with a blinking mode.
class ConfigCursorStyle {
 public:
  struct WithBlinking {
    CursorShape shape = CursorShape::Block;
    CursorBlinking blinking = CursorBlinking::Off;
    friend bool operator==(const WithBlinking&, const WithBlinking&) = default;
  };

  ConfigCursorStyle() = default;
  explicit ConfigCursorStyle(CursorShape shape) : style_(shape) {}
  explicit ConfigCursorStyle(WithBlinking style) : style_(style) {}

  // A text naming a shape gives the shape alone; a table of an optional `shape` (Block) and an optional
  // `blinking` (Off) and no other key gives both; anything else, or any fault inside the table, fails
  // with "data did not match any variant of untagged enum ConfigCursorStyle".
  static Result<ConfigCursorStyle> deserialize(const Value& value);

  bool is_shape_only() const { return std::holds_alternative<CursorShape>(style_); }
  CursorShape shape() const;
  // `Off` for a shape alone.
  CursorBlinking blinking() const;
  // The terminal's cursor style: blinking from the start with `On` and `Always`.
  terminal::CursorStyle cursor_style() const;

  friend bool operator==(const ConfigCursorStyle&, const ConfigCursorStyle&) = default;

 private:
  std::variant<CursorShape, WithBlinking> style_ = CursorShape::Block;
};

struct CursorConfig {
  ConfigCursorStyle style;
  // Absent: vi mode draws `style`.
  std::optional<ConfigCursorStyle> vi_mode_style;
  std::uint64_t blink_interval = 750;  // milliseconds
  std::uint8_t blink_timeout = 5;      // seconds; 0: blinking never stops
  bool unfocused_hollow = true;
  float thickness = 0.15f;  // fraction of the cell width, clamped to 0..1

  static const Schema<CursorConfig>& schema();
  Result<void> replace(const Value& value) { return replace_record(*this, value); }
  friend bool operator==(const CursorConfig&, const CursorConfig&) = default;
};

}  // namespace vozizu::config
