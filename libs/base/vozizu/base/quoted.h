#pragma once
// The quoted form in which log records and error texts show a piece of text.

#include <string>
#include <string_view>

namespace vozizu {

// `text` in double quotes with '"', '\\' and control characters escaped ("\n", "\t", "\r", "\0",
// others as "\u{1b}"); other bytes are copied as they are.
std::string quoted(std::string_view text);

}  // namespace vozizu
