#pragma once
// What the command line puts over a freshly loaded configuration (at start-up and after every
// reload), and over the pseudoconsole options of a new window.

#include <cstdint>
#include <optional>
#include <string_view>

#include "vozizu/cli/options.h"
#include "vozizu/config/sections/ui_config.h"
#include "vozizu/tty/pty_options.h"

namespace vozizu::cli {

inline constexpr std::string_view kCliTarget = "vozizu::cli";

// The `--embed` text as a window id: "0x" followed by hexadecimal digits, else decimal digits, each
// with an optional leading "+", fitting in 32 bits. Anything else: none.
std::optional<std::uint32_t> parse_embed(std::string_view text);

// Puts the command line over `config`: the embed id (assigned also when absent), event printing and
// reference tests ORed in, the log level raised to the command line's (and to INFO when events are
// printed), then the `-o` overrides (a failed one is dropped from `options.config_options`).
void apply_to_config(Options& options, config::UiConfig& config);

// Puts the window's terminal options over the pseudoconsole options: the working directory when it is
// an existing directory (else ERROR "Invalid working directory: {quoted}" under `kCliTarget`), the
// `-e` command as the shell, and `--hold` ORed into drain-on-exit.
void apply_to_pty_options(const TerminalOptions& options, tty::PtyOptions& pty_options);

}  // namespace vozizu::cli
