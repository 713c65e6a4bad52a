/*
 * Chooses `TERM` by searching terminfo directories derived from variables read through an
 * `EnvironmentAccess`, then writes `TERM` and `COLORTERM` through the same access. A failed write
 * there ends the program. Separately, it applies the configuration's variables in one batch call
 * and only logs what fails. Every environment read and write goes through the three functions of
 * `EnvironmentAccess`, so a fake can stand in for the process environment.
 */
#include "vozizu/tty/terminal_env.h"

#include <filesystem>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "vozizu/base/fatal.h"
#include "vozizu/base/log.h"
#include "vozizu/base/quoted.h"

namespace vozizu::tty {
namespace {

namespace fs = std::filesystem;

// The bytes are relabelled as `char8_t` so the path decodes them as UTF-8 rather than in the
// native narrow encoding.
fs::path utf8_path(std::string_view text) {
  return fs::path(std::u8string(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

bool path_exists(const fs::path& path) {
  std::error_code error;
  return fs::exists(path, error);  // follows links; any error means "no"
}

bool directory_holds(const fs::path& directory, std::string_view name) {
  // An empty name is rejected before `name[0]` is read.
  if (name.empty()) {
    return false;
  }
  const std::string first(1, name[0]);
  // For "vozizu" this checks directory/v/vozizu and then directory/76/vozizu, the hex code of 'v'.
  const std::string hex = fmt::format("{:x}", static_cast<unsigned char>(name[0]));
  return path_exists(directory / utf8_path(first) / utf8_path(name)) ||
         path_exists(directory / utf8_path(hex) / utf8_path(name));
}

std::vector<fs::path> search_directories(const EnvironmentAccess& env) {
  std::vector<fs::path> directories;
  // `TERMINFO` is taken even when it is not valid Unicode, while `TERMINFO_DIRS` and `PREFIX` are
  // skipped in that case.
  if (auto terminfo = env.get("TERMINFO")) {
    directories.push_back(utf8_path(terminfo->value));
  } else if (auto home = env.home()) {
    directories.push_back(utf8_path(*home) / ".terminfo");
  }
  if (auto dirs = env.get("TERMINFO_DIRS"); dirs && dirs->valid_unicode) {
    std::string_view rest = dirs->value;
    // "a:b:" yields "a", "b" and an empty path, and an empty value yields one empty path; an empty
    // path makes later joins relative to the current directory.
    for (;;) {
      const std::size_t colon = rest.find(':');
      directories.push_back(utf8_path(rest.substr(0, colon)));
      if (colon == std::string_view::npos) {
        break;
      }
      rest.remove_prefix(colon + 1);
    }
  }
  if (auto prefix = env.get("PREFIX"); prefix && prefix->valid_unicode) {
    for (const char* sub : {"etc/terminfo", "lib/terminfo", "share/terminfo"}) {
      directories.push_back(utf8_path(prefix->value) / utf8_path(sub));
    }
  }
  // These come last and are always added, so the search list is never empty.
  for (const char* fixed : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo", "/boot/system/data/terminfo"}) {
    directories.push_back(utf8_path(fixed));
  }
  return directories;
}

void set_or_die(const EnvironmentAccess& env, std::string_view name, std::string_view value) {
  const auto result = env.set(name, value);
  if (!result.ok()) {
    fatal(fmt::format("failed to set {} to {}: {}", name, value, result.error().message));
  }
}

}  // namespace

EnvironmentAccess process_environment() {
  return {
      [](std::string_view name) { return platform::get_env(name); },
      [] { return platform::home_dir(); },
      [](std::string_view name, std::string_view value) { return platform::set_env(name, value); },
  };
}

bool terminfo_available(std::string_view name, const EnvironmentAccess& env) {
  for (const fs::path& directory : search_directories(env)) {
    if (directory_holds(directory, name)) {
      return true;
    }
  }
  return false;
}

void set_terminal_env(const EnvironmentAccess& env) {
  // The lookup reads `TERMINFO` and related variables through the same `env` before anything is
  // written.
  set_or_die(env, "TERM", terminfo_available("vozizu", env) ? "vozizu" : "xterm-256color");
  set_or_die(env, "COLORTERM", "truecolor");
}

void set_terminal_env() { set_terminal_env(process_environment()); }

void set_configured_env(const std::map<std::string, std::string>& env) {
  // The map is copied in key order into the pair list the batch call takes.
  const std::vector<std::pair<std::string, std::string>> variables(env.begin(), env.end());
  const Result<std::vector<platform::EnvFailure>> set = platform::set_envs(variables);
  // When the whole call fails, only the count is logged and nothing is retried. Otherwise each
  // rejected variable is logged by its quoted name.
  if (!set) {
    log::error("vozizu", "Unable to set the {} environment variables of the configuration: {}", variables.size(),
               set.error().message);
    return;
  }
  for (const platform::EnvFailure& failure : *set) {
    log::error("vozizu", "Unable to set environment variable {}: {}", vozizu::quoted(failure.name), failure.message);
  }
}

}  // namespace vozizu::tty
