#pragma once
// The process's environment variables, its id and the user's home directory.
//
// Names and values are UTF-8 on our side. On Windows they are converted from and to UTF-16 (the
// environment block that child processes inherit); on Linux they are the process's `environ`.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vozizu/base/result.h"

namespace vozizu::platform {

struct EnvValue {
  // Windows: invalid UTF-16 replaced by U+FFFD; Linux: the bytes as they are.
  std::string value;
  bool valid_unicode;  // the stored value is valid Unicode (UTF-16 on Windows, UTF-8 on Linux)
};

// The variable's value, also when it is set but empty; nothing when it is not set.
std::optional<EnvValue> get_env(std::string_view name);

// Sets the variable in this process's environment (inherited by children started later). The error
// carries the system's description.
Result<void> set_env(std::string_view name, std::string_view value);

// A variable that `set_envs` did not set, with the system's reason.
struct EnvFailure {
  std::string name;
  std::string message;
};

// Sets every (name, value) of `variables` in this process's environment, with the outcome of one
// `set_env` per pair in order (a later pair of a name wins), but in one step: the new environment is
// built once and installed whole, so the time grows with the size of the environment, where each
// `set_env` scans all of it and many of them take its square. A pair the system cannot hold (an empty
// name, '=' in the name (on Windows after its first character), NUL in either) is left out and listed
// in the result; the others are set. The error is the system's when it did not take the new
// environment, which then changed in nothing. Linux: a name that is set keeps its place, new names
// come last. Windows: names compare without regard to ASCII case and the environment stays sorted by
// them; entries that are not valid UTF-16 are kept as they are. (Wine's own installing of a whole
// environment sets one variable at a time, so there it still takes the square.)
Result<std::vector<EnvFailure>> set_envs(const std::vector<std::pair<std::string, std::string>>& variables);

// This process's environment as (name, value) pairs in the order the system lists them.
std::vector<std::pair<std::string, std::string>> environment();

// The user's home directory, when one is known.
std::optional<std::string> home_dir();

// This process's id.
std::uint32_t current_process_id();

}  // namespace vozizu::platform
