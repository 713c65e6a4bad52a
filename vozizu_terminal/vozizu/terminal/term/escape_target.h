#pragma once

#include <string_view>

namespace vozizu::terminal {

// The log target of the escape-sequence layer's records of sequences and control bytes the terminal
// does not support. Its leading name is deliberately not one of the program's own targets, so the
// logger drops these records unless "vozizu_escape" is listed in VOZIZU_EXTRA_LOG_TARGETS.
inline constexpr std::string_view kEscapeLogTarget = "vozizu_escape";

}  // namespace vozizu::terminal
