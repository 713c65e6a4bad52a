#pragma once
// A keyboard layout as key translation queries it: the characters a virtual key gives at a shift
// level, and what a key types after a dead key. The Win32 backend answers through the system's
// layout (ToUnicodeEx); tests and the Linux stand-in use tables (keyboard_layout_table.h).

#include <cstdint>
#include <string>

namespace vozizu::platform {

// The levels a layout distinguishes. Control is not one: control characters are derived by the
// translation; Control and Alt together are AltGr.
struct LayoutLevel {
  bool shift = false;
  bool altgr = false;
  bool caps_lock = false;
  bool operator==(const LayoutLevel&) const = default;
};

struct KeyStroke {
  std::uint16_t virtual_key = 0;
  std::uint16_t scancode = 0;
  LayoutLevel level;
};

// What a key gives: nothing (empty text), text, or a dead key (its spacing character in `text`).
struct LayoutCharacters {
  std::u32string text;
  bool dead = false;
  bool operator==(const LayoutCharacters&) const = default;
};

class KeyboardLayout {
 public:
  virtual ~KeyboardLayout() = default;
  virtual LayoutCharacters characters(const KeyStroke& key) const = 0;
  // The text typed by `key` after the dead key `dead`: the composed character, or the dead key's
  // character followed by the key's when the two do not combine.
  virtual std::u32string after_dead_key(const KeyStroke& dead, const KeyStroke& key) const = 0;
};

}  // namespace vozizu::platform
