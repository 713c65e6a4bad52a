#pragma once
// Small builders of key events for the input tests.

#include <optional>
#include <string>

#include "vozizu/platform/key_event.h"
#include "vozizu/terminal/term/mode.h"

namespace vozizu::input::testing {

using platform::KeyEvent;
using platform::KeyLocation;
using platform::KeyState;
using platform::NamedKey;

inline constexpr std::uint32_t kShift = platform::modifiers::kShift;
inline constexpr std::uint32_t kControl = platform::modifiers::kControl;
inline constexpr std::uint32_t kAlt = platform::modifiers::kAlt;
inline constexpr std::uint32_t kSuper = platform::modifiers::kSuper;

// The keyboard protocol's modes, one flag each.
using terminal::TermMode;
inline constexpr TermMode kLegacy = TermMode::NONE;
inline constexpr TermMode kDisambiguate = TermMode::DISAMBIGUATE_ESC_CODES;
inline constexpr TermMode kEventTypes = TermMode::REPORT_EVENT_TYPES;
inline constexpr TermMode kAlternate = TermMode::REPORT_ALTERNATE_KEYS;
inline constexpr TermMode kAllKeys = TermMode::REPORT_ALL_KEYS_AS_ESC;
inline constexpr TermMode kAssociated = TermMode::REPORT_ASSOCIATED_TEXT;

// A character key: logical key `logical`, text `text` (absent when nullopt), key without modifiers
// `base` (the logical key when empty).
inline KeyEvent char_key(std::string logical, std::optional<std::string> text, std::string base = {}) {
  KeyEvent key;
  key.logical_key = platform::CharacterKey{logical};
  key.key_without_modifiers = platform::CharacterKey{base.empty() ? logical : base};
  key.text = std::move(text);
  return key;
}

// A character key whose text is the key itself.
inline KeyEvent char_key(const std::string& logical) { return char_key(logical, logical); }

inline KeyEvent named_key(NamedKey name, std::optional<std::string> text = std::nullopt) {
  KeyEvent key;
  key.logical_key = name;
  key.key_without_modifiers = name;
  key.text = std::move(text);
  return key;
}

inline KeyEvent other_key(platform::Key logical) {
  KeyEvent key;
  key.logical_key = logical;
  key.key_without_modifiers = std::move(logical);
  return key;
}

inline KeyEvent at(KeyEvent key, KeyLocation location) {
  key.location = location;
  return key;
}

inline KeyEvent released(KeyEvent key) {
  key.state = KeyState::Released;
  key.text.reset();
  return key;
}

inline KeyEvent repeated(KeyEvent key) {
  key.repeat = true;
  return key;
}

}  // namespace vozizu::input::testing
