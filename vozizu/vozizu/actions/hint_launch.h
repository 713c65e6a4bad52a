#pragma once
// Running a hint's program with the text of a match: text the terminal's peer wrote, so it must never
// be able to run commands of its own.
//
// Three cases, by the program:
// - `cmd /c start ""` (the default URL hint's action): the text is opened with the system's URL
//   handler, without the command interpreter, when it starts with a scheme the default URL pattern
//   knows and holds no control character; otherwise it is not launched (a warning says why). Through
//   cmd, a match such as `https://a.example/?x=1&calc` would run `calc`, and `%VAR%` would expand.
// - any other program whose executable is the command interpreter (cmd or cmd.exe, with or without a
//   folder): the text is appended inside double quotes, which keep & | < > ( ) ^ literal, when it
//   holds no double quote (which would end the quotes), no % and no control character; otherwise it
//   is not launched (warning).
// - any other program: the text is its last argument, quoted for the C runtime like the others.
// Launches are logged as `spawn_logged` logs them.

#include <string_view>

#include "vozizu/actions/launcher.h"
#include "vozizu/config/program.h"

namespace vozizu::actions {

void launch_hint_text(Launcher& launcher, const config::Program& program, std::string_view text);

// The schemes of the default URL hint's pattern, and whether `text` starts with one of them (ASCII
// case ignored) and has more after it.
bool has_known_url_scheme(std::string_view text);

}  // namespace vozizu::actions
