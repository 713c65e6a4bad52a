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

// As `spawn_detached`, with `literal` as one more argument that reaches the program as written inside
// double quotes (for the command interpreter; see `windows_command_line_with_literal`, whose condition
// on `literal` the caller must meet). On Linux it is an ordinary last argument.
Result<void> spawn_detached_with_literal(std::string_view program, std::span<const std::string> args,
                                         std::string_view literal);

// Opens `url` with the program the system associates with its scheme (Windows: the shell's "open"
// verb, never through a command interpreter; Linux: xdg-open).
Result<void> open_url(std::string_view url);

// The path of this program's executable and the arguments it was started with (without argv[0]).
std::string own_executable();
std::vector<std::string> own_arguments();

}  // namespace vozizu::platform
