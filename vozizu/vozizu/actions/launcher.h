#pragma once
// Starting outside programs for the application: hint commands, `Command` actions, the bell command
// and a second instance of the program. `Launcher` is the seam to the system (`SystemLauncher` in the
// program, a recording fake in tests); the functions here add the logging and the checks on text that
// came from the terminal's peer.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vozizu/base/result.h"
#include "vozizu/platform/process_launch.h"

namespace vozizu::actions {

class Launcher {
 public:
  virtual ~Launcher() = default;
  // A detached program with its arguments (each quoted for the C runtime on Windows).
  virtual Result<void> spawn(std::string_view program, std::span<const std::string> args) = 0;
  // As `spawn`, with `text` from the terminal's peer last; refused when the program could act on it
  // (platform::spawn_detached_with_text).
  virtual Result<void, platform::LaunchError> spawn_with_text(std::string_view program,
                                                              std::span<const std::string> args,
                                                              std::string_view text) = 0;
  // The system's handler for the URL's scheme.
  virtual Result<void> open_url(std::string_view url) = 0;
};

// The launcher of the running program (the platform's detached launch and URL handler).
class SystemLauncher final : public Launcher {
 public:
  Result<void> spawn(std::string_view program, std::span<const std::string> args) override;
  Result<void, platform::LaunchError> spawn_with_text(std::string_view program, std::span<const std::string> args,
                                                      std::string_view text) override;
  Result<void> open_url(std::string_view url) override;
};

// The arguments in list form as log records show them: ["a", "b c"].
std::string argument_list(std::span<const std::string> args);

// Starts the program detached and logs the outcome under "vozizu::event": a debug record on
// success, a warning with the system's error on failure. Nothing is returned.
void spawn_logged(Launcher& launcher, std::string_view program, std::span<const std::string> args);

// A second instance of this program: `executable` with the `own_arguments` it was started with, up to
// (not including) the first "--command" or "-e", so the new window runs the default shell.
std::vector<std::string> new_instance_arguments(std::span<const std::string> own_arguments);
void spawn_new_instance(Launcher& launcher, std::string_view executable, std::span<const std::string> own_arguments);

}  // namespace vozizu::actions
