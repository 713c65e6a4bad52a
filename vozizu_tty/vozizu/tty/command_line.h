#pragma once
// The Windows command line a window's child is started with.

#include <string>

#include "vozizu/tty/pty_options.h"

namespace vozizu::tty {

// The program ("powershell" when there is no shell), then each argument after one space. A program
// path with blanks is wrapped in double quotes, so that "C:\Program Files\x.exe" cannot start
// "C:\Program.exe"; a path that already begins with a quote is kept as it is. Arguments are copied
// unchanged unless `quote_arguments` is set; then they follow the rule by which the C runtime splits
// a command line back into arguments (see `quote_argument`).
std::string build_command_line(const PtyOptions& options);

// Quoted when empty or holding a space or tab; n backslashes before a double quote become 2n + 1 and
// the quote is kept; the backslashes before the closing quote are doubled.
std::string quote_argument(const std::string& argument);

}  // namespace vozizu::tty
