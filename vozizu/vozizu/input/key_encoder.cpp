/*
 * Decides whether a key event goes to the terminal as an escape sequence, and builds that
 * sequence. It uses the legacy CSI forms, or numeric "CSI code u" payloads when the disambiguate,
 * event-type or all-keys mode is set. build_sequence takes the first payload found among numpad
 * codes, protocol-only named keys, legacy named forms, text-like keys, modifier keys and single
 * characters. It then appends the modifier value, the event type and the associated text before
 * the terminator. should_build_sequence decides whether a key needs a sequence at all, and the
 * exported helpers count scalars, decide Alt-as-ESC and recognise modifier keys.
 */
#include "vozizu/input/key_encoder.h"

#include <optional>
#include <vector>

#include <fmt/format.h>

#include "vozizu/unicode/text.h"
#include "vozizu/unicode/utf8.h"

namespace vozizu::input {
namespace {

using platform::CharacterKey;
using platform::KeyEvent;
using platform::KeyLocation;
using platform::KeyState;
using platform::NamedKey;
using terminal::TermMode;

// Only these four bits count as held in the disambiguation test; any other bits in `mods` are
// masked off.
constexpr std::uint32_t kModifierBits = platform::modifiers::kShift | platform::modifiers::kControl |
                                        platform::modifiers::kAlt | platform::modifiers::kSuper;

using unicode::utf32_lossy;

const NamedKey* named(const platform::Key& key) { return std::get_if<NamedKey>(&key); }
const CharacterKey* character(const platform::Key& key) { return std::get_if<CharacterKey>(&key); }

// Enter, Tab, Space, Backspace and Escape behave like text; every other named key like a function key.
bool is_text_like(NamedKey key) {
  return key == NamedKey::Enter || key == NamedKey::Tab || key == NamedKey::Space || key == NamedKey::Backspace ||
         key == NamedKey::Escape;
}

// Any one of these three modes turns on the numeric protocol payloads.
bool protocol_mode(TermMode mode) {
  return terminal::intersects(
      mode, TermMode::DISAMBIGUATE_ESC_CODES | TermMode::REPORT_EVENT_TYPES | TermMode::REPORT_ALL_KEYS_AS_ESC);
}

struct Payload {
  std::string text;
  char terminator = 'u';
};

Payload code_u(std::uint32_t code) { return {std::to_string(code), 'u'}; }

// Numpad keys in protocol mode.
std::optional<Payload> numpad_payload(const platform::Key& key) {
  if (const CharacterKey* c = character(key)) {
    // Only one-byte texts qualify, so a multi-byte character from the numpad gets no numpad code
    // here.
    if (c->text.size() != 1) {
      return std::nullopt;
    }
    const char ch = c->text[0];
    if (ch >= '0' && ch <= '9') {
      // Digits map to consecutive codes: '0' gives 57399 and '7' gives 57406.
      return code_u(57399 + static_cast<std::uint32_t>(ch - '0'));
    }
    switch (ch) {
      case '.': return code_u(57409);
      case '/': return code_u(57410);
      case '*': return code_u(57411);
      case '-': return code_u(57412);
      case '+': return code_u(57413);
      case '=': return code_u(57415);
      default: return std::nullopt;
    }
  }
  const NamedKey* name = named(key);
  if (name == nullptr) {
    return std::nullopt;
  }
  switch (*name) {
    case NamedKey::Enter: return code_u(57414);
    case NamedKey::ArrowLeft: return code_u(57417);
    case NamedKey::ArrowRight: return code_u(57418);
    case NamedKey::ArrowUp: return code_u(57419);
    case NamedKey::ArrowDown: return code_u(57420);
    case NamedKey::PageUp: return code_u(57421);
    case NamedKey::PageDown: return code_u(57422);
    case NamedKey::Home: return code_u(57423);
    case NamedKey::End: return code_u(57424);
    case NamedKey::Insert: return code_u(57425);
    case NamedKey::Delete: return code_u(57426);
    default: return std::nullopt;
  }
}

// Named keys that only protocol mode gives codes (or a different form) to.
std::optional<Payload> protocol_named_payload(NamedKey key) {
  const auto index = static_cast<std::uint32_t>(key);
  // F13 through F35 are treated as one contiguous run of enumerators: F13 gives 57376 and F20
  // gives 57383.
  if (index >= static_cast<std::uint32_t>(NamedKey::F13) && index <= static_cast<std::uint32_t>(NamedKey::F35)) {
    return code_u(57376 + index - static_cast<std::uint32_t>(NamedKey::F13));
  }
  switch (key) {
    case NamedKey::ScrollLock: return code_u(57359);
    case NamedKey::PrintScreen: return code_u(57361);
    case NamedKey::Pause: return code_u(57362);
    case NamedKey::ContextMenu: return code_u(57363);
    // In protocol mode this step runs before legacy_payload, so F3 gets "13~" instead of its
    // letter form R.
    case NamedKey::F3: return Payload{"13", '~'};
    case NamedKey::MediaPlay: return code_u(57428);
    case NamedKey::MediaPause: return code_u(57429);
    case NamedKey::MediaPlayPause: return code_u(57430);
    case NamedKey::MediaStop: return code_u(57432);
    case NamedKey::MediaFastForward: return code_u(57433);
    case NamedKey::MediaRewind: return code_u(57434);
    case NamedKey::MediaTrackNext: return code_u(57435);
    case NamedKey::MediaTrackPrevious: return code_u(57436);
    case NamedKey::MediaRecord: return code_u(57437);
    case NamedKey::AudioVolumeDown: return code_u(57438);
    case NamedKey::AudioVolumeUp: return code_u(57439);
    case NamedKey::AudioVolumeMute: return code_u(57440);
    default: return std::nullopt;
  }
}

// The legacy forms. Letter rows get the payload "1" only when parameters follow.
std::optional<Payload> legacy_payload(NamedKey key, bool has_parameters) {
  // ArrowUp with nothing extra has an empty payload and becomes "\x1b[A"; with Shift it has "1"
  // and becomes "\x1b[1;2A".
  const auto letter = [&](char terminator) { return Payload{has_parameters ? "1" : "", terminator}; };
  const auto tilde = [](const char* number) { return Payload{number, '~'}; };
  switch (key) {
    case NamedKey::ArrowUp: return letter('A');
    case NamedKey::ArrowDown: return letter('B');
    case NamedKey::ArrowRight: return letter('C');
    case NamedKey::ArrowLeft: return letter('D');
    case NamedKey::End: return letter('F');
    case NamedKey::Home: return letter('H');
    case NamedKey::F1: return letter('P');
    case NamedKey::F2: return letter('Q');
    case NamedKey::F3: return letter('R');
    case NamedKey::F4: return letter('S');
    case NamedKey::Insert: return tilde("2");
    case NamedKey::Delete: return tilde("3");
    case NamedKey::PageUp: return tilde("5");
    case NamedKey::PageDown: return tilde("6");
    case NamedKey::F5: return tilde("15");
    case NamedKey::F6: return tilde("17");
    case NamedKey::F7: return tilde("18");
    case NamedKey::F8: return tilde("19");
    case NamedKey::F9: return tilde("20");
    case NamedKey::F10: return tilde("21");
    case NamedKey::F11: return tilde("23");
    case NamedKey::F12: return tilde("24");
    case NamedKey::F13: return tilde("25");
    case NamedKey::F14: return tilde("26");
    case NamedKey::F15: return tilde("28");
    case NamedKey::F16: return tilde("29");
    case NamedKey::F17: return tilde("31");
    case NamedKey::F18: return tilde("32");
    case NamedKey::F19: return tilde("33");
    case NamedKey::F20: return tilde("34");
    default: return std::nullopt;
  }
}

// Reached only in protocol mode, for named keys that have no legacy form; these five send their
// ASCII codes, for example Enter as "13u".
std::optional<Payload> text_like_payload(NamedKey key) {
  switch (key) {
    case NamedKey::Enter: return code_u(13);
    case NamedKey::Tab: return code_u(9);
    case NamedKey::Space: return code_u(32);
    case NamedKey::Backspace: return code_u(127);
    case NamedKey::Escape: return code_u(27);
    default: return std::nullopt;
  }
}

// Modifier and lock keys (all-keys mode only). `modifier_bit` is the wire bit of the key's own
// modifier, 0 for keys whose bit is not adjusted.
struct ModifierKeyCode {
  std::uint32_t left;
  std::uint32_t right;
  std::uint32_t modifier_bit;
};

std::optional<ModifierKeyCode> modifier_key_code(NamedKey key) {
  switch (key) {
    // The modifier bits follow wire_modifiers: Shift 1, Alt 2, Control 4, Super 8.
    case NamedKey::Shift: return ModifierKeyCode{57441, 57447, 1};
    case NamedKey::Control: return ModifierKeyCode{57442, 57448, 4};
    case NamedKey::Alt: return ModifierKeyCode{57443, 57449, 2};
    case NamedKey::Super: return ModifierKeyCode{57444, 57450, 8};
    case NamedKey::Hyper: return ModifierKeyCode{57445, 57451, 0};
    case NamedKey::Meta: return ModifierKeyCode{57446, 57452, 0};
    // Lock keys use one code for both sides.
    case NamedKey::CapsLock: return ModifierKeyCode{57358, 57358, 0};
    case NamedKey::NumLock: return ModifierKeyCode{57360, 57360, 0};
    default: return std::nullopt;
  }
}

// The sequence carries this value plus one, so Control+Shift gives 4+1+1 = 6.
std::uint32_t wire_modifiers(std::uint32_t mods) {
  std::uint32_t value = 0;
  value |= platform::shift_held(mods) ? 1u : 0u;
  value |= platform::alt_held(mods) ? 2u : 0u;
  value |= platform::control_held(mods) ? 4u : 0u;
  value |= platform::super_held(mods) ? 8u : 0u;
  return value;
}

// ASCII capitals are lowered directly. Other characters go through UTF-8 lower-casing, which keeps
// the first scalar of the result, or returns c itself when the result is empty.
char32_t first_lowercase(char32_t c) {
  if (c >= U'A' && c <= U'Z') {
    return c + 32;
  }
  std::string encoded;
  unicode::append_utf8(encoded, c);
  const std::u32string lower = utf32_lossy(unicode::to_lowercase(encoded));
  return lower.empty() ? c : lower.front();
}

// The code of a one-character key in protocol mode, and the payload with the alternate key.
Payload character_payload(char32_t c, const KeyEvent& key, std::uint32_t mods, TermMode mode) {
  // With Shift held, the code reported is the lower-case form of c. If c has none, it is the first
  // scalar of the key without modifiers, so Shift+a typing 'A' reports 97.
  char32_t code = c;
  if (platform::shift_held(mods)) {
    const char32_t lower = first_lowercase(c);
    if (lower != c) {
      code = lower;
    } else if (const CharacterKey* base = character(key.key_without_modifiers);
               base != nullptr && !base->text.empty()) {
      code = utf32_lossy(base->text).front();
    }
  }
  // When alternate keys are reported and the code differs from c, both are sent: Shift+a gives
  // "97:65".
  if (terminal::contains(mode, TermMode::REPORT_ALTERNATE_KEYS) && code != c) {
    return {fmt::format("{}:{}", static_cast<std::uint32_t>(code), static_cast<std::uint32_t>(c)), 'u'};
  }
  return code_u(static_cast<std::uint32_t>(code));
}

}  // namespace

// Counts scalars after lossy conversion to UTF-32.
std::size_t scalar_count(std::string_view text) { return utf32_lossy(text).size(); }

// Alt prefixes ESC only for named keys or for text of exactly one scalar; empty or multi-scalar
// text does not qualify.
bool alt_sends_esc(std::uint32_t mods, const platform::Key& logical_key, std::string_view text) {
  return platform::alt_held(mods) && (named(logical_key) != nullptr || scalar_count(text) == 1);
}

// Hyper, Meta and the lock keys do not count here, although modifier_key_code gives them codes.
bool is_modifier_key(const KeyEvent& key) {
  const NamedKey* name = named(key.logical_key);
  return name != nullptr &&
         (*name == NamedKey::Alt || *name == NamedKey::Control || *name == NamedKey::Shift || *name == NamedKey::Super);
}

bool should_build_sequence(const KeyEvent& key, std::size_t text_length, TermMode mode, std::uint32_t mods) {
  // In all-keys mode every event needs a sequence, whatever its key, text or state.
  if (terminal::contains(mode, TermMode::REPORT_ALL_KEYS_AS_ESC)) {
    return true;
  }
  const NamedKey* name = named(key.logical_key);
  if (terminal::contains(mode, TermMode::DISAMBIGUATE_ESC_CODES)) {
    const std::uint32_t held = mods & kModifierBits;
    // Under disambiguation, Escape and numpad keys always need a sequence, as does any set of
    // modifiers other than none or Shift alone.
    if (name != nullptr && *name == NamedKey::Escape) {
      return true;
    }
    if (key.location == KeyLocation::Numpad) {
      return true;
    }
    if (held != 0 && held != platform::modifiers::kShift) {
      return true;
    }
    // With Shift alone, a character key needs a sequence only when it produced no text. Enter, Tab
    // and Backspace need one; other named keys fall through to the legacy rule.
    if (held == platform::modifiers::kShift) {
      if (name == nullptr) {
        return text_length == 0;
      }
      if (*name == NamedKey::Enter || *name == NamedKey::Tab || *name == NamedKey::Backspace) {
        return true;
      }
    }
  }
  // Character keys are sent as their text unless they have none, and named keys need a sequence
  // unless they are text-like.
  if (name == nullptr) {
    return text_length == 0;
  }
  return !is_text_like(*name);
}

std::string build_sequence(KeyEvent key, std::uint32_t mods, TermMode mode) {
  const bool protocol = protocol_mode(mode);
  const bool released = key.state == KeyState::Released;
  // Event types are reported only for repeats and releases; a first press carries none.
  const bool event_flag = terminal::contains(mode, TermMode::REPORT_EVENT_TYPES) && (key.repeat || released);

  std::u32string associated;
  // Associated text is dropped for releases and for a lone control byte below 0x20 or DEL.
  if (terminal::contains(mode, TermMode::REPORT_ASSOCIATED_TEXT) && !released && key.text && !key.text->empty()) {
    const std::string& text = *key.text;
    const bool lone_control =
        text.size() == 1 && (static_cast<unsigned char>(text[0]) < 0x20 || static_cast<unsigned char>(text[0]) == 0x7F);
    if (!lone_control) {
      associated = utf32_lossy(text);
    }
  }
  // May still change below when the key is itself a modifier.
  std::uint32_t modifier_value = wire_modifiers(mods);

  const NamedKey* name = named(key.logical_key);
  const CharacterKey* chars = character(key.logical_key);
  std::optional<Payload> payload;
  // The first step to produce a payload wins, so the order sets precedence: a numpad Enter in
  // protocol mode gets 57414, not 13.
  if (protocol && key.location == KeyLocation::Numpad) {
    payload = numpad_payload(key.logical_key);
  }
  if (!payload && protocol && name != nullptr) {
    payload = protocol_named_payload(*name);
  }
  if (!payload && name != nullptr) {
    // This is the same condition as the parameter block below, so a letter form gets its "1"
    // exactly when a ";modifiers" field follows.
    const bool has_parameters = event_flag || modifier_value != 0 || !associated.empty();
    payload = legacy_payload(*name, has_parameters);
  }
  if (!payload && protocol && name != nullptr) {
    payload = text_like_payload(*name);
  }
  if (!payload && name != nullptr && terminal::contains(mode, TermMode::REPORT_ALL_KEYS_AS_ESC)) {
    if (const std::optional<ModifierKeyCode> code = modifier_key_code(*name)) {
      // The key's own bit shows the state after the event: pressing left Shift with nothing else
      // held sends "\x1b[57441;2u", and releasing it clears the bit.
      if (released) {
        modifier_value &= ~code->modifier_bit;
      } else {
        modifier_value |= code->modifier_bit;
      }
      // Only Left selects the left code; any other location gets the right code.
      payload = code_u(key.location == KeyLocation::Left ? code->left : code->right);
    }
  }
  if (!payload && protocol && chars != nullptr) {
    const std::u32string logical = utf32_lossy(chars->text);
    if (logical.size() == 1) {
      payload = character_payload(logical.front(), key, mods, mode);
    } else if (terminal::contains(mode, TermMode::REPORT_ALL_KEYS_AS_ESC) && !associated.empty()) {
      payload = Payload{"0", 'u'};
    }
  }
  // Character keys outside protocol mode, and named keys with no form in this mode, produce an
  // empty string.
  if (!payload) {
    return {};
  }

  std::string out = "\x1b[";
  out += payload->text;
  // Control+a in protocol mode gives payload 97 and value 4+1, which makes "\x1b[97;5u".
  if (event_flag || modifier_value != 0 || !associated.empty()) {
    out += fmt::format(";{}", modifier_value + 1);
  }
  if (event_flag) {
    // ":3" marks a release and ":2" a repeat.
    out += released ? ":3" : ":2";
  }
  // Associated scalars form the last field in decimal, joined by colons. Text "ab" alone gives
  // "\x1b[97;1;97:98u", because associated text forces the modifier field.
  for (std::size_t i = 0; i < associated.size(); ++i) {
    out += i == 0 ? ';' : ':';
    out += std::to_string(static_cast<std::uint32_t>(associated[i]));
  }
  out += payload->terminator;
  return out;
}

}  // namespace vozizu::input
