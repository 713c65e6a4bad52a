#include "vozizu/platform/windows_command_line.h"

#include <algorithm>
#include <optional>
#include <string>

#include "vozizu/unicode/text.h"
#include "vozizu/unicode/utf8.h"

namespace vozizu::platform {

namespace {

bool ends_with_ignoring_ascii_case(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         unicode::equals_ignoring_ascii_case(text.substr(text.size() - suffix.size()), suffix);
}

using unicode::equals_ignoring_ascii_case;

// Why cmd could still act on `text` inside double quotes, if it could.
std::optional<std::string> refusal_inside_quotes(std::string_view text) {
  if (text.find('"') != std::string_view::npos) {
    return "it holds a double quote, which would end the command interpreter's quoting";
  }
  if (text.find('%') != std::string_view::npos) return "it holds a percent sign, which the command interpreter expands";
  if (text.find('!') != std::string_view::npos) {
    return "it holds an exclamation mark, which the command interpreter may expand";
  }
  if (unicode::has_control_character(text)) return "it holds a control character";
  return std::nullopt;
}

// Whether cmd's parser is inside a double-quoted part after reading `line`: a quote toggles the state,
// and outside quotes a caret takes the next character (a quote too) literally.
bool ends_inside_quotes(std::string_view line) {
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (!quoted && line[i] == '^') {
      ++i;
    } else if (line[i] == '"') {
      quoted = !quoted;
    }
  }
  return quoted;
}

// `text` inside double quotes, its trailing backslashes doubled (see the top of the header).
void append_quoted_for_interpreter(std::string& line, std::string_view text) {
  line.push_back('"');
  line.append(text);
  const std::size_t last = text.find_last_not_of('\\');
  line.append(last == std::string_view::npos ? text.size() : text.size() - last - 1, '\\');
  line.push_back('"');
}

// A switch of cmd.exe such as /d, /q or /v:on.
bool is_interpreter_switch(std::string_view arg) {
  return arg.size() >= 2 && arg.front() == '/' && std::all_of(arg.begin() + 1, arg.end(), [](char c) {
           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ':';
         });
}

// The index of the /c or /k that the command follows, when only switches come before it.
std::optional<std::size_t> command_switch_index(std::span<const std::string> args) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (equals_ignoring_ascii_case(args[i], "/c") || equals_ignoring_ascii_case(args[i], "/k")) return i;
    if (!is_interpreter_switch(args[i])) return std::nullopt;
  }
  return std::nullopt;
}

// The length of UTF-8 `text` in UTF-16 units, as the system measures a command line. A byte that is not
// well-formed UTF-8 counts as one unit, which is at least what its replacement takes.
std::size_t utf16_length(std::string_view text) {
  std::size_t units = 0;
  for (std::size_t at = 0; at < text.size();) {
    const unicode::Utf8Step step = unicode::decode_utf8(text, at);
    if (step.status == unicode::Utf8Status::complete) {
      units += step.code_point >= 0x10000 ? 2 : 1;
      at += step.length;
    } else {
      ++units;
      ++at;
    }
  }
  return units;
}

// cmd does not run a longer command: it says so on its standard error, which a detached program does
// not have, so nothing would run and nobody would know.
constexpr std::size_t kInterpreterLineLimit = 8191;

Result<std::string> within_interpreter_limit(std::string line) {
  if (utf16_length(line) > kInterpreterLineLimit) {
    return make_error("the command line would be longer than the " + std::to_string(kInterpreterLineLimit) +
                      " characters the command interpreter reads");
  }
  return line;
}

constexpr std::string_view kInsideQuotes =
    "the configured arguments leave the command interpreter inside double quotes";

Result<std::string> batch_file_line(std::string_view program, std::span<const std::string> args,
                                    std::string_view text) {
  std::string line = windows_command_line(program, args);
  line.push_back(' ');
  if (ends_inside_quotes(line)) return make_error(std::string(kInsideQuotes));
  append_quoted_for_interpreter(line, text);
  return within_interpreter_limit(std::move(line));
}

Result<std::string> interpreter_line(std::string_view program, std::span<const std::string> args,
                                     std::string_view text) {
  const std::optional<std::size_t> command_switch = command_switch_index(args);
  if (!command_switch) return make_error("the configured arguments give the command interpreter no /c or /k before it");
  // The command: what follows the switch, as cmd reads it.
  std::string command;
  for (const std::string& arg : args.subspan(*command_switch + 1)) {
    append_windows_argument(command, arg);
    command.push_back(' ');
  }
  if (ends_inside_quotes(command)) return make_error(std::string(kInsideQuotes));
  append_quoted_for_interpreter(command, text);

  std::string line = windows_command_line(program, args.first(*command_switch + 1));
  line.push_back(' ');
  // cmd strips the first and the last quote of a command that starts with one: let it strip these.
  if (command.front() == '"') {
    line.push_back('"');
    line.append(command);
    line.push_back('"');
  } else {
    line.append(command);
  }
  return within_interpreter_limit(std::move(line));
}

}  // namespace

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

CommandLineReader command_line_reader(std::string_view resolved_program) {
  const std::size_t kept = resolved_program.find_last_not_of(". ");
  std::string_view path = resolved_program.substr(0, kept == std::string_view::npos ? 0 : kept + 1);
  const std::size_t slash = path.find_last_of("/\\");
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (equals_ignoring_ascii_case(name, "cmd.exe") || equals_ignoring_ascii_case(name, "cmd")) {
    return CommandLineReader::CommandInterpreter;
  }
  if (ends_with_ignoring_ascii_case(name, ".bat") || ends_with_ignoring_ascii_case(name, ".cmd")) {
    return CommandLineReader::BatchFile;
  }
  return CommandLineReader::CRuntime;
}

Result<std::string> windows_command_line_with_text(std::string_view program, std::span<const std::string> args,
                                                   std::string_view text, CommandLineReader reader) {
  if (reader == CommandLineReader::CRuntime) {
    std::string line = windows_command_line(program, args);
    line.push_back(' ');
    append_windows_argument(line, text);
    return line;
  }
  if (std::optional<std::string> refusal = refusal_inside_quotes(text)) return make_error(std::move(*refusal));
  return reader == CommandLineReader::BatchFile ? batch_file_line(program, args, text)
                                                : interpreter_line(program, args, text);
}

}  // namespace vozizu::platform
