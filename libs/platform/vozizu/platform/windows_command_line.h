#pragma once
// The Windows command line of a program and its arguments, quoted so that the C runtime's parser
// (CommandLineToArgvW and the MSVCRT startup code) gives the arguments back unchanged.
//
// An argument without space, tab, newline, vertical tab or double quote, and not empty, is written
// as it is. Any other is wrapped in double quotes; inside them a run of n backslashes followed by a
// double quote becomes 2n+1 backslashes and the quote, and a run of n backslashes at the end becomes
// 2n (so the closing quote stays a quote). The program is quoted the same way.
//
// Text from outside for a program that cmd.exe reads
// --------------------------------------------------
// cmd.exe reads its own command line, and CreateProcess runs a batch file (.bat, .cmd) as
// `cmd /c "<command line>"`, so there cmd's rules apply, not the C runtime's: & | < > ( ) ^ @ start
// new commands or redirect unless they stand inside double quotes, a quote toggles the quoted state
// (`\"` is no escape: the backslash stays and the quote still toggles), a caret outside quotes takes
// the next character literally, and %VAR% (and !VAR! under delayed expansion) expand even inside
// quotes. `/c` and `/k` also strip the first and the last quote of the command that follows them when
// it starts with one.
//
// `windows_command_line_with_text` therefore writes the text inside double quotes at a place where
// cmd is outside quotes, and refuses what quotes cannot keep literal: a double quote (it would end
// them), % and ! (no escape works for them on a cmd command line) and control characters (a line
// break ends the command). Trailing backslashes are doubled so that a program that parses its
// arguments with the C runtime sees the closing quote. For cmd itself, a command after /c or /k that
// starts with a quote is wrapped in one more pair of quotes, which is what cmd strips. A command line
// longer than the 8191 characters (UTF-16 units) that cmd reads is refused as well: cmd would run
// nothing and report that only on its standard error, which a detached program does not have.

#include <span>
#include <string>
#include <string_view>

#include "vozizu/base/result.h"

namespace vozizu::platform {

void append_windows_argument(std::string& command_line, std::string_view argument);
std::string windows_command_line(std::string_view program, std::span<const std::string> args);

// Who reads a program's command line besides the program.
enum class CommandLineReader {
  CRuntime,            // an ordinary program
  CommandInterpreter,  // cmd.exe itself
  BatchFile,           // a .bat or .cmd file, which CreateProcess runs through cmd.exe
};

// By the file name of the program as the system resolved it (a full path, or a name): cmd.exe, a
// batch file or an ordinary program, ASCII case ignored. Trailing dots and spaces of the name do not
// count, as the file system drops them ("run.bat ." opens "run.bat").
CommandLineReader command_line_reader(std::string_view resolved_program);

// The command line of `program` with the trusted `args` and then `text` from outside (the terminal's
// peer) as one more argument that reaches the program literally. For an ordinary program the text is
// quoted like the others. For cmd.exe and batch files see the top; the error says why the text cannot
// be handed over. cmd.exe needs a /c or /k among `args`, after switches only.
Result<std::string> windows_command_line_with_text(std::string_view program, std::span<const std::string> args,
                                                   std::string_view text, CommandLineReader reader);

}  // namespace vozizu::platform
