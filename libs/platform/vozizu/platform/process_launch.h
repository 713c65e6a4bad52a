#pragma once
// Starting outside programs detached from the terminal, and opening a URL with the system's handler.
//
// A detached program gets the null device as its standard input, output and error, no console
// window, and is never waited for: it runs on its own after the call returns. On Windows the command
// line is built with the usual quoting of the C runtime (`windows_command_line`); on the Linux stand-in
// the program runs in a session of its own (double fork, so no zombie is left behind).

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vozizu/base/result.h"

namespace vozizu::platform {

// Starts `program` (looked up on the search path when it has no folder) with `args`. The error is
// the system's text of the failure to create the process (on Linux also a failure to run it).
Result<void> spawn_detached(std::string_view program, std::span<const std::string> args);

// Why `spawn_detached_with_text` did not start the program: it refused (the program could act on the
// text; the message says why), or the system failed to start it (the system's error).
struct LaunchError {
  bool refused = false;
  std::string message;
};

// As `spawn_detached`, with `text` from outside (the terminal's peer) as one more argument, which must
// reach the program literally and do nothing else. On Windows the program is resolved on the search
// path first and that very file is started; when cmd.exe reads its command line (cmd.exe itself, or a
// .bat or .cmd file) the text goes by cmd's rules or is refused (`windows_command_line_with_text`).
// On Linux no shell is involved: it is an ordinary last argument.
Result<void, LaunchError> spawn_detached_with_text(std::string_view program, std::span<const std::string> args,
                                                   std::string_view text);

// Opens `url` with the program the system associates with its scheme (Windows: the shell's "open"
// verb, never through a command interpreter; Linux: xdg-open).
Result<void> open_url(std::string_view url);

// The path of this program's executable and the arguments it was started with (without argv[0]).
std::string own_executable();
std::vector<std::string> own_arguments();

}  // namespace vozizu::platform
