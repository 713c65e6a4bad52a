/*
 * Translates Win32 key messages into window events through a per-window KeyTranslator. translate
 * first asks named_key_for whether the virtual key is a named key. If it is, the named key is used
 * as is, and modifier and lock flags in keys_ are updated. Any other key is looked up in the
 * KeyboardLayout at the level the held modifiers select. The text then comes from named_text,
 * control_text, the layout's characters or a dead-key composition. keys_ and pending_dead_ persist
 * between messages; synchronize overwrites keys_ and clears pending_dead_.
 */
#include "vozizu/platform/internal/key_translation.h"

#include "vozizu/unicode/utf8.h"

namespace vozizu::platform {
namespace {

// Most named keys give only the key and keep the Standard location.
struct NamedPlacement {
  NamedKey key;
  KeyLocation location = KeyLocation::Standard;
};

using unicode::utf32_to_utf8;

// The navigation keys exist twice: in their own cluster (extended) and on the keypad (not extended).
KeyLocation cluster_or_numpad(bool extended) { return extended ? KeyLocation::Standard : KeyLocation::Numpad; }

// Assumes NamedKey::F1 to F24 are consecutive, like the virtual keys: 0x72 is F1 + 2, so F3. Keys
// with no entry return nullopt and translate asks the layout instead.
std::optional<NamedPlacement> named_key_for(std::uint16_t virtual_key, std::uint16_t scancode, bool extended) {
  using L = KeyLocation;
  if (virtual_key >= vk::kF1 && virtual_key <= vk::kF24) {
    return NamedPlacement{static_cast<NamedKey>(static_cast<unsigned>(NamedKey::F1) + (virtual_key - vk::kF1))};
  }
  switch (virtual_key) {
    case vk::kBack: return NamedPlacement{NamedKey::Backspace};
    case vk::kTab: return NamedPlacement{NamedKey::Tab};
    case vk::kClear: return NamedPlacement{NamedKey::Clear, L::Numpad};
    // The extended Return is the keypad's Enter.
    case vk::kReturn: return NamedPlacement{NamedKey::Enter, extended ? L::Numpad : L::Standard};
    // The generic Shift key has no extended flag to tell its sides apart, so the scancode decides:
    // 0x36 is taken as right, any other as left.
    case vk::kShift: return NamedPlacement{NamedKey::Shift, scancode == 0x36 ? L::Right : L::Left};
    case vk::kLShift: return NamedPlacement{NamedKey::Shift, L::Left};
    case vk::kRShift: return NamedPlacement{NamedKey::Shift, L::Right};
    // Generic Control and Alt are right when extended, left otherwise.
    case vk::kControl: return NamedPlacement{NamedKey::Control, extended ? L::Right : L::Left};
    case vk::kLControl: return NamedPlacement{NamedKey::Control, L::Left};
    case vk::kRControl: return NamedPlacement{NamedKey::Control, L::Right};
    case vk::kMenu: return NamedPlacement{NamedKey::Alt, extended ? L::Right : L::Left};
    case vk::kLMenu: return NamedPlacement{NamedKey::Alt, L::Left};
    case vk::kRMenu: return NamedPlacement{NamedKey::Alt, L::Right};
    case vk::kLWin: return NamedPlacement{NamedKey::Super, L::Left};
    case vk::kRWin: return NamedPlacement{NamedKey::Super, L::Right};
    case vk::kPause: return NamedPlacement{NamedKey::Pause};
    case vk::kCapital: return NamedPlacement{NamedKey::CapsLock};
    case vk::kEscape: return NamedPlacement{NamedKey::Escape};
    case vk::kSpace: return NamedPlacement{NamedKey::Space};
    case vk::kPrior: return NamedPlacement{NamedKey::PageUp, cluster_or_numpad(extended)};
    case vk::kNext: return NamedPlacement{NamedKey::PageDown, cluster_or_numpad(extended)};
    case vk::kEnd: return NamedPlacement{NamedKey::End, cluster_or_numpad(extended)};
    case vk::kHome: return NamedPlacement{NamedKey::Home, cluster_or_numpad(extended)};
    case vk::kLeft: return NamedPlacement{NamedKey::ArrowLeft, cluster_or_numpad(extended)};
    case vk::kUp: return NamedPlacement{NamedKey::ArrowUp, cluster_or_numpad(extended)};
    case vk::kRight: return NamedPlacement{NamedKey::ArrowRight, cluster_or_numpad(extended)};
    case vk::kDown: return NamedPlacement{NamedKey::ArrowDown, cluster_or_numpad(extended)};
    case vk::kInsert: return NamedPlacement{NamedKey::Insert, cluster_or_numpad(extended)};
    case vk::kDelete: return NamedPlacement{NamedKey::Delete, cluster_or_numpad(extended)};
    case vk::kSnapshot: return NamedPlacement{NamedKey::PrintScreen};
    case vk::kApps: return NamedPlacement{NamedKey::ContextMenu};
    case vk::kNumLock: return NamedPlacement{NamedKey::NumLock, L::Numpad};
    case vk::kScroll: return NamedPlacement{NamedKey::ScrollLock};
    case vk::kProcessKey: return NamedPlacement{NamedKey::Process};
    // These virtual keys have no constant in vk and are matched by number.
    case 0x15: return NamedPlacement{NamedKey::KanaMode};
    case 0x19: return NamedPlacement{NamedKey::KanjiMode};
    case 0x1C: return NamedPlacement{NamedKey::Convert};
    case 0x1D: return NamedPlacement{NamedKey::NonConvert};
    case 0xA6: return NamedPlacement{NamedKey::BrowserBack};
    case 0xA7: return NamedPlacement{NamedKey::BrowserForward};
    case 0xA8: return NamedPlacement{NamedKey::BrowserRefresh};
    case 0xA9: return NamedPlacement{NamedKey::BrowserStop};
    case 0xAA: return NamedPlacement{NamedKey::BrowserSearch};
    case 0xAB: return NamedPlacement{NamedKey::BrowserFavorites};
    case 0xAC: return NamedPlacement{NamedKey::BrowserHome};
    case 0xAD: return NamedPlacement{NamedKey::AudioVolumeMute};
    case 0xAE: return NamedPlacement{NamedKey::AudioVolumeDown};
    case 0xAF: return NamedPlacement{NamedKey::AudioVolumeUp};
    case 0xB0: return NamedPlacement{NamedKey::MediaTrackNext};
    case 0xB1: return NamedPlacement{NamedKey::MediaTrackPrevious};
    case 0xB2: return NamedPlacement{NamedKey::MediaStop};
    case 0xB3: return NamedPlacement{NamedKey::MediaPlayPause};
    case 0xB4: return NamedPlacement{NamedKey::LaunchMail};
    case 0xB5: return NamedPlacement{NamedKey::LaunchMediaPlayer};
    case 0xB6: return NamedPlacement{NamedKey::LaunchApplication1};
    case 0xB7: return NamedPlacement{NamedKey::LaunchApplication2};
    default: return std::nullopt;
  }
}

// The keypad's digits and operators, which give the same characters on every layout.
std::optional<char32_t> numpad_character(std::uint16_t virtual_key) {
  // The keypad digits are consecutive virtual keys: 0x65 gives U'0' + 5, so '5'.
  if (virtual_key >= vk::kNumpad0 && virtual_key <= vk::kNumpad9) {
    return static_cast<char32_t>(U'0' + (virtual_key - vk::kNumpad0));
  }
  switch (virtual_key) {
    case vk::kMultiply: return U'*';
    case vk::kAdd: return U'+';
    case vk::kSubtract: return U'-';
    case vk::kDivide: return U'/';
    default: return std::nullopt;
  }
}

// Decimal and Separator count as keypad keys for the location, but numpad_character leaves them to
// the layout, which decides their character ('.' in the US table, ',' in the German one).
bool on_numpad(std::uint16_t virtual_key) {
  return numpad_character(virtual_key).has_value() || virtual_key == vk::kDecimal || virtual_key == vk::kSeparator;
}

// The control character Control gives with a character: letters and @ [ \ ] ^ _ map to 0-31, ? to
// DEL; other characters give none.
std::optional<std::string> control_text(std::u32string_view text) {
  // Empty or multi-character text gives no control character.
  if (text.size() != 1) {
    return std::nullopt;
  }
  const char32_t c = text[0];
  // The range '@'..'_' also covers 'A'-'Z'. Masking with 0x1F maps 'a' (0x61) and 'A' (0x41) to
  // 0x01, '[' to 0x1B and '@' to 0x00.
  if ((c >= U'a' && c <= U'z') || (c >= U'@' && c <= U'_')) {
    return std::string(1, static_cast<char>(c & 0x1F));
  }
  if (c == U'?') {
    return std::string("\x7f");
  }
  return std::nullopt;
}

// The text of a named key that types something, with Control applied.
std::optional<std::string> named_text(NamedKey key, bool control) {
  // Tab and Escape type the same with or without Control. Control+Space gives a one-byte string
  // holding NUL, not an empty string. Other named keys type nothing.
  switch (key) {
    case NamedKey::Enter: return std::string(control ? "\n" : "\r");
    case NamedKey::Tab: return std::string("\t");
    case NamedKey::Backspace: return std::string(control ? "\x7f" : "\b");
    case NamedKey::Escape: return std::string("\x1b");
    case NamedKey::Space: return control ? std::string(1, '\0') : std::string(" ");
    default: return std::nullopt;
  }
}

// Empty text gives an UnidentifiedKey carrying the virtual key. A dead key gives a DeadKey from
// its spacing character, and anything else gives a CharacterKey in UTF-8.
Key key_from(const LayoutCharacters& characters, std::uint16_t virtual_key) {
  if (characters.text.empty()) {
    return UnidentifiedKey{virtual_key};
  }
  if (characters.dead) {
    return DeadKey{characters.text[0]};
  }
  return CharacterKey{utf32_to_utf8(characters.text)};
}

}  // namespace

// A modifier bit is set when either side's key is held.
std::uint32_t KeyTranslator::modifiers() const {
  std::uint32_t state = 0;
  state |= keys_.left_shift || keys_.right_shift ? modifiers::kShift : 0;
  state |= keys_.left_control || keys_.right_control ? modifiers::kControl : 0;
  state |= keys_.left_alt || keys_.right_alt ? modifiers::kAlt : 0;
  state |= keys_.left_super || keys_.right_super ? modifiers::kSuper : 0;
  return state;
}

// Only the modifier bits are compared, so a snapshot that changes just Caps Lock or Num Lock
// reports nothing. The pending dead key is dropped in every case.
std::optional<window_events::ModifiersChanged> KeyTranslator::synchronize(const KeyboardSnapshot& snapshot) {
  const std::uint32_t before = modifiers();
  keys_ = snapshot;
  pending_dead_.reset();
  if (modifiers() != before) {
    return window_events::ModifiersChanged{modifiers()};
  }
  return std::nullopt;
}

std::vector<WindowEvent> KeyTranslator::translate(const KeyMessage& message, const KeyboardLayout& layout) {
  // The WM_SYSKEY messages, sent while Alt is held, count as presses and releases too.
  const bool press = message.message == win32_messages::kKeyDown || message.message == win32_messages::kSysKeyDown;
  const bool release = message.message == win32_messages::kKeyUp || message.message == win32_messages::kSysKeyUp;
  if (!press && !release) {
    return {};
  }
  const auto scancode = static_cast<std::uint16_t>((message.lparam >> 16) & 0xFF);
  const bool extended = (message.lparam & (1u << 24)) != 0;
  const bool was_down = (message.lparam & (1u << 30)) != 0;
  const std::uint16_t virtual_key = message.virtual_key;

  KeyEvent event;
  // Extended keys get 0xE000 added, so the same scancode with and without the flag gives two
  // physical keys: 0x1D becomes 0xE01D.
  event.physical_key = PhysicalKey{scancode | (extended ? 0xE000u : 0u)};
  event.state = press ? KeyState::Pressed : KeyState::Released;
  // Releases never repeat.
  event.repeat = press && was_down;

  std::vector<WindowEvent> out;
  const std::optional<NamedPlacement> named = named_key_for(virtual_key, scancode, extended);
  if (named) {
    event.logical_key = named->key;
    // Named keys ignore the layout, so the key without modifiers is the key itself.
    event.key_without_modifiers = named->key;
    event.location = named->location;
    const bool left = named->location == KeyLocation::Left;
    bool* held = nullptr;
    switch (named->key) {
      case NamedKey::Shift: held = left ? &keys_.left_shift : &keys_.right_shift; break;
      case NamedKey::Control: held = left ? &keys_.left_control : &keys_.right_control; break;
      case NamedKey::Alt: held = left ? &keys_.left_alt : &keys_.right_alt; break;
      case NamedKey::Super: held = left ? &keys_.left_super : &keys_.right_super; break;
      // Lock keys toggle on the first press only; repeats and releases leave them as they are.
      case NamedKey::CapsLock: keys_.caps_lock = press && !event.repeat ? !keys_.caps_lock : keys_.caps_lock; break;
      case NamedKey::NumLock: keys_.num_lock = press && !event.repeat ? !keys_.num_lock : keys_.num_lock; break;
      default: break;
    }
    // The flag follows press or release. ModifiersChanged is emitted only when the combined bits
    // change: pressing right Shift while left Shift is held changes nothing. It goes into out
    // before the key event.
    if (held != nullptr) {
      const std::uint32_t before = modifiers();
      *held = press;
      if (modifiers() != before) {
        out.emplace_back(window_events::ModifiersChanged{modifiers()});
      }
    }
    if (press) {
      // Read after the flag update, so a Control press sees Control held; named_text gives Control
      // itself no text anyway.
      const bool control = (modifiers() & modifiers::kControl) != 0;
      event.text = named_text(named->key, control);
      // Only named keys that type text consume the dead key. Arrows or function keys leave it
      // pending.
      if (pending_dead_ && event.text) {
        // A dead key followed by Space types the accent; by another key, the accent and that key.
        const std::u32string typed = named->key == NamedKey::Space
                                         ? layout.after_dead_key(*pending_dead_, KeyStroke{virtual_key, scancode, {}})
                                         : layout.characters(*pending_dead_).text;
        // With Space, the layout's composition alone is typed. The German table composes (^,
        // space) to ^. Any other key types the accent followed by its own text: ^ then Enter gives
        // "^\r".
        event.text = utf32_to_utf8(typed) + (named->key == NamedKey::Space ? std::string() : *event.text);
        pending_dead_.reset();
      }
    }
    out.emplace_back(window_events::KeyboardInput{std::move(event), false});
    return out;
  }

  const std::uint32_t mods = modifiers();
  const bool control = (mods & modifiers::kControl) != 0;
  const bool alt = (mods & modifiers::kAlt) != 0;
  // AltGr means Control and Alt both held, either side. Control alone is not a layout level.
  KeyStroke stroke{virtual_key, scancode,
                   LayoutLevel{(mods & modifiers::kShift) != 0, control && alt, keys_.caps_lock}};
  LayoutCharacters characters;
  // Keypad digits and operators skip the layout, so Shift and Caps Lock do not change them.
  if (const std::optional<char32_t> numpad = numpad_character(virtual_key)) {
    characters.text = std::u32string(1, *numpad);
    event.key_without_modifiers = CharacterKey{utf32_to_utf8(characters.text)};
  } else {
    characters = layout.characters(stroke);
    // When AltGr gives nothing, the key is looked up again without AltGr but with Shift and Caps
    // Lock kept. In the German table, Ctrl+Alt+A finds no AltGr entry and falls back to 'a'. Since
    // altgr is now false, the text becomes control_text("a"), which is 0x01.
    if (stroke.level.altgr && characters.text.empty()) {
      stroke.level.altgr = false;
      characters = layout.characters(stroke);
    }
    // Looked up at the plain level: no Shift, AltGr or Caps Lock.
    event.key_without_modifiers = key_from(layout.characters(KeyStroke{virtual_key, scancode, {}}), virtual_key);
  }
  // Uses the characters of the level actually chosen, after any AltGr fallback.
  event.logical_key = key_from(characters, virtual_key);
  event.location = on_numpad(virtual_key) ? KeyLocation::Numpad : KeyLocation::Standard;

  if (press && !characters.text.empty()) {
    // A pending dead key is consumed by the next key that gives characters, even another dead key.
    // In the German table, ´ then ^ does not compose, so it types "´^".
    if (pending_dead_) {
      event.text = utf32_to_utf8(layout.after_dead_key(*pending_dead_, stroke));
      pending_dead_.reset();
    } else if (characters.dead) {
      // The stroke is kept with its level, so the later lookup gives the same accent: German
      // Shift+0xDD stays ` rather than ´.
      pending_dead_ = stroke;
    } else if (control && !stroke.level.altgr) {
      // May give no text, as with Ctrl+1. With AltGr still set, the character is typed as is:
      // German Ctrl+Alt+Q types "@".
      event.text = control_text(characters.text);
    } else {
      event.text = utf32_to_utf8(characters.text);
    }
  }
  out.emplace_back(window_events::KeyboardInput{std::move(event), false});
  return out;
}

}  // namespace vozizu::platform
