#pragma once
// The rules of a Windows environment block, kept apart from the system calls so that they are tested
// on every platform.

#include <string>
#include <utility>
#include <vector>

#include "vozizu/base/result.h"

namespace vozizu::platform {

using EnvironmentPairs = std::vector<std::pair<std::string, std::string>>;

// `environment` in the order a Windows environment block needs: sorted by name without regard to case
// (ASCII letters compare as their capitals, as the system compares them; other characters by code
// point), equal names keeping their order. An entry that cannot be written into a block is an error
// naming it: an empty name, a name with '=' after its first character (names that start with '=' are
// the system's own entries for the current directory of each drive) or with NUL, a value with NUL.
Result<EnvironmentPairs> windows_environment_order(EnvironmentPairs environment);

}  // namespace vozizu::platform
