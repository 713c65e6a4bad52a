/*
 * Forwards each `SystemLauncher` call straight to the platform's detached launch, text-checked
 * launch or URL handler, and builds the logging and second-instance helpers on top of any
 * `Launcher`. `spawn_logged` formats the arguments with `argument_list` only for its log record.
 * `spawn_new_instance` trims the program's own arguments with `new_instance_arguments` before
 * handing them to `spawn_logged`.
 */
#include "vozizu/actions/launcher.h"

#include <algorithm>

#include "vozizu/base/log.h"
#include "vozizu/base/quoted.h"
#include "vozizu/platform/process_launch.h"

namespace vozizu::actions {

namespace {

constexpr std::string_view kLauncherLogTarget = "vozizu::event";

}  // namespace

Result<void> SystemLauncher::spawn(std::string_view program, std::span<const std::string> args) {
  return platform::spawn_detached(program, args);
}

Result<void, platform::LaunchError> SystemLauncher::spawn_with_text(std::string_view program,
                                                                    std::span<const std::string> args,
                                                                    std::string_view text) {
  return platform::spawn_detached_with_text(program, args, text);
}

Result<void> SystemLauncher::open_url(std::string_view url) { return platform::open_url(url); }

std::string argument_list(std::span<const std::string> args) {
  std::string list = "[";
  for (std::size_t i = 0; i < args.size(); ++i) {
    // No separator goes before the first element, and an empty list gives "[]".
    if (i > 0) {
      list += ", ";
    }
    list += quoted(args[i]);
  }
  list += "]";
  return list;
}

void spawn_logged(Launcher& launcher, std::string_view program, std::span<const std::string> args) {
  if (auto launched = launcher.spawn(program, args); launched) {
    log::debug(kLauncherLogTarget, "Launched {} with args {}", program, argument_list(args));
  } else {
    log::warn(kLauncherLogTarget, "Unable to launch {} with args {}: {}", program, argument_list(args),
              launched.error().message);
  }
}

std::vector<std::string> new_instance_arguments(std::span<const std::string> own_arguments) {
  // Everything from the first "--command" or "-e" on is dropped, including its value: ["--title",
  // "x", "-e", "htop"] gives ["--title", "x"], and with neither flag present the whole list is
  // kept.
  const auto end = std::find_if(own_arguments.begin(), own_arguments.end(), [](const std::string& argument) {
    return argument == "--command" || argument == "-e";
  });
  return {own_arguments.begin(), end};
}

void spawn_new_instance(Launcher& launcher, std::string_view executable, std::span<const std::string> own_arguments) {
  spawn_logged(launcher, executable, new_instance_arguments(own_arguments));
}

}  // namespace vozizu::actions
