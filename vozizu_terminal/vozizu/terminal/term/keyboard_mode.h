#pragma once
// How `Term::set_keyboard_mode` combines the given keyboard-protocol flags with the active ones.

#include <cstdint>

namespace vozizu::terminal {

enum class KeyboardModesApplyBehavior : std::uint8_t { Replace = 0, Union = 1, Difference = 2 };

// The five keyboard-protocol flags of a stack entry: 1 disambiguate escape codes, 2 report event types,
// 4 report alternate keys, 8 report all keys as escape codes, 16 report associated text.
inline constexpr std::uint8_t kKeyboardFlagsMask = 0x1F;

}  // namespace vozizu::terminal
