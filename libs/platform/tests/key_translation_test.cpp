// Win32 key messages to key events, through table layouts (US and German): plain, shifted, Caps Lock
// and Control keys, AltGr, dead keys, the numeric keypad, left and right modifiers, repeats and the
// modifier changes.

#include "vozizu/platform/internal/key_translation.h"

#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "vozizu/base/quoted.h"
#include "vozizu/platform/internal/keyboard_layout_table.h"

namespace vozizu::platform {
namespace {

namespace msg = win32_messages;

// A physical key as a Win32 message describes it: virtual-key code, set-1 scancode and whether it
// carries the extended prefix.
struct Key {
  std::uint16_t virtual_key;
  std::uint16_t scancode;
  bool extended = false;
};

// Keys by virtual key and set-1 scancode.
constexpr Key kA{'A', 0x1E}, kC{'C', 0x2E}, kE{'E', 0x12}, kQ{'Q', 0x10}, kX{'X', 0x2D}, kZ{'Z', 0x15};
constexpr Key k1{'1', 0x02}, k2{'2', 0x03}, k7{'7', 0x08};
constexpr Key kLShift{vk::kShift, 0x2A}, kRShift{vk::kShift, 0x36};
// Right Control and right Alt share the left keys' scancodes and differ only by the extended flag.
constexpr Key kLControl{vk::kControl, 0x1D}, kRControl{vk::kControl, 0x1D, true};
constexpr Key kLAlt{vk::kMenu, 0x38}, kRAlt{vk::kMenu, 0x38, true};
constexpr Key kLWin{vk::kLWin, 0x5B, true};
// Numpad Enter is Enter with the extended flag; the translator reports it at the numpad location.
constexpr Key kCaps{vk::kCapital, 0x3A}, kEnter{vk::kReturn, 0x1C}, kNumpadEnter{vk::kReturn, 0x1C, true};
constexpr Key kSpace{vk::kSpace, 0x39}, kBackspace{vk::kBack, 0x0E}, kEscape{vk::kEscape, 0x01};
constexpr Key kF1{vk::kF1, 0x3B}, kF13{vk::kF1 + 12, 0x64};
// kUp is the extended arrow key and kNumpadUp the same virtual key from the keypad without the
// prefix; Clear likewise shares numpad 5's scancode.
constexpr Key kUp{vk::kUp, 0x48, true}, kNumpadUp{vk::kUp, 0x48}, kNumpad5{vk::kNumpad0 + 5, 0x4C};
constexpr Key kNumpadClear{vk::kClear, 0x4C}, kDecimal{vk::kDecimal, 0x53}, kDivide{vk::kDivide, 0x35, true};
constexpr Key kAdd{vk::kAdd, 0x4E};
// German dead keys: ^ (left of 1) and the acute/grave key (left of Backspace).
constexpr Key kCircumflex{0xDC, 0x29}, kAcute{0xDD, 0x0D};

// Builds a key message's lParam: repeat count 1 in the low bits, the scancode at bit 16, the
// extended flag at bit 24, the previous state at bit 30 and the transition at bit 31; e.g. kA
// pressed gives 0x001E0001.
std::uint32_t lparam(const Key& key, bool up, bool was_down) {
  std::uint32_t value = 1u | (std::uint32_t{key.scancode} << 16);
  value |= key.extended ? 1u << 24 : 0u;
  value |= was_down ? 1u << 30 : 0u;
  value |= up ? 1u << 31 : 0u;
  return value;
}

// A press; repeat sets the was-down bit, which the translator reports as an auto-repeat.
KeyMessage down(const Key& key, bool repeat = false) {
  return {msg::kKeyDown, key.virtual_key, lparam(key, false, repeat)};
}
// Releases always set the was-down bit, since a key is released only after being held.
KeyMessage up(const Key& key) { return {msg::kKeyUp, key.virtual_key, lparam(key, true, true)}; }
// With Alt held Windows sends the system variants.
KeyMessage sys_down(const Key& key) { return {msg::kSysKeyDown, key.virtual_key, lparam(key, false, false)}; }
KeyMessage sys_up(const Key& key) { return {msg::kSysKeyUp, key.virtual_key, lparam(key, true, true)}; }

// Suffix for the summary; the standard location adds nothing.
std::string_view location_name(KeyLocation location) {
  switch (location) {
    case KeyLocation::Standard: return "";
    case KeyLocation::Left: return " @Left";
    case KeyLocation::Right: return " @Right";
    case KeyLocation::Numpad: return " @Numpad";
  }
  // Reached only for a value outside the enum's named cases.
  return "";
}

// "+'a' \"a\" ('a')": press (+) or release (-), the logical key, the text, the key without modifiers
// when it differs from the logical key, the location when not standard, "repeat".
std::string summary(const WindowEvent& event) {
  // Modifier changes print as their flag set, e.g. "mods SHIFT | CONTROL", or "mods 0x0" when none
  // is held.
  if (const auto* changed = std::get_if<window_events::ModifiersChanged>(&event)) {
    return "mods " + modifiers_to_string(changed->state);
  }
  // Any other event must be keyboard input; std::get throws otherwise, which fails the test.
  const KeyEvent& key = std::get<window_events::KeyboardInput>(event).event;
  std::string out = (key.state == KeyState::Pressed ? "+" : "-") + key_to_string(key.logical_key);
  if (key.text) {
    out += " " + vozizu::quoted(*key.text);
  }
  // The unmodified key is printed only when it differs, e.g. Shift+a gives "+'A' \"A\" ('a')".
  if (key.key_without_modifiers != key.logical_key) {
    out += " (" + key_to_string(key.key_without_modifiers) + ")";
  }
  out += location_name(key.location);
  out += key.repeat ? " repeat" : "";
  return out;
}

// One scenario: the messages are fed in order to a new translator with the given layout, and the
// summaries of all resulting events must equal events in order.
struct TranslationCase {
  const char* what;
  const KeyboardLayout& layout;
  std::vector<KeyMessage> messages;
  std::vector<std::string> events;
};

// The cases cover the US and German layouts; on the German one Control with right Alt gives
// third-level characters, while a key without one falls back to Control text such as U+0003 for c.
TEST(KeyTranslation, TurnsMessageSequencesIntoKeyEvents) {
  const KeyboardLayout& us = us_keyboard_layout();
  const KeyboardLayout& de = german_keyboard_layout();
  const TranslationCase cases[] = {
      {"a", us, {down(kA), up(kA)}, {"+'a' \"a\"", "-'a'"}},
      {"auto-repeat", us, {down(kA), down(kA, true), up(kA)}, {"+'a' \"a\"", "+'a' \"a\" repeat", "-'a'"}},
      {"Shift+a",
       us,
       {down(kLShift), down(kA), up(kA), up(kLShift)},
       {"mods SHIFT", "+Shift @Left", "+'A' \"A\" ('a')", "-'A' ('a')", "mods 0x0", "-Shift @Left"}},
      {"right Shift+1", us, {down(kRShift), down(k1)}, {"mods SHIFT", "+Shift @Right", "+'!' \"!\" ('1')"}},
      {"Caps Lock",
       us,
       {down(kCaps), up(kCaps), down(kA), down(kLShift), down(kA)},
       {"+CapsLock", "-CapsLock", "+'A' \"A\" ('a')", "mods SHIFT", "+Shift @Left", "+'a' \"a\""}},
      {"Caps Lock leaves digits alone", us, {down(kCaps), down(k1)}, {"+CapsLock", "+'1' \"1\""}},
      {"Control+c: the logical key ignores Control",
       us,
       {down(kLControl), down(kC)},
       {"mods CONTROL", "+Control @Left", "+'c' \"\\u{3}\""}},
      {"right Control+Shift+2: @ and NUL",
       us,
       {down(kRControl), down(kLShift), down(k2)},
       {"mods CONTROL", "+Control @Right", "mods SHIFT | CONTROL", "+Shift @Left", "+'@' \"\\0\" ('2')"}},
      {"Control+1 has no text", us, {down(kLControl), down(k1)}, {"mods CONTROL", "+Control @Left", "+'1'"}},
      {"Control+Alt+c without AltGr characters",
       us,
       {down(kLControl), sys_down(kLAlt), sys_down(kC)},
       {"mods CONTROL", "+Control @Left", "mods CONTROL | ALT", "+Alt @Left", "+'c' \"\\u{3}\""}},
      {"Alt+x",
       us,
       {sys_down(kLAlt), sys_down(kX), sys_up(kX), sys_up(kLAlt)},
       {"mods ALT", "+Alt @Left", "+'x' \"x\"", "-'x'", "mods 0x0", "-Alt @Left"}},
      {"Super", us, {down(kLWin), up(kLWin)}, {"mods SUPER", "+Super @Left", "mods 0x0", "-Super @Left"}},
      {"named keys and their texts",
       us,
       {down(kEnter), down(kSpace), down(kBackspace), down(kEscape), down(kF1), down(kF13), down(kUp)},
       {"+Enter \"\\r\"", "+Space \" \"", "+Backspace \"\\u{8}\"", "+Escape \"\\u{1b}\"", "+F1", "+F13", "+ArrowUp"}},
      {"Control with Enter, Backspace and Space",
       us,
       {down(kLControl), down(kEnter), down(kBackspace), down(kSpace)},
       {"mods CONTROL", "+Control @Left", "+Enter \"\\n\"", "+Backspace \"\\u{7f}\"", "+Space \"\\0\""}},
      {"numeric keypad",
       us,
       {down(kNumpad5), down(kDecimal), down(kDivide), down(kAdd), down(kNumpadEnter), down(kNumpadUp),
        down(kNumpadClear), down(kUp)},
       {"+'5' \"5\" @Numpad", "+'.' \".\" @Numpad", "+'/' \"/\" @Numpad", "+'+' \"+\" @Numpad",
        "+Enter \"\\r\" @Numpad", "+ArrowUp @Numpad", "+Clear @Numpad", "+ArrowUp"}},
      {"German z and y keep their letters", de, {down(kZ)}, {"+'z' \"z\""}},
      {"German numpad decimal", de, {down(kDecimal)}, {"+',' \",\" @Numpad"}},
      {"AltGr+q (left Control then right Alt)",
       de,
       {down(kLControl), sys_down(kRAlt), down(kQ), up(kQ), up(kLControl), sys_up(kRAlt)},
       {"mods CONTROL", "+Control @Left", "mods CONTROL | ALT", "+Alt @Right", "+'@' \"@\" ('q')", "-'@' ('q')",
        "mods ALT", "-Control @Left", "mods 0x0", "-Alt @Right"}},
      {"AltGr+e, AltGr+7, AltGr+2",
       de,
       {down(kLControl), sys_down(kRAlt), down(kE), down(k7), down(k2)},
       {"mods CONTROL", "+Control @Left", "mods CONTROL | ALT", "+Alt @Right", "+'\xe2\x82\xac' \"\xe2\x82\xac\" ('e')",
        "+'{' \"{\" ('7')", "+'\xc2\xb2' \"\xc2\xb2\" ('2')"}},
      {"AltGr with a key without AltGr character: Control+Alt+c",
       de,
       {down(kLControl), sys_down(kRAlt), down(kC)},
       {"mods CONTROL", "+Control @Left", "mods CONTROL | ALT", "+Alt @Right", "+'c' \"\\u{3}\""}},
      {"dead circumflex then e",
       de,
       {down(kCircumflex), up(kCircumflex), down(kE)},
       {"+Dead('^')", "-Dead('^')", "+'e' \"\xc3\xaa\""}},
      {"dead circumflex then Space types the accent",
       de,
       {down(kCircumflex), down(kSpace)},
       {"+Dead('^')", "+Space \"^\""}},
      {"dead acute then x: both", de, {down(kAcute), down(kX)}, {"+Dead('\xc2\xb4')", "+'x' \"\xc2\xb4x\""}},
      {"dead grave (Shift) then a",
       de,
       {down(kLShift), down(kAcute), up(kLShift), down(kA)},
       {"mods SHIFT", "+Shift @Left", "+Dead('`') (Dead('\xc2\xb4'))", "mods 0x0", "-Shift @Left",
        "+'a' \"\xc3\xa0\""}},
      {"dead key twice", de, {down(kCircumflex), down(kCircumflex)}, {"+Dead('^')", "+Dead('^') \"^^\""}},
      {"dead key then Enter: nothing lost", de, {down(kCircumflex), down(kEnter)}, {"+Dead('^')", "+Enter \"^\\r\""}},
      {"modifiers keep the dead key pending",
       de,
       {down(kCircumflex), down(kLShift), down(kE)},
       {"+Dead('^')", "mods SHIFT", "+Shift @Left", "+'E' \"\xc3\x8a\" ('e')"}},
  };
  // A new translator per case keeps modifier and dead-key state from leaking between scenarios.
  for (const TranslationCase& c : cases) {
    SCOPED_TRACE(c.what);
    KeyTranslator translator;
    std::vector<std::string> events;
    for (const KeyMessage& message : c.messages) {
      // One message can yield several events, such as a modifier change ahead of the modifier's
      // own key event.
      for (const WindowEvent& event : translator.translate(message, c.layout)) {
        events.push_back(summary(event));
      }
    }
    EXPECT_EQ(events, c.events);
  }
}

// The physical key is the scancode with 0xE0 put in front when the extended flag is set: the arrow
// key gives 0xE048, the keypad's arrow 0x48.
TEST(KeyTranslation, PhysicalKeysCarryTheExtendedPrefix) {
  KeyTranslator translator;
  const auto key_of = [&](const KeyMessage& message) {
    // The key event is taken as the last event a message yields, after any modifier change.
    return std::get<window_events::KeyboardInput>(translator.translate(message, us_keyboard_layout()).back()).event;
  };
  EXPECT_EQ(key_of(down(kA)).physical_key, PhysicalKey{0x1E});
  EXPECT_EQ(key_of(down(kUp)).physical_key, PhysicalKey{0xE048});
  EXPECT_EQ(key_of(down(kNumpadUp)).physical_key, PhysicalKey{0x48});
}

// synchronize replaces the translator's state with a snapshot of the system's keys and reports a
// modifier change only when one happened, so a second identical call gives nothing.
TEST(KeyTranslation, FocusTakesTheSystemState) {
  KeyTranslator translator;
  const KeyboardLayout& de = german_keyboard_layout();
  // Leaves a dead circumflex pending before the state is taken.
  translator.translate(down(kCircumflex), de);
  KeyboardSnapshot snapshot;
  snapshot.left_shift = true;
  // Left Shift held in the snapshot becomes a Shift modifier change.
  EXPECT_EQ(translator.synchronize(snapshot), window_events::ModifiersChanged{modifiers::kShift});
  EXPECT_EQ(translator.synchronize(snapshot), std::nullopt);
  // The dead key was dropped; Shift is held.
  const auto events = translator.translate(down(kE), de);
  ASSERT_EQ(events.size(), 1u);
  // A plain uppercase E with no accent shows that the pending dead key was cleared and the
  // snapshot's Shift applied.
  EXPECT_EQ(summary(events[0]), "+'E' \"E\" ('e')");
  EXPECT_TRUE(translator.translate(KeyMessage{0x0102, 'e', 0}, de).empty());  // WM_CHAR is not a key message
}

}  // namespace
}  // namespace vozizu::platform
