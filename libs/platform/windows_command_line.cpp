#include "vozizu/platform/windows_command_line.h"

namespace vozizu::platform {

void append_windows_argument(std::string& command_line, std::string_view argument) {
  const bool needs_quotes = argument.empty() || argument.find_first_of(" \t\n\v\"") != std::string_view::npos;
  if (!needs_quotes) {
    command_line.append(argument);
    return;
  }
  command_line.push_back('"');
  std::size_t backslashes = 0;
  for (const char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      command_line.append(backslashes * 2 + 1, '\\');
    } else {
      command_line.append(backslashes, '\\');
    }
    backslashes = 0;
    command_line.push_back(c);
  }
  command_line.append(backslashes * 2, '\\');
  command_line.push_back('"');
}

std::string windows_command_line(std::string_view program, std::span<const std::string> args) {
  std::string command_line;
  append_windows_argument(command_line, program);
  for (const std::string& argument : args) {
    command_line.push_back(' ');
    append_windows_argument(command_line, argument);
  }
  return command_line;
}

std::string windows_command_line_with_literal(std::string_view program, std::span<const std::string> args,
                                              std::string_view literal) {
  std::string command_line = windows_command_line(program, args);
  command_line.append(" \"");
  command_line.append(literal);
  command_line.push_back('"');
  return command_line;
}

}  // namespace vozizu::platform
