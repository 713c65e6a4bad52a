/*
 * Translates GLFW key codes into Win32 virtual keys with set-1 scancodes and an extended flag,
 * then packs them into key-down or key-up message words. `win32_key_of` maps letters, digits,
 * function keys and keypad digits by arithmetic and tables, and the rest case by case. It returns
 * nothing for keys it does not know. The Num Lock state matters only for keypad keys.
 */
#include "linux/glfw_keys.h"

#include <GLFW/glfw3.h>

#include <array>

namespace vozizu::platform {
namespace {

// Set-1 scancodes of A-Z.
constexpr std::array<std::uint16_t, 26> kLetterScancodes = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                                            0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                                            0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
// Of the keypad's 0-9.
constexpr std::array<std::uint16_t, 10> kKeypadScancodes = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
// The keypad's 0-9 with Num Lock off.
constexpr std::array<std::uint16_t, 10> kKeypadNavigationKeys = {
    vk::kInsert, vk::kEnd, vk::kDown, vk::kNext, vk::kLeft, vk::kClear, vk::kRight, vk::kHome, vk::kUp, vk::kPrior};

}  // namespace

std::optional<Win32Key> win32_key_of(int glfw_key, bool num_lock) {
  // GLFW's A-Z codes are consecutive, as are the letter virtual keys. One index picks both:
  // GLFW_KEY_C gives index 2, virtual key 'C' and the table's third scancode.
  if (glfw_key >= GLFW_KEY_A && glfw_key <= GLFW_KEY_Z) {
    const auto index = static_cast<std::size_t>(glfw_key - GLFW_KEY_A);
    return Win32Key{static_cast<std::uint16_t>('A' + index), kLetterScancodes[index]};
  }
  // GLFW's 1-9 codes equal the ASCII digits, which are also their virtual keys. Scancodes run up
  // from 0x02, so 5 gets 0x06. 0 follows 9 and is handled in the switch.
  if (glfw_key >= GLFW_KEY_1 && glfw_key <= GLFW_KEY_9) {
    return Win32Key{static_cast<std::uint16_t>(glfw_key), static_cast<std::uint16_t>(0x02 + (glfw_key - GLFW_KEY_1))};
  }
  if (glfw_key >= GLFW_KEY_F1 && glfw_key <= GLFW_KEY_F12) {
    const int index = glfw_key - GLFW_KEY_F1;
    // F1-F10 take consecutive scancodes from 0x3B. F11 and F12 restart at 0x57, so F12 (index 11)
    // gets 0x58.
    const auto scancode = static_cast<std::uint16_t>(index < 10 ? 0x3B + index : 0x57 + (index - 10));
    return Win32Key{static_cast<std::uint16_t>(vk::kF1 + index), scancode};
  }
  if (glfw_key >= GLFW_KEY_F13 && glfw_key <= GLFW_KEY_F24) {
    const int index = glfw_key - GLFW_KEY_F13;
    // F13-F23 run from 0x64, so F23 gets 0x6E, and F24 alone gets 0x76. The virtual keys simply
    // continue after F12.
    const auto scancode = static_cast<std::uint16_t>(index < 11 ? 0x64 + index : 0x76);
    return Win32Key{static_cast<std::uint16_t>(vk::kF1 + 12 + index), scancode};
  }
  if (glfw_key >= GLFW_KEY_KP_0 && glfw_key <= GLFW_KEY_KP_9) {
    const auto index = static_cast<std::size_t>(glfw_key - GLFW_KEY_KP_0);
    // The scancode is the same either way. With Num Lock on, keypad 7 gives vk::kNumpad0 + 7; with
    // it off, entry 7 of the table, vk::kHome.
    const auto virtual_key = num_lock ? static_cast<std::uint16_t>(vk::kNumpad0 + index) : kKeypadNavigationKeys[index];
    return Win32Key{virtual_key, kKeypadScancodes[index]};
  }
  switch (glfw_key) {
    case GLFW_KEY_0: return Win32Key{'0', 0x0B};
    case GLFW_KEY_SPACE: return Win32Key{vk::kSpace, 0x39};
    case GLFW_KEY_APOSTROPHE: return Win32Key{0xDE, 0x28};
    case GLFW_KEY_COMMA: return Win32Key{0xBC, 0x33};
    case GLFW_KEY_MINUS: return Win32Key{0xBD, 0x0C};
    case GLFW_KEY_PERIOD: return Win32Key{0xBE, 0x34};
    case GLFW_KEY_SLASH: return Win32Key{0xBF, 0x35};
    case GLFW_KEY_SEMICOLON: return Win32Key{0xBA, 0x27};
    case GLFW_KEY_EQUAL: return Win32Key{0xBB, 0x0D};
    case GLFW_KEY_LEFT_BRACKET: return Win32Key{0xDB, 0x1A};
    case GLFW_KEY_BACKSLASH: return Win32Key{0xDC, 0x2B};
    case GLFW_KEY_RIGHT_BRACKET: return Win32Key{0xDD, 0x1B};
    case GLFW_KEY_GRAVE_ACCENT: return Win32Key{0xC0, 0x29};
    case GLFW_KEY_WORLD_1: return Win32Key{0xE2, 0x56};
    case GLFW_KEY_ESCAPE: return Win32Key{vk::kEscape, 0x01};
    case GLFW_KEY_ENTER: return Win32Key{vk::kReturn, 0x1C};
    case GLFW_KEY_TAB: return Win32Key{vk::kTab, 0x0F};
    case GLFW_KEY_BACKSPACE: return Win32Key{vk::kBack, 0x0E};
    // These navigation keys reuse the keypad digits' scancodes but set the extended flag, which is
    // what tells them apart. The keypad forms pass no flag.
    case GLFW_KEY_INSERT: return Win32Key{vk::kInsert, 0x52, true};
    case GLFW_KEY_DELETE: return Win32Key{vk::kDelete, 0x53, true};
    case GLFW_KEY_RIGHT: return Win32Key{vk::kRight, 0x4D, true};
    case GLFW_KEY_LEFT: return Win32Key{vk::kLeft, 0x4B, true};
    case GLFW_KEY_DOWN: return Win32Key{vk::kDown, 0x50, true};
    case GLFW_KEY_UP: return Win32Key{vk::kUp, 0x48, true};
    case GLFW_KEY_PAGE_UP: return Win32Key{vk::kPrior, 0x49, true};
    case GLFW_KEY_PAGE_DOWN: return Win32Key{vk::kNext, 0x51, true};
    case GLFW_KEY_HOME: return Win32Key{vk::kHome, 0x47, true};
    case GLFW_KEY_END: return Win32Key{vk::kEnd, 0x4F, true};
    case GLFW_KEY_CAPS_LOCK: return Win32Key{vk::kCapital, 0x3A};
    case GLFW_KEY_SCROLL_LOCK: return Win32Key{vk::kScroll, 0x46};
    // Num Lock and Pause share scancode 0x45; only Num Lock sets the extended flag.
    case GLFW_KEY_NUM_LOCK: return Win32Key{vk::kNumLock, 0x45, true};
    case GLFW_KEY_PRINT_SCREEN: return Win32Key{vk::kSnapshot, 0x37, true};
    case GLFW_KEY_PAUSE: return Win32Key{vk::kPause, 0x45};
    // Keypad decimal follows the digits' Num Lock rule, becoming Delete without the extended flag.
    case GLFW_KEY_KP_DECIMAL: return Win32Key{num_lock ? vk::kDecimal : vk::kDelete, 0x53};
    // Keypad divide and keypad Enter reuse the scancodes of slash and Enter and differ by the
    // extended flag. Print Screen and keypad multiply differ the same way.
    case GLFW_KEY_KP_DIVIDE: return Win32Key{vk::kDivide, 0x35, true};
    case GLFW_KEY_KP_MULTIPLY: return Win32Key{vk::kMultiply, 0x37};
    case GLFW_KEY_KP_SUBTRACT: return Win32Key{vk::kSubtract, 0x4A};
    case GLFW_KEY_KP_ADD: return Win32Key{vk::kAdd, 0x4E};
    case GLFW_KEY_KP_ENTER: return Win32Key{vk::kReturn, 0x1C, true};
    // Left and right Shift differ only by scancode. Right Control and right Alt keep the left
    // scancodes and add the extended flag.
    case GLFW_KEY_LEFT_SHIFT: return Win32Key{vk::kShift, 0x2A};
    case GLFW_KEY_LEFT_CONTROL: return Win32Key{vk::kControl, 0x1D};
    case GLFW_KEY_LEFT_ALT: return Win32Key{vk::kMenu, 0x38};
    case GLFW_KEY_LEFT_SUPER: return Win32Key{vk::kLWin, 0x5B, true};
    case GLFW_KEY_RIGHT_SHIFT: return Win32Key{vk::kShift, 0x36};
    case GLFW_KEY_RIGHT_CONTROL: return Win32Key{vk::kControl, 0x1D, true};
    case GLFW_KEY_RIGHT_ALT: return Win32Key{vk::kMenu, 0x38, true};
    case GLFW_KEY_RIGHT_SUPER: return Win32Key{vk::kRWin, 0x5C, true};
    case GLFW_KEY_MENU: return Win32Key{vk::kApps, 0x5D, true};
    default: return std::nullopt;
  }
}

KeyMessage key_message(const Win32Key& key, int glfw_action) {
  // Bit 0 is a repeat count of 1, bits 16-23 the scancode and bit 24 the extended flag. A, with
  // scancode 0x1E, gives 0x001E0001.
  std::uint32_t lparam = 1u | (std::uint32_t{key.scancode} << 16) | (key.extended ? 1u << 24 : 0u);
  if (glfw_action == GLFW_RELEASE) {
    // A release also sets bit 30 (the key was down) and bit 31 (it is going up): A's release gives
    // 0xC01E0001.
    return {win32_messages::kKeyUp, key.virtual_key, lparam | (1u << 30) | (1u << 31)};
  }
  if (glfw_action == GLFW_REPEAT) {
    // A repeat sets only bit 30, marking the key as already down. Any other action is sent as a
    // first press with the bit clear.
    lparam |= 1u << 30;
  }
  return {win32_messages::kKeyDown, key.virtual_key, lparam};
}

}  // namespace vozizu::platform
