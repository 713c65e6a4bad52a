#pragma once
// The stand-in's keys: GLFW key codes as the Win32 virtual keys and scancodes of the same keys, so
// that its key events come from the Win32 translation (with the US layout table) and equal what the
// product reports for those keys.

#include <cstdint>
#include <optional>

#include "vozizu/platform/internal/key_translation.h"

namespace vozizu::platform {

struct Win32Key {
  std::uint16_t virtual_key = 0;
  std::uint16_t scancode = 0;
  bool extended = false;
};

// The key of a GLFW key code; none for keys without a Win32 counterpart (GLFW_KEY_UNKNOWN, F25,
// the keypad's "="). GLFW names the keypad's digit and decimal keys alike whatever the Num Lock
// state; with Num Lock off they are the navigation keys Windows makes of them (VK_HOME for the 7,
// VK_CLEAR for the 5, VK_DELETE for the decimal point...), with the keypad's own scancodes.
std::optional<Win32Key> win32_key_of(int glfw_key, bool num_lock);

// The key message GLFW's action (press, repeat, release) stands for.
KeyMessage key_message(const Win32Key& key, int glfw_action);

}  // namespace vozizu::platform
