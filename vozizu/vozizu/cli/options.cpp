/*
 * Turns the process's arguments into an `Options` record. `command()` builds the option table,
 * including the `migrate` subcommand, and `parse_options` hands it to the generic parser, then
 * reads the resulting matches back by option id. A parse that ends the process (help, version or
 * an error) is passed through untouched. `--class` text is checked by the parser through
 * `check_window_class` before it is converted, which is why the conversion can call `.value()`.
 * The `debug_text` functions render window options for event printing, replacing text the user
 * typed with byte counts.
 */
#include "vozizu/cli/options.h"

#include <algorithm>
#include <ostream>
#include <utility>

#include <fmt/format.h>

#include "vozizu/base/quoted.h"
#include "vozizu/config/core/toml.h"
#include "vozizu/platform/file_system.h"
#include "vozizu/platform/known_folders.h"

namespace vozizu::cli {

namespace {

// Counts above 255 are clamped so a long run like -vvvv… cannot wrap the uint8_t fields.
// `log_level` treats every verbose count from 3 up, and every quiet count from 2 up, alike anyway.
std::uint8_t saturated_count(std::size_t count) { return static_cast<std::uint8_t>(std::min<std::size_t>(count, 255)); }

// The ids in the first field are the keys that `parse_options` reads from the subcommand's
// matches, so renaming one means changing both places. `--skip-renames` has no short form ('\0').
// The empty version text means `migrate` does not accept --version.
CommandSpec migrate_command() {
  return CommandSpec{
      "migrate",
      "Migrate the configuration file",
      "",
      {
          {"config_file", "config-file", 'c', "CONFIG_FILE", "Path to the configuration file", ArgKind::Single, {}, {}},
          {"dry_run", "dry-run", 'd', "", "Only output TOML config to STDOUT", ArgKind::Flag, {}, {}},
          {"skip_imports", "skip-imports", 'i', "", "Do not recurse over imports", ArgKind::Flag, {}, {}},
          {"skip_renames",
           "skip-renames",
           '\0',
           "",
           "Do not move renamed fields to their new location",
           ArgKind::Flag,
           {},
           {}},
          {"silent", "silent", 's', "", "Do not output to STDOUT", ArgKind::Flag, {}, {}},
      },
      {}};
}

// Adapter for the parser's per-option check: nullopt accepts the value, while a message rejects it
// and becomes the tail of the parser's "invalid value" error.
std::optional<std::string> check_window_class(std::string_view value) {
  auto result = parse_window_class(value);
  if (!result) {
    return result.error().message;
  }
  return std::nullopt;
}

// Shows only the length of user-typed text, e.g. "bash" becomes "4 bytes".
std::string redacted(std::string_view text) { return fmt::format("{} bytes", text.size()); }

// Example: {"ls", "-la"} renders as "[2 bytes, 3 bytes]"; an empty vector gives "[]".
std::string redacted_list(const std::vector<std::string>& texts) {
  std::string list = "[";
  for (std::size_t i = 0; i < texts.size(); ++i) {
    list += (i == 0 ? "" : ", ") + redacted(texts[i]);
  }
  return list + "]";
}

}  // namespace

// Any -v returns before --print-events or -q is looked at. The parser already rejects -v together
// with -q as a conflict, so only one of the two counts can be non-zero here. With verbose at 0,
// print_events forces INFO over any -q.
log::Level Options::log_level() const {
  switch (verbose) {
    case 0: break;
    case 1: return log::Level::Info;
    case 2: return log::Level::Debug;
    default: return log::Level::Trace;
  }
  if (print_events) {
    return log::Level::Info;
  }
  switch (quiet) {
    case 0: return log::Level::Warn;
    case 1: return log::Level::Error;
    default: return log::Level::Off;
  }
}

// The build passes the project's version and the commit it was built from.
std::string_view version_text() { return VOZIZU_VERSION " (" VOZIZU_COMMIT ")"; }

// The first field of each entry is the id `parse_options` looks up; long and short names are what
// the user types. `quiet` and `verbose` list each other as conflicts. `class` is validated at
// parse time. `command` is ArgKind::Rest, so it swallows every argument after it.
CommandSpec command() {
  return CommandSpec{
      "vozizu",
      "A fast, GPU-accelerated terminal emulator",
      std::string(version_text()),
      {
          {"print_events", "print-events", '\0', "", "Print all events to STDOUT", ArgKind::Flag, {}, {}},
          {"ref_test", "ref-test", '\0', "", "Generates ref test", ArgKind::Flag, {}, {}},
          {"embed",
           "embed",
           '\0',
           "EMBED",
           "X11 window ID to embed Vozizu within (decimal or hexadecimal with \"0x\" prefix)",
           ArgKind::Single,
           {},
           {}},
          {"config_file",
           "config-file",
           '\0',
           "CONFIG_FILE",
           fmt::format("Specify alternative configuration file [default: {}]",
                       platform::user_config_path_help("vozizu/vozizu.toml")),
           ArgKind::Single,
           {},
           {}},
          {"quiet",
           "",
           'q',
           "",
           "Reduces the level of verbosity (the min level is -qq)",
           ArgKind::Count,
           {},
           {"verbose"}},
          {"verbose",
           "",
           'v',
           "",
           "Increases the level of verbosity (the max level is -vvv)",
           ArgKind::Count,
           {},
           {"quiet"}},
          {"daemon", "daemon", '\0', "", "Do not spawn an initial window", ArgKind::Flag, {}, {}},
          {"working_directory",
           "working-directory",
           '\0',
           "WORKING_DIRECTORY",
           "Start the shell in the specified working directory",
           ArgKind::Single,
           {},
           {}},
          {"hold", "hold", '\0', "", "Remain open after child process exit", ArgKind::Flag, {}, {}},
          {"command",
           "command",
           'e',
           "COMMAND",
           "Command and args to execute (must be last argument)",
           ArgKind::Rest,
           {},
           {}},
          {"title", "title", 'T', "TITLE", "Defines the window title [default: Vozizu]", ArgKind::Single, {}, {}},
          {"class",
           "class",
           '\0',
           "general> | <general>,<instance",
           "Defines window class/app_id on X11/Wayland [default: Vozizu]",
           ArgKind::Single,
           check_window_class,
           {}},
          {"option",
           "option",
           'o',
           "OPTION",
           "Override configuration file options [example: 'cursor.style=\"Beam\"']",
           ArgKind::List,
           {},
           {}},
      },
      {migrate_command()}};
}

// Only the first comma splits. "a,b" gives general "a" and instance "b", "a" gives "a" for both,
// "a," gives an empty instance, and "a,b,c" fails.
Result<config::Class> parse_window_class(std::string_view value) {
  const std::size_t comma = value.find(',');
  if (comma == std::string_view::npos) {
    return config::Class{std::string(value), std::string(value)};
  }
  const std::string_view instance = value.substr(comma + 1);
  if (instance.find(',') != std::string_view::npos) {
    return make_error("Too many parameters");
  }
  return config::Class{std::string(value.substr(0, comma)), std::string(instance)};
}

// Single-valued options are read with `value()`, which returns the last stored value; the parser
// refuses repeats, so that is the only one.
std::variant<Options, ParseExit> parse_options(std::span<const std::string> args) {
  const CommandSpec spec = command();
  ParseResult parsed = parse(spec, args);
  if (auto* exit = std::get_if<ParseExit>(&parsed)) {
    return std::move(*exit);
  }
  const Matches& matches = std::get<Matches>(parsed);
  // Paths are built through `platform::path_from_text`; absent text stays absent.
  auto path = [](const std::optional<std::string>& text) -> std::optional<std::filesystem::path> {
    if (!text) {
      return std::nullopt;
    }
    return platform::path_from_text(*text);
  };

  Options options;
  options.print_events = matches.has("print_events");
  options.ref_test = matches.has("ref_test");
  options.embed = matches.value("embed");
  options.config_file = path(matches.value("config_file"));
  options.quiet = saturated_count(matches.count("quiet"));
  options.verbose = saturated_count(matches.count("verbose"));
  options.daemon = matches.has("daemon");

  TerminalOptions& terminal = options.window_options.terminal_options;
  terminal.working_directory = path(matches.value("working_directory"));
  terminal.hold = matches.has("hold");
  terminal.command = matches.all("command");

  WindowIdentity& identity = options.window_options.window_identity;
  identity.title = matches.value("title");
  if (auto window_class = matches.value("class")) {
    // Checked by the parser already.
    identity.window_class = parse_window_class(*window_class).value();
  }
  options.window_options.option = matches.all("option");

  // The parser sets `subcommand_matches` together with `subcommand`, so it is dereferenced only
  // after the name has matched.
  if (matches.subcommand == "migrate") {
    const Matches& sub = *matches.subcommand_matches;
    MigrateOptions migrate;
    migrate.config_file = path(sub.value("config_file"));
    migrate.dry_run = sub.has("dry_run");
    migrate.skip_imports = sub.has("skip_imports");
    migrate.skip_renames = sub.has("skip_renames");
    migrate.silent = sub.has("silent");
    options.subcommand = CliSubcommand{migrate};
  }
  return options;
}

// Each -o value must parse as a complete TOML document on its own. Values that fail are reported
// on `err` and skipped, so the result may be shorter than `option` but keeps the given order,
// which `apply_overrides` relies on for later-wins.
ParsedOptions WindowOptions::parse_option_values(std::ostream& err) const {
  std::vector<ParsedOption> parsed;
  for (const auto& text : option) {
    Result<config::Table> table = config::parse_toml(text);
    if (!table) {
      err << fmt::format("Ignoring invalid CLI option '{}': {}\n", text, table.error().message);
      continue;
    }
    parsed.push_back(ParsedOption{text, std::move(table).value()});
  }
  return ParsedOptions(std::move(parsed));
}

// The working directory is shown in full and quoted, while the command arguments show only their
// byte counts.
std::string debug_text(const TerminalOptions& options) {
  const std::string directory = options.working_directory
                                    ? "Some(" + vozizu::quoted(platform::path_text(*options.working_directory)) + ")"
                                    : "None";
  return fmt::format("TerminalOptions {{ working_directory: {}, hold: {}, command: {} }}", directory, options.hold,
                     redacted_list(options.command));
}

// The title is reduced to its byte count, but both class parts are shown quoted.
std::string debug_text(const WindowIdentity& identity) {
  const std::string title = identity.title ? "Some(" + redacted(*identity.title) + ")" : "None";
  const std::string window_class = identity.window_class ? fmt::format("Some(Class {{ general: {}, instance: {} }})",
                                                                       vozizu::quoted(identity.window_class->general),
                                                                       vozizu::quoted(identity.window_class->instance))
                                                         : "None";
  return fmt::format("WindowIdentity {{ title: {}, class: {} }}", title, window_class);
}

// Nests the two other renderings; the -o overrides are redacted like the command.
std::string debug_text(const WindowOptions& options) {
  return fmt::format("WindowOptions {{ terminal_options: {}, window_identity: {}, option: {} }}",
                     debug_text(options.terminal_options), debug_text(options.window_identity),
                     redacted_list(options.option));
}

}  // namespace vozizu::cli
