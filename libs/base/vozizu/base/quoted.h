#pragma once
// The forms in which log records and error texts show a piece of text: quoted, or redacted where the
// text is the user's (typed keys, titles, paths) and only its length may reach a log.

#include <string>
#include <string_view>

namespace vozizu {

// `text` in double quotes with '"', '\\' and control characters escaped ("\n", "\t", "\r", "\0",
// others as "\u{1b}"); other bytes are copied as they are.
std::string quoted(std::string_view text);

// The length of `text` alone: "12 bytes".
std::string redacted(std::string_view text);

}  // namespace vozizu
