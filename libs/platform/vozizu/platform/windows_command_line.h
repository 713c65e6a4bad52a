#pragma once
// The Windows command line of a program and its arguments, quoted so that the C runtime's parser
// (CommandLineToArgvW and the MSVCRT startup code) gives the arguments back unchanged.
//
// An argument without space, tab, newline, vertical tab or double quote, and not empty, is written
// as it is. Any other is wrapped in double quotes; inside them a run of n backslashes followed by a
// double quote becomes 2n+1 backslashes and the quote, and a run of n backslashes at the end becomes
// 2n (so the closing quote stays a quote). The program is quoted the same way.
//
// This quoting is for the C runtime only: cmd.exe reads its command line by other rules, so text
// bound for cmd must be checked by the caller.

#include <span>
#include <string>
#include <string_view>

namespace vozizu::platform {

void append_windows_argument(std::string& command_line, std::string_view argument);
std::string windows_command_line(std::string_view program, std::span<const std::string> args);

// The command line of a program and its arguments followed by `literal` wrapped in double quotes, as
// the command interpreter wants a text it must take literally: inside double quotes cmd gives
// & | < > ( ) ^ no meaning. The caller makes sure `literal` holds no double quote (which would end the
// quoted part), no % (variables expand even inside quotes) and no control character.
std::string windows_command_line_with_literal(std::string_view program, std::span<const std::string> args,
                                              std::string_view literal);

}  // namespace vozizu::platform
