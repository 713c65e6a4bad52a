/*
 * Turns the shell options into one Windows command line, quoting the program only when it has
 * blanks and, when asked, each argument by the C runtime's backslash rules.
 */
#include "vozizu/tty/command_line.h"

namespace vozizu::tty {
namespace {

bool has_blank(const std::string& text) { return text.find_first_of(" \t") != std::string::npos; }

}  // namespace

std::string quote_argument(const std::string& argument) {
  const bool quoted = argument.empty() || has_blank(argument);
  std::string out;
  if (quoted) {
    out.push_back('"');
  }
  std::size_t backslashes = 0;
  for (const char c : argument) {
    if (c == '\\') {
      ++backslashes;
    } else if (c == '"') {
      // Example: for a\"b the copied backslash plus two more make three before the quote, giving
      // a\\\"b.
      out.append(backslashes + 1, '\\');
      backslashes = 0;
    } else {
      backslashes = 0;
    }
    out.push_back(c);
  }
  if (quoted) {
    out.append(backslashes, '\\');
    out.push_back('"');
  }
  return out;
}

std::string build_command_line(const PtyOptions& options) {
  const std::string program = options.shell ? options.shell->program : std::string("powershell");
  std::string line;
  if (has_blank(program) && !program.starts_with('"')) {
    line = '"' + program + '"';
  } else {
    line = program;
  }
  if (options.shell) {
    for (const std::string& argument : options.shell->args) {
      line.push_back(' ');
      line += options.quote_arguments ? quote_argument(argument) : argument;
    }
  }
  return line;
}

}  // namespace vozizu::tty
