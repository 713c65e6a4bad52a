#pragma once
// The environment a window's child gets when variables are configured for it.

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vozizu::tty {

using EnvironmentList = std::vector<std::pair<std::string, std::string>>;

// None when `configured` is empty: the child inherits this process's environment unchanged.
// Otherwise the configured pairs in the map's order, then the `inherited` ones in their order; names
// compare without regard to ASCII case, and the first pair of a name wins. A configured duplicate is
// left out with a warning that names the variable (never its value, which may be a secret); an
// inherited one silently.
std::optional<EnvironmentList> build_child_environment(const std::map<std::string, std::string>& configured,
                                                       const EnvironmentList& inherited);

}  // namespace vozizu::tty
