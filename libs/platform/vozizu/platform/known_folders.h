#pragma once
// Folders the system keeps for the user.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vozizu::platform {

// Where the user's programs keep their settings: the roaming application-data folder on Windows, the
// XDG configuration folder ($XDG_CONFIG_HOME when absolute, else ~/.config) on Linux. Nothing when
// the system cannot tell.
std::optional<std::filesystem::path> user_config_folder();

// How help texts name the file `relative` (folders separated by '/') below that folder:
// "%APPDATA%\vozizu\vozizu.toml" on Windows, "$XDG_CONFIG_HOME/vozizu/vozizu.toml or
// ~/.config/vozizu/vozizu.toml" on Linux.
std::string user_config_path_help(std::string_view relative);

}  // namespace vozizu::platform
