#pragma once
// Folders the system keeps for the user.

#include <filesystem>
#include <optional>

namespace vozizu::platform {

// Where the user's programs keep their settings: the roaming application-data folder on Windows, the
// XDG configuration folder ($XDG_CONFIG_HOME when absolute, else ~/.config) on Linux. Nothing when
// the system cannot tell.
std::optional<std::filesystem::path> user_config_folder();

}  // namespace vozizu::platform
