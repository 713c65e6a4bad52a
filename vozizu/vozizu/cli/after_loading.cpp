/*
 * Applies command-line options after the configuration has been loaded. The options can only
 * switch on or raise the debug settings the configuration already has, and the explicit config
 * overrides run last so that they win over everything set before them. The embed value is parsed
 * as hex after `0x` or as decimal, and terminal options fill in the pty's working directory, shell
 * program and drain-on-exit. An invalid working directory is logged and otherwise ignored.
 */
#include "vozizu/cli/after_loading.h"

#include <algorithm>

#include "vozizu/base/log.h"
#include "vozizu/base/quoted.h"
#include "vozizu/platform/file_system.h"

namespace vozizu::cli {

namespace {

// An optional "+", then one or more digits of the base, the value fitting in 32 bits.
std::optional<std::uint32_t> parse_unsigned(std::string_view text, unsigned base) {
  if (text.starts_with('+')) {
    text.remove_prefix(1);
  }
  if (text.empty()) {
    return std::nullopt;
  }
  // Accumulates in 64 bits and checks after every digit, so overflow is caught before it wraps:
  // `"4294967296"` exceeds 0xFFFFFFFF on its last digit and yields no value.
  std::uint64_t value = 0;
  for (const char c : text) {
    unsigned digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else {
      return std::nullopt;
    }
    if (digit >= base) {
      return std::nullopt;
    }
    value = value * base + digit;
    if (value > 0xFFFF'FFFFu) {
      return std::nullopt;
    }
  }
  return static_cast<std::uint32_t>(value);
}

}  // namespace

std::optional<std::uint32_t> parse_embed(std::string_view text) {
  // `"0x1F"` gives 31. If the hex read fails, the decimal fallback runs on the whole text, which
  // then fails on the `x`. Bare `"0x"` skips straight to decimal and fails too, and only a
  // lower-case `0x` is recognized.
  if (text.size() > 2 && text.starts_with("0x")) {
    if (auto id = parse_unsigned(text.substr(2), 16)) {
      return id;
    }
  }
  return parse_unsigned(text, 10);
}

void apply_to_config(Options& options, config::UiConfig& config) {
  // The config's embed value is always replaced: an absent option, or one that does not parse,
  // leaves `nullopt`.
  config.window.embed = options.embed ? parse_embed(*options.embed) : std::nullopt;
  // The merges below use OR and max, so the command line can enable a debug option or raise the
  // log level but never undo the config.
  config.debug.print_events = config.debug.print_events || options.print_events;
  config.debug.log_level = std::max(config.debug.log_level, options.log_level());
  config.debug.ref_test = config.debug.ref_test || options.ref_test;
  // This runs after `print_events` has been merged, so either source forces the level up to at
  // least Info.
  if (config.debug.print_events) {
    config.debug.log_level = std::max(config.debug.log_level, log::Level::Info);
  }
  // Applied last so that explicit overrides can change any value set above.
  options.config_options.apply_overrides(config);
}

void apply_to_pty_options(const TerminalOptions& options, tty::PtyOptions& pty_options) {
  if (options.working_directory) {
    // A path that is not a directory is logged and skipped, keeping whatever working directory the
    // pty options already had.
    if (platform::is_directory(*options.working_directory)) {
      pty_options.working_directory = platform::path_text(*options.working_directory);
    } else {
      log::error(kCliTarget, "Invalid working directory: {}",
                 vozizu::quoted(platform::path_text(*options.working_directory)));
    }
  }
  if (!options.command.empty()) {
    // The first word is the program and the rest are its arguments; an empty command leaves the
    // shell unchanged.
    pty_options.shell = tty::Program{options.command.front(),
                                     std::vector<std::string>(options.command.begin() + 1, options.command.end())};
  }
  // `hold` can only enable draining on exit, never disable it.
  pty_options.drain_on_exit = pty_options.drain_on_exit || options.hold;
}

}  // namespace vozizu::cli
