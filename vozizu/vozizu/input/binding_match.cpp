/*
 * Builds the lookup that key bindings are compared with from a key event, and tests one binding
 * against it. binding_mode folds the terminal's mode flags and the search flag into binding-mode
 * bits. make_lookup combines those bits with the key from lookup_key, the location from
 * lookup_location, the physical key and the modifiers. match_key_binding then compares a binding's
 * trigger, modifiers and modes with that lookup. Across the bindings tried for one key, it also
 * tracks through the caller's `suppress_chars` whether typed characters should be suppressed.
 */
#include "vozizu/input/binding_match.h"

#include <variant>

#include "vozizu/unicode/text.h"

namespace vozizu::input {

using bindings::BindingLocation;
using bindings::BindingMode;
using terminal::TermMode;

BindingMode binding_mode(TermMode mode, bool search_active) {
  std::uint8_t bits = 0;
  // Each listed terminal flag that is present sets its binding-mode bit; terminal flags not listed
  // below never affect the result.
  const auto add = [&](TermMode flag, std::uint8_t bit) {
    if (terminal::contains(mode, flag)) {
      bits |= bit;
    }
  };
  add(TermMode::APP_CURSOR, BindingMode::APP_CURSOR);
  add(TermMode::APP_KEYPAD, BindingMode::APP_KEYPAD);
  add(TermMode::ALT_SCREEN, BindingMode::ALT_SCREEN);
  add(TermMode::VI, BindingMode::VI);
  add(TermMode::DISAMBIGUATE_ESC_CODES, BindingMode::DISAMBIGUATE_ESC_CODES);
  add(TermMode::REPORT_ALL_KEYS_AS_ESC, BindingMode::REPORT_ALL_KEYS_AS_ESC);
  if (search_active) {
    bits |= BindingMode::SEARCH;
  }
  return BindingMode{bits};
}

platform::Key lookup_key(const platform::KeyEvent& key, std::uint32_t mods) {
  if (const auto* character = std::get_if<platform::CharacterKey>(&key.logical_key)) {
    // With Control and Alt both held, the unmodified key is compared instead of the logical one.
    if (platform::control_held(mods) && platform::alt_held(mods)) {
      return key.key_without_modifiers;
    }
    // A key whose text is "A" compares as "a", so the binding's modifiers, not the character's
    // case, decide whether Shift matters.
    return platform::CharacterKey{unicode::to_lowercase(character->text)};
  }
  return key.logical_key;
}

BindingLocation lookup_location(platform::KeyLocation location) {
  switch (location) {
    case platform::KeyLocation::Standard: return BindingLocation::Standard;
    case platform::KeyLocation::Numpad: return BindingLocation::Numpad;
    case platform::KeyLocation::Left:
    case platform::KeyLocation::Right: return BindingLocation::Any;
  }
  // Reached only for a location value outside the four enumerators, which then matches like Any.
  return BindingLocation::Any;
}

KeyLookup make_lookup(const platform::KeyEvent& key, std::uint32_t mods, BindingMode mode) {
  return KeyLookup{lookup_key(key, mods), lookup_location(key.location), key.physical_key, mode, mods};
}

std::optional<bindings::Action> match_key_binding(const bindings::KeyBinding& binding, const KeyLookup& lookup,
                                                  std::optional<bool>& suppress_chars) {
  bool trigger_matches = false;
  // A physical trigger compares only the physical key; location plays no part.
  if (const auto* physical = std::get_if<platform::PhysicalKey>(&binding.trigger)) {
    trigger_matches = *physical == lookup.physical_key;
  } else {
    const auto& keycode = std::get<bindings::Keycode>(binding.trigger);
    // Any on either side agrees with every location, so a Left or Right key, mapped to Any,
    // matches Standard and Numpad bindings alike.
    const bool locations_agree = keycode.location == lookup.location || keycode.location == BindingLocation::Any ||
                                 lookup.location == BindingLocation::Any;
    trigger_matches = keycode.key == lookup.key && locations_agree;
  }
  // Modifiers must be equal, not merely included: a Control binding does not fire for
  // Control+Shift.
  if (!trigger_matches || binding.mods.state != lookup.mods) {
    return std::nullopt;
  }
  // Every mode bit the binding requires must be set in the lookup, and none of its notmode bits
  // may be set. A binding with mode ALT_SCREEN passes for lookup mode ALT_SCREEN|VI, but fails if
  // its notmode holds VI.
  if ((binding.mode.bits & lookup.mode.bits) != binding.mode.bits || binding.notmode.intersects(lookup.mode)) {
    return std::nullopt;
  }
  const bool receives_chars = binding.action == bindings::Action(bindings::UnitAction::ReceiveChar);
  // The first match for a key sets suppression, and a ReceiveChar match clears it. After that the
  // value is set, so later matches of other actions leave it cleared.
  if (!suppress_chars.has_value()) {
    suppress_chars = true;
  }
  if (receives_chars) {
    suppress_chars = false;
  }
  return binding.action;
}

}  // namespace vozizu::input
