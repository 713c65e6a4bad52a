#pragma once
// The program's command line: the records it fills, the command definition handed to the parser and
// the parse of the process's arguments into an `Options` record.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "vozizu/base/log.h"
#include "vozizu/base/result.h"
#include "vozizu/cli/migrate_options.h"
#include "vozizu/cli/parsed_options.h"
#include "vozizu/cli/parser.h"
#include "vozizu/config/sections/window.h"

namespace vozizu::cli {

// How the shell of a window is started.
struct TerminalOptions {
  std::optional<std::filesystem::path> working_directory;  // --working-directory
  bool hold = false;                                       // --hold
  std::vector<std::string> command;                        // -e: the program and its arguments

  friend bool operator==(const TerminalOptions&, const TerminalOptions&) = default;
};

// The title and class given on the command line (absent: the configured ones apply).
using WindowIdentity = config::WindowIdentity;

// The options that concern one window.
struct WindowOptions {
  TerminalOptions terminal_options;
  WindowIdentity window_identity;
  std::vector<std::string> option;  // -o values in the order given

  // The `-o` values parsed as TOML; a value that is not TOML is reported on `err` as
  // "Ignoring invalid CLI option '{}': {}" and dropped.
  ParsedOptions parse_option_values(std::ostream& err) const;
};

struct CliSubcommand {
  MigrateOptions migrate;  // the one subcommand, `migrate`

  friend bool operator==(const CliSubcommand&, const CliSubcommand&) = default;
};

struct Options {
  bool print_events = false;
  bool ref_test = false;
  std::optional<std::string> embed;  // as typed; converted when applied to the configuration
  std::optional<std::filesystem::path> config_file;
  std::uint8_t quiet = 0;
  std::uint8_t verbose = 0;
  bool daemon = false;
  WindowOptions window_options;
  std::optional<CliSubcommand> subcommand;
  // The parsed `-o` values of `window_options`: filled at start-up, not by the parse.
  ParsedOptions config_options;

  // The level the command line asks for: -v INFO, -vv DEBUG, -vvv and more TRACE; without -v, INFO for
  // --print-events; else WARN, -q ERROR, -qq and more OFF.
  log::Level log_level() const;
};

// "0.1.0 (1a2b3c4)": the version and the build's short commit.
std::string_view version_text();

// The command definition: every option, the `migrate` subcommand, about and version texts.
CommandSpec command();

// The window class of a `--class` value: "general" for both parts, or "general,instance". A second ","
// fails with "Too many parameters".
Result<config::Class> parse_window_class(std::string_view value);

// The process's arguments (without the program) as options, or the text, stream and status the process
// ends with.
std::variant<Options, ParseExit> parse_options(std::span<const std::string> args);

// Debug texts (the payload of a window-creation request when events are printed). Texts the user typed
// (title, command, overrides) show only their length in bytes.
std::string debug_text(const TerminalOptions& options);
std::string debug_text(const WindowIdentity& identity);
std::string debug_text(const WindowOptions& options);

}  // namespace vozizu::cli
