#include "vozizu/platform/key_event.h"

#include <fmt/format.h>

#include "vozizu/base/quoted.h"
#include "vozizu/unicode/utf8.h"

namespace vozizu::platform {
namespace {

std::string_view location_name(KeyLocation location) {
  switch (location) {
    case KeyLocation::Standard: return "Standard";
    case KeyLocation::Left: return "Left";
    case KeyLocation::Right: return "Right";
    case KeyLocation::Numpad: return "Numpad";
  }
  return "Standard";
}

// Keys that type what the user writes: characters, dead keys and Space (a passphrase's word breaks).
bool types_text(const Key& key) {
  if (const NamedKey* named = std::get_if<NamedKey>(&key)) return *named == NamedKey::Space;
  return std::holds_alternative<CharacterKey>(key) || std::holds_alternative<DeadKey>(key);
}

// A key of a typing event: characters as their length, Space without its name, other named keys
// (Enter, Tab, Backspace) as they are.
std::string redacted_key_form(const Key& key) {
  if (const CharacterKey* character = std::get_if<CharacterKey>(&key)) {
    return fmt::format("Character({})", vozizu::redacted(character->text));
  }
  if (const DeadKey* dead = std::get_if<DeadKey>(&key)) {
    if (!dead->character) return "Dead";
    std::string text;
    unicode::append_utf8(text, *dead->character);
    return fmt::format("Dead({})", vozizu::redacted(text));
  }
  if (types_text(key)) return "Named(redacted)";
  return key_to_string(key);
}

}  // namespace

std::string key_event_to_string(const KeyEvent& event) {
  // Typed text never reaches a log: neither the text nor the keys (physical or logical) that tell it.
  const bool typing = event.text || types_text(event.logical_key) || types_text(event.key_without_modifiers);
  const std::string physical = typing ? "PhysicalKey(redacted)" : physical_key_to_string(event.physical_key);
  const std::string logical = typing ? redacted_key_form(event.logical_key) : key_to_string(event.logical_key);
  const std::string unmodified =
      typing ? redacted_key_form(event.key_without_modifiers) : key_to_string(event.key_without_modifiers);
  const std::string text = event.text ? fmt::format("Some({})", vozizu::redacted(*event.text)) : std::string("None");
  return fmt::format(
      "KeyEvent {{ physical_key: {}, logical_key: {}, text: {}, location: {}, state: {}, repeat: {}, "
      "key_without_modifiers: {} }}",
      physical, logical, text, location_name(event.location), event.state == KeyState::Pressed ? "Pressed" : "Released",
      event.repeat, unmodified);
}

}  // namespace vozizu::platform
