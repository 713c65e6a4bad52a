#pragma once
// `TERM` and `COLORTERM`, then the configuration's `env` table, for every program the terminal starts:
// set once in this process's environment at start-up, before any window exists, and inherited from
// there.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "vozizu/base/result.h"
#include "vozizu/platform/environment.h"

namespace vozizu::tty {

// How the set-up reaches the environment; `process_environment()` is the real one, tests pass fakes.
struct EnvironmentAccess {
  std::function<std::optional<platform::EnvValue>(std::string_view name)> get;
  std::function<std::optional<std::string>()> home;
  std::function<Result<void>(std::string_view name, std::string_view value)> set;
};

EnvironmentAccess process_environment();

// Whether a terminal description `name` is installed where descriptions are looked for: `TERMINFO`
// (when set, also empty, instead of ~/.terminfo), `TERMINFO_DIRS` split at every ':' (an empty piece
// is the current directory), `PREFIX`/{etc,lib,share}/terminfo, then the fixed system directories;
// in each, <first letter>/<name> or <hex code of the first letter>/<name>. File-system errors count
// as "not there".
bool terminfo_available(std::string_view name, const EnvironmentAccess& env);

// `TERM` = "vozizu" when its description is installed, else "xterm-256color"; `COLORTERM` =
// "truecolor". A variable the system refuses to set is a fatal error.
void set_terminal_env(const EnvironmentAccess& env);
void set_terminal_env();

// Sets every variable of the configuration's `env` table (after `set_terminal_env`, so a configured
// `TERM` or `COLORTERM` wins) in one step, so start-up grows with the size of the environment, not its
// square. A variable the system refuses is an error record naming it (never its value, which may be a
// secret), as is an environment the system does not take at all; the program goes on either way.
void set_configured_env(const std::map<std::string, std::string>& env);

}  // namespace vozizu::tty
