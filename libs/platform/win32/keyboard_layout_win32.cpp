/*
 * Turns key strokes into text through ToUnicodeEx on one fixed layout. to_unicode builds a
 * key-state array from the stroke's level. characters translates one stroke, and after_dead_key
 * translates a dead key followed by a second key. Whenever ToUnicodeEx reports a pending dead key
 * with a negative count, flush_dead_key feeds Space so the next query starts clean.
 */
#include "win32/keyboard_layout_win32.h"

#include <array>

#include "vozizu/unicode/utf16.h"

namespace vozizu::platform {

int SystemKeyboardLayout::to_unicode(const KeyStroke& key, wchar_t* out, int size) const {
  // The high bit 0x80 marks a key as down, and the low bit of VK_CAPITAL marks Caps Lock as
  // toggled on. AltGr is written as Ctrl plus Alt, setting both the generic and the side-specific
  // entries.
  std::array<BYTE, 256> state{};
  if (key.level.shift) {
    state[VK_SHIFT] = 0x80;
    state[VK_LSHIFT] = 0x80;
  }
  if (key.level.altgr) {
    state[VK_CONTROL] = 0x80;
    state[VK_LCONTROL] = 0x80;
    state[VK_MENU] = 0x80;
    state[VK_RMENU] = 0x80;
  }
  if (key.level.caps_lock) {
    state[VK_CAPITAL] = 0x01;
  }
  return ToUnicodeEx(key.virtual_key, key.scancode, state.data(), out, size, 0, layout_);
}

void SystemKeyboardLayout::flush_dead_key() const {
  // A dead key followed by Space types the accent and ends the composition.
  const KeyStroke space{VK_SPACE, static_cast<std::uint16_t>(MapVirtualKeyExW(VK_SPACE, MAPVK_VK_TO_VSC, layout_)), {}};
  std::array<wchar_t, 8> scratch{};
  // Up to four Space strokes are sent, stopping at the first one that gives a non-negative count,
  // which means the composition has ended.
  for (int attempt = 0; attempt < 4; ++attempt) {
    if (to_unicode(space, scratch.data(), static_cast<int>(scratch.size())) >= 0) {
      return;
    }
  }
}

LayoutCharacters SystemKeyboardLayout::characters(const KeyStroke& key) const {
  std::array<wchar_t, 16> buffer{};
  const int count = to_unicode(key, buffer.data(), static_cast<int>(buffer.size()));
  if (count < 0) {
    flush_dead_key();
    // For a dead key, the buffer holds the accent's own character. Only its first UTF-16 unit is
    // kept, and the result is marked as a dead key.
    return LayoutCharacters{
        unicode::utf16_to_utf32(std::u16string_view(reinterpret_cast<const char16_t*>(buffer.data()), 1)), true};
  }
  const auto length = static_cast<std::size_t>(count);
  LayoutCharacters result{unicode::utf16_to_utf32({reinterpret_cast<const char16_t*>(buffer.data()), length}), false};
  // Keys without modifiers give control characters only for keys the translation names itself.
  if (result.text.size() == 1 && result.text[0] < 0x20) {
    // Example: Enter gives "\r", which is 0x0D, so the result is empty.
    return {};
  }
  return result;
}

std::u32string SystemKeyboardLayout::after_dead_key(const KeyStroke& dead, const KeyStroke& key) const {
  std::array<wchar_t, 16> buffer{};
  // A non-negative count means nothing was left pending. characters() then queries each key on its
  // own.
  if (to_unicode(dead, buffer.data(), static_cast<int>(buffer.size())) >= 0) {
    // Not a dead key after all: its own text, then the key's.
    std::u32string text = characters(dead).text;
    return text + characters(key).text;
  }
  const int count = to_unicode(key, buffer.data(), static_cast<int>(buffer.size()));
  if (count < 0) {
    flush_dead_key();
    // A second dead key: its accent is returned and the pending state is flushed.
    return unicode::utf16_to_utf32(std::u16string_view(reinterpret_cast<const char16_t*>(buffer.data()), 1));
  }
  return unicode::utf16_to_utf32({reinterpret_cast<const char16_t*>(buffer.data()), static_cast<std::size_t>(count)});
}

}  // namespace vozizu::platform
