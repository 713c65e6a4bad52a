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

// This process's environment as (name, value) pairs in the order the system lists them.
std::vector<std::pair<std::string, std::string>> environment();

// The user's home directory, when one is known.
std::optional<std::string> home_dir();

// This process's id.
std::uint32_t current_process_id();

}  // namespace vozizu::platform
