#pragma once
// Keyboard layouts given as tables: the US layout and the German layout (with AltGr and dead keys).
// The Linux stand-in types through the US table; tests translate key messages through both.

#include <map>
#include <utility>

#include "vozizu/platform/internal/keyboard_layout.h"

namespace vozizu::platform {

class TableKeyboardLayout final : public KeyboardLayout {
 public:
  // One key: its characters without Shift, with Shift, with AltGr (empty: none), and whether Caps
  // Lock acts as Shift for it (letters). A dead entry is written as {U'^', dead}.
  struct Entry {
    LayoutCharacters normal;
    LayoutCharacters shifted;
    LayoutCharacters altgr;
    bool caps_shifts = false;
  };

  TableKeyboardLayout(std::map<std::uint16_t, Entry> keys, std::map<std::pair<char32_t, char32_t>, char32_t> compose)
      : keys_(std::move(keys)), compose_(std::move(compose)) {}

  LayoutCharacters characters(const KeyStroke& key) const override;
  std::u32string after_dead_key(const KeyStroke& dead, const KeyStroke& key) const override;

 private:
  std::map<std::uint16_t, Entry> keys_;
  std::map<std::pair<char32_t, char32_t>, char32_t> compose_;
};

// Keyed by virtual key.
const TableKeyboardLayout& us_keyboard_layout();
const TableKeyboardLayout& german_keyboard_layout();

}  // namespace vozizu::platform
