#pragma once
// One key press or release as the window system reports it.
//
// The logical key ignores Control: Control+c gives the logical key "c" and the text "\x03". AltGr is
// reported as Control and Alt held together (that is what Windows does); the logical key and the
// text are then the AltGr character. `key_without_modifiers` is what the same physical key gives with
// no modifier held, so a binding can still see "2" when AltGr+2 gives "@".

#include <cstdint>
#include <optional>
#include <string>

#include "vozizu/platform/key.h"

namespace vozizu::platform {

// Where the key sits: the main block, the left or right one of a pair (Shift, Control, Alt,
// Super), or the numeric keypad.
enum class KeyLocation : std::uint8_t { Standard, Left, Right, Numpad };

enum class KeyState : std::uint8_t { Pressed, Released };

struct KeyEvent {
  PhysicalKey physical_key;
  Key logical_key = UnidentifiedKey{};
  // The text with every held modifier applied; absent for keys without text (arrows, F-keys,
  // releases).
  std::optional<std::string> text;
  Key key_without_modifiers = UnidentifiedKey{};
  KeyLocation location = KeyLocation::Standard;
  KeyState state = KeyState::Pressed;
  // An auto-repeated press.
  bool repeat = false;

  bool operator==(const KeyEvent&) const = default;
};

// The debug form, in which typed text never shows: "KeyEvent { physical_key: PhysicalKey(0x48),
// logical_key: ArrowUp, text: None, location: Standard, state: Pressed, repeat: false,
// key_without_modifiers: ArrowUp }". An event that types (it has text, or a character, dead or Space
// key) shows texts as their lengths and hides its physical key: "KeyEvent { physical_key:
// PhysicalKey(redacted), logical_key: Character(1 bytes), text: Some(1 bytes), ... }".
std::string key_event_to_string(const KeyEvent& event);

// Modifier-state helpers over the bits of `modifiers` (kShift, kControl, kAlt, kSuper).
inline bool shift_held(std::uint32_t state) { return (state & modifiers::kShift) != 0; }
inline bool control_held(std::uint32_t state) { return (state & modifiers::kControl) != 0; }
inline bool alt_held(std::uint32_t state) { return (state & modifiers::kAlt) != 0; }
inline bool super_held(std::uint32_t state) { return (state & modifiers::kSuper) != 0; }

}  // namespace vozizu::platform
