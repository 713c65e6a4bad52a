#pragma once
// Win32 keyboard messages to key events.
//
// The window procedure hands every WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN and WM_SYSKEYUP to a
// `KeyTranslator` (one per window) together with the keyboard layout, and emits what comes back. The
// translation is plain code over the message values and a `KeyboardLayout`, so it builds and is
// tested on every system; the Linux stand-in feeds it GLFW keys turned into virtual keys.
//
// The translator keeps the state the messages imply: the modifier keys held (left and right apart),
// Caps Lock and Num Lock, and a pending dead key. For each key:
//   - the virtual key, the scancode and the extended flag decide the named key and its location
//     (left/right modifiers; the numeric keypad: its digits and operators, its Enter and Divide,
//     which are extended, and its navigation keys, which are not extended, unlike the cluster's);
//   - other keys ask the layout: the logical key is what the key gives at the Shift/AltGr/Caps Lock
//     level (Control is ignored; Control and Alt together are AltGr, falling back to the plain level
//     when AltGr gives nothing there), the key without modifiers what it gives at the plain level;
//   - the text applies every modifier: Control with a letter or one of @ [ \ ] ^ _ gives the control
//     character, with ? DEL; Control with another character gives no text; a dead key gives no text
//     and is remembered, and the next key that gives text types what the layout composes;
//   - releases carry no text; a press whose previous-state bit is set is a repeat.
// A change of the modifiers held is reported (ModifiersChanged) before the key event that made it.

#include <cstdint>
#include <optional>
#include <vector>

#include "vozizu/platform/internal/keyboard_layout.h"
#include "vozizu/platform/window_event.h"

namespace vozizu::platform {

// Win32 values, spelled out so that this code builds without <windows.h>.
namespace win32_messages {
inline constexpr std::uint32_t kKeyDown = 0x0100;
inline constexpr std::uint32_t kKeyUp = 0x0101;
inline constexpr std::uint32_t kSysKeyDown = 0x0104;
inline constexpr std::uint32_t kSysKeyUp = 0x0105;
}  // namespace win32_messages

namespace vk {
inline constexpr std::uint16_t kBack = 0x08, kTab = 0x09, kClear = 0x0C, kReturn = 0x0D, kShift = 0x10, kControl = 0x11,
                               kMenu = 0x12, kPause = 0x13, kCapital = 0x14, kEscape = 0x1B, kSpace = 0x20,
                               kPrior = 0x21, kNext = 0x22, kEnd = 0x23, kHome = 0x24, kLeft = 0x25, kUp = 0x26,
                               kRight = 0x27, kDown = 0x28, kSnapshot = 0x2C, kInsert = 0x2D, kDelete = 0x2E,
                               kLWin = 0x5B, kRWin = 0x5C, kApps = 0x5D, kNumpad0 = 0x60, kNumpad9 = 0x69,
                               kMultiply = 0x6A, kAdd = 0x6B, kSeparator = 0x6C, kSubtract = 0x6D, kDecimal = 0x6E,
                               kDivide = 0x6F, kF1 = 0x70, kF24 = 0x87, kNumLock = 0x90, kScroll = 0x91, kLShift = 0xA0,
                               kRShift = 0xA1, kLControl = 0xA2, kRControl = 0xA3, kLMenu = 0xA4, kRMenu = 0xA5,
                               kProcessKey = 0xE5;
}  // namespace vk

// One keyboard message: its id, wParam (the virtual key) and lParam (repeat count, scancode in bits
// 16-23, extended flag in bit 24, previous key state in bit 30).
struct KeyMessage {
  std::uint32_t message = 0;
  std::uint16_t virtual_key = 0;
  std::uint32_t lparam = 0;
};

// Modifier keys held and lock states, as the system reports them (GetKeyState).
struct KeyboardSnapshot {
  bool left_shift = false, right_shift = false;
  bool left_control = false, right_control = false;
  bool left_alt = false, right_alt = false;
  bool left_super = false, right_super = false;
  bool caps_lock = false;
  bool num_lock = true;
  bool operator==(const KeyboardSnapshot&) const = default;
};

class KeyTranslator {
 public:
  // The events of one key message: KeyboardInput, preceded by ModifiersChanged when it changed
  // them. Messages that are not key messages give nothing.
  std::vector<WindowEvent> translate(const KeyMessage& message, const KeyboardLayout& layout);

  // Takes the system's state (on focus gain) and drops a pending dead key; reports a change of the
  // modifiers held.
  std::optional<window_events::ModifiersChanged> synchronize(const KeyboardSnapshot& snapshot);

  // The modifier state (vozizu/platform/key.h bits).
  std::uint32_t modifiers() const;

 private:
  KeyboardSnapshot keys_;
  std::optional<KeyStroke> pending_dead_;
};

}  // namespace vozizu::platform
