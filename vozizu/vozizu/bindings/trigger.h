#pragma once
// The conditions under which a binding fires: its trigger (a key or a mouse button), the modifier keys
// that must be held (compared for equality), and the binding modes it requires or excludes; with the
// readers of the `key`, `mouse`, `mods` and `mode` fields of a binding entry.

#include <cstdint>
#include <string>
#include <variant>

#include "vozizu/base/result.h"
#include "vozizu/bindings/key.h"
#include "vozizu/config/core/value.h"

namespace vozizu::bindings {

// The terminal's state as bindings see it: a set of flags.
struct BindingMode {
  static constexpr std::uint8_t APP_CURSOR = 0x01;
  static constexpr std::uint8_t APP_KEYPAD = 0x02;
  static constexpr std::uint8_t ALT_SCREEN = 0x04;
  static constexpr std::uint8_t VI = 0x08;
  static constexpr std::uint8_t SEARCH = 0x10;
  // The two keyboard-protocol flags cannot be written in a configuration; only defaults use them.
  static constexpr std::uint8_t DISAMBIGUATE_ESC_CODES = 0x20;
  static constexpr std::uint8_t REPORT_ALL_KEYS_AS_ESC = 0x40;
  static constexpr std::uint8_t kAll = 0x7F;

  std::uint8_t bits = 0;

  bool empty() const { return bits == 0; }
  bool intersects(BindingMode other) const { return (bits & other.bits) != 0; }
  // The set flag names in flag order joined by " | ", or "0x0".
  std::string flags_to_string() const;
  bool operator==(const BindingMode&) const = default;
};

// A `mode` field: the flags that must be set and those that must be clear.
struct ModeWrapper {
  BindingMode mode;
  BindingMode not_mode;
  bool operator==(const ModeWrapper&) const = default;
};

// A `mods` field: modifier keys as the window layer's modifier state (see `modifiers`).
struct ModsWrapper {
  std::uint32_t state = 0;
  bool operator==(const ModsWrapper&) const = default;
};

// Where on the keyboard a key trigger's key must be.
enum class BindingLocation : std::uint8_t { Standard, Numpad, Any };

struct Keycode {
  Key key;
  BindingLocation location = BindingLocation::Any;
  bool operator==(const Keycode&) const = default;
};

// A key trigger: a physical key (written as a scancode) or a logical key at a location.
using BindingKey = std::variant<PhysicalKey, Keycode>;

struct MouseTrigger {
  enum class Kind : std::uint8_t { Left, Right, Middle, Back, Forward, Other, WheelUp, WheelDown };
  Kind kind = Kind::Left;
  std::uint16_t button = 0;  // the button number of `Other`, else 0

  static MouseTrigger other(std::uint16_t number) { return {Kind::Other, number}; }
  bool operator==(const MouseTrigger&) const = default;
};

// "Vi|~Search": pieces split at "|", trimmed and lower-cased; "~" excludes a flag.
Result<ModeWrapper> read_mode(const config::Value& value);
// "Control|Shift": pieces split at "|", trimmed and lower-cased; "none" adds nothing.
Result<ModsWrapper> read_mods(const config::Value& value);
// An unsigned 32-bit integer (a scancode) or a key name: one character, an alias, "Dead...", or a
// named key.
Result<BindingKey> read_binding_key(const config::Value& value);
// A button name (case matters) or a button number from 0 to 65535.
Result<MouseTrigger> read_mouse_trigger(const config::Value& value);

std::string binding_key_to_string(const BindingKey& key);
std::string mouse_trigger_to_string(MouseTrigger trigger);

}  // namespace vozizu::bindings
