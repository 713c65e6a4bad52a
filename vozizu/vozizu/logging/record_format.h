#pragma once
// How a log record is written to the log file and to standard output.
//
// "[{seconds}.{nanoseconds:09}s] [{level:<5}] [{leading name of the target}] " then the message, one
// line per line feed of the message; every line after the first is indented by as many blanks as the
// header has bytes, and every line ends in a line feed (so a message ending in a line feed ends in an
// indented empty line).

#include <chrono>
#include <string>
#include <string_view>

#include "vozizu/base/log.h"

namespace vozizu::logging {

// The target up to its first ":" (the whole target when it has none).
std::string_view leading_name(std::string_view target);

std::string render_record(std::chrono::nanoseconds elapsed, log::Level level, std::string_view target,
                          std::string_view message);

}  // namespace vozizu::logging
