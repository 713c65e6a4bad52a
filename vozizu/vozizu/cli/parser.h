#pragma once
// A small command-line parser: a command is a table of options and subcommands; parsing a list of
// arguments gives the options found with their values, or the text to print and the exit status
// (help and version on standard output with status 0, errors on standard error with status 2).
//
// Rules (getopt-like, strict):
// - Long options are "--name" or "--name=value"; short options are "-x", clustered ("-qq", "-qv") with
//   a value attached ("-Tfoo") or in the next argument ("-T foo").
// - A one-value option takes the next argument whatever it looks like ("--embed -1" is a value).
// - A list option (`ArgKind::List`) takes one or more following arguments, up to the next argument
//   that begins with "-"; occurrences accumulate.
// - A rest-of-line option (`ArgKind::Rest`) takes every following argument verbatim, options
//   included, so it must come last.
// - A flag or one-value option given twice is an error; counted options count.
// - A word that is not an option names a subcommand, whose own options follow it (no option is shared
//   between a command and its subcommands). "help" is a built-in subcommand when the command has
//   subcommands.
// - `-h`/`--help` prints the help of the command it is given to, at the point it is met; `-V`/`--version`
//   likewise on the top command. Conflicts between options are checked after the whole line.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vozizu::cli {

enum class ArgKind : std::uint8_t {
  Flag,    // no value; at most once
  Count,   // no value; counts occurrences
  Single,  // one value; at most once
  List,    // one or more values per occurrence, up to the next argument beginning with "-"
  Rest,    // every following argument
};

// Checks one value: empty when good, else the message shown after the option in the error.
using ValueCheck = std::function<std::optional<std::string>(std::string_view value)>;

struct OptionSpec {
  std::string id;          // the key of its values in `Matches`
  std::string long_name;   // without "--"; empty: none
  char short_name = '\0';  // '\0': none
  std::string value_name;  // shown in angle brackets; empty for flags and counts
  std::string help;
  ArgKind kind = ArgKind::Flag;
  ValueCheck check;                    // may be empty
  std::vector<std::string> conflicts;  // ids of options that cannot be given with this one
};

struct CommandSpec {
  std::string name;
  std::string about;
  std::string version;  // empty: no version option
  std::vector<OptionSpec> options;
  std::vector<CommandSpec> subcommands;
};

// What a parse found: per option id the values of every occurrence (one empty text per occurrence of
// a flag or counted option), and the subcommand with its own matches.
struct Matches {
  std::map<std::string, std::vector<std::string>> values;
  std::string subcommand;  // empty: none
  std::shared_ptr<Matches> subcommand_matches;

  bool has(const std::string& id) const { return values.contains(id); }
  std::size_t count(const std::string& id) const;
  // The value of a one-value option.
  std::optional<std::string> value(const std::string& id) const;
  // Every value, in order over all occurrences.
  std::vector<std::string> all(const std::string& id) const;
};

enum class OutputStream : std::uint8_t { Stdout, Stderr };

// The end of the process the parse asks for: its text, where it goes and the exit status.
struct ParseExit {
  int status;
  OutputStream stream;
  std::string text;

  bool operator==(const ParseExit&) const = default;
};

using ParseResult = std::variant<Matches, ParseExit>;

// `args` are the process's arguments without the program.
ParseResult parse(const CommandSpec& command, std::span<const std::string> args);

// The help of the command; `path` is the chain of command names that leads to it ("vozizu migrate").
std::string render_help(const CommandSpec& command, const std::string& path);

// The option as help and errors show it: "-e, --command <COMMAND>..." is shown as
// "--command <COMMAND>...", a short-only counted option as "-q...".
std::string option_display(const OptionSpec& option);

// An error in the conventional form, with the usage line of the command.
ParseExit parse_error(const CommandSpec& command, const std::string& path, const std::string& message);

}  // namespace vozizu::cli
