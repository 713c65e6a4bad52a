#pragma once
// The program's report of an unrecoverable internal error: the description on standard error, then a
// message box (a desktop user has no console to read). The box function is passed in, so tests never
// open a real one.

#include <cstdio>
#include <string>
#include <string_view>

namespace vozizu::logging {

inline constexpr std::string_view kFatalCaption = "Vozizu: Runtime Error";

// "{description}\n\nPress Ctrl-C to Copy".
std::string fatal_box_text(std::string_view description);

using ErrorBox = void (*)(std::string_view text, std::string_view caption);

// Writes the description and a line feed to `err` (a failed write is ignored), then shows the box; the
// box blocks the calling thread until it is closed.
void fatal_error_handler(std::string_view description, std::FILE* err, ErrorBox show_box);

}  // namespace vozizu::logging
