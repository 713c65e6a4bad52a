/*
 * Keyboard layouts as maps from virtual key to Entry. characters picks an Entry's normal, shifted
 * or AltGr characters from the stroke's level. after_dead_key looks both strokes up and composes
 * them through the compose_ map. The US and German tables are each built once, in a function-local
 * static, on first use.
 */
#include "vozizu/platform/internal/keyboard_layout_table.h"

namespace vozizu::platform {
namespace {

using Entry = TableKeyboardLayout::Entry;

LayoutCharacters text(std::u32string_view characters) { return {std::u32string(characters), false}; }
LayoutCharacters dead(char32_t character) { return {std::u32string(1, character), true}; }

// caps_shifts stays false, so Caps Lock does not shift digits or punctuation.
Entry key(std::u32string_view normal, std::u32string_view shifted, std::u32string_view altgr = U"") {
  return Entry{text(normal), text(shifted), text(altgr), false};
}
// Only 'a'-'z' get an uppercase form by subtracting 32 ('q' 0x71 becomes 'Q' 0x51). Any other
// character is used for both levels.
Entry letter(char32_t lower, std::u32string_view altgr = U"") {
  const char32_t upper = lower >= U'a' && lower <= U'z' ? lower - 32 : lower;
  return Entry{text(std::u32string(1, lower)), text(std::u32string(1, upper)), text(altgr), true};
}
// Chosen when the second argument is a character. It gives an explicit uppercase and no AltGr
// characters, as for the umlauts.
Entry letter(char32_t lower, char32_t upper) {
  return Entry{text(std::u32string(1, lower)), text(std::u32string(1, upper)), {}, true};
}

// The keys both layouts share: A-Z by virtual key, space, the numpad decimal key.
std::map<std::uint16_t, Entry> latin_letters() {
  std::map<std::uint16_t, Entry> keys;
  for (char32_t c = U'a'; c <= U'z'; ++c) {
    // The virtual keys of A-Z equal the uppercase ASCII codes: 'a' is stored at 0x41.
    keys[static_cast<std::uint16_t>('A' + (c - U'a'))] = letter(c);
  }
  keys[0x20] = key(U" ", U" ");
  return keys;
}

}  // namespace

LayoutCharacters TableKeyboardLayout::characters(const KeyStroke& stroke) const {
  const auto found = keys_.find(stroke.virtual_key);
  if (found == keys_.end()) {
    return {};
  }
  const Entry& entry = found->second;
  // AltGr ignores Shift and Caps Lock. An empty AltGr entry gives nothing, which translate retries
  // without AltGr.
  if (stroke.level.altgr) {
    return entry.altgr;
  }
  // Caps Lock flips Shift only for letters, so Shift+Caps Lock on a letter gives the lowercase
  // one.
  const bool shifted = stroke.level.shift != (entry.caps_shifts && stroke.level.caps_lock);
  return shifted ? entry.shifted : entry.normal;
}

std::u32string TableKeyboardLayout::after_dead_key(const KeyStroke& dead_key, const KeyStroke& stroke) const {
  const LayoutCharacters accent = characters(dead_key);
  const LayoutCharacters base = characters(stroke);
  // Composes only a single base character with a non-empty accent. Otherwise both are joined: ´
  // then 'x' types "´x", and a base that gives nothing leaves the accent alone.
  if (base.text.size() == 1 && !accent.text.empty()) {
    if (const auto composed = compose_.find({accent.text[0], base.text[0]}); composed != compose_.end()) {
      return std::u32string(1, composed->second);
    }
  }
  return accent.text + base.text;
}

const TableKeyboardLayout& us_keyboard_layout() {
  static const TableKeyboardLayout layout = [] {
    std::map<std::uint16_t, Entry> keys = latin_letters();
    const std::u32string_view digits = U"1234567890";
    const std::u32string_view shifted_digits = U"!@#$%^&*()";
    for (std::size_t i = 0; i < digits.size(); ++i) {
      // The digit keys' virtual keys equal their ASCII codes, and each is paired by index with its
      // shifted character: '2' gives '@'.
      keys[static_cast<std::uint16_t>(digits[i])] = key(digits.substr(i, 1), shifted_digits.substr(i, 1));
    }
    keys[0xBA] = key(U";", U":");
    keys[0xBB] = key(U"=", U"+");
    keys[0xBC] = key(U",", U"<");
    keys[0xBD] = key(U"-", U"_");
    keys[0xBE] = key(U".", U">");
    keys[0xBF] = key(U"/", U"?");
    keys[0xC0] = key(U"`", U"~");
    keys[0xDB] = key(U"[", U"{");
    keys[0xDC] = key(U"\\", U"|");
    keys[0xDD] = key(U"]", U"}");
    keys[0xDE] = key(U"'", U"\"");
    keys[0xE2] = key(U"\\", U"|");
    keys[0x6E] = key(U".", U".");  // numpad decimal
    // The US table has no dead keys, so it needs no compose map.
    return TableKeyboardLayout(std::move(keys), {});
  }();
  return layout;
}

const TableKeyboardLayout& german_keyboard_layout() {
  static const TableKeyboardLayout layout = [] {
    std::map<std::uint16_t, Entry> keys = latin_letters();
    // These entries replace the shared letters to add AltGr characters.
    keys['Q'] = letter(U'q', U"@");
    keys['E'] = letter(U'e', U"\u20ac");
    keys['M'] = letter(U'm', U"\u00b5");
    keys['1'] = key(U"1", U"!");
    keys['2'] = key(U"2", U"\"", U"\u00b2");
    keys['3'] = key(U"3", U"\u00a7", U"\u00b3");
    keys['4'] = key(U"4", U"$");
    keys['5'] = key(U"5", U"%");
    keys['6'] = key(U"6", U"&");
    keys['7'] = key(U"7", U"/", U"{");
    keys['8'] = key(U"8", U"(", U"[");
    keys['9'] = key(U"9", U")", U"]");
    keys['0'] = key(U"0", U"=", U"}");
    keys[0xDB] = key(U"\u00df", U"?", U"\\");
    // Dead at both levels: ´ unshifted, ` with Shift.
    keys[0xDD] = Entry{dead(U'\u00b4'), dead(U'`'), {}, false};
    // Only the unshifted level is dead; Shift types ° directly.
    keys[0xDC] = Entry{dead(U'^'), text(U"\u00b0"), {}, false};
    // The umlauts are letter entries, so Caps Lock capitalizes them.
    keys[0xBA] = letter(U'\u00fc', U'\u00dc');
    keys[0xC0] = letter(U'\u00f6', U'\u00d6');
    keys[0xDE] = letter(U'\u00e4', U'\u00c4');
    keys[0xBB] = key(U"+", U"*", U"~");
    keys[0xBF] = key(U"#", U"'");
    keys[0xBC] = key(U",", U";");
    keys[0xBE] = key(U".", U":");
    keys[0xBD] = key(U"-", U"_");
    keys[0xE2] = key(U"<", U">", U"|");
    keys[0x6E] = key(U",", U",");  // numpad decimal
    std::map<std::pair<char32_t, char32_t>, char32_t> compose;
    // Pairs from[i] with to[i] by index, so both strings must be the same length. The accent
    // followed by a space composes to the accent itself, which is what a dead key followed by
    // Space types.
    const auto accents = [&](char32_t accent, std::u32string_view from, std::u32string_view to) {
      for (std::size_t i = 0; i < from.size(); ++i) {
        compose[{accent, from[i]}] = to[i];
      }
      compose[{accent, U' '}] = accent;
    };
    accents(U'^', U"aeiouAEIOU", U"\u00e2\u00ea\u00ee\u00f4\u00fb\u00c2\u00ca\u00ce\u00d4\u00db");
    accents(U'\u00b4', U"aeiouyAEIOUY", U"\u00e1\u00e9\u00ed\u00f3\u00fa\u00fd\u00c1\u00c9\u00cd\u00d3\u00da\u00dd");
    accents(U'`', U"aeiouAEIOU", U"\u00e0\u00e8\u00ec\u00f2\u00f9\u00c0\u00c8\u00cc\u00d2\u00d9");
    return TableKeyboardLayout(std::move(keys), std::move(compose));
  }();
  return layout;
}

}  // namespace vozizu::platform
