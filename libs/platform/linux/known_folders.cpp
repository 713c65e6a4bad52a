/*
 * Finds the folder for per-user configuration, preferring an absolute XDG_CONFIG_HOME over
 * ~/.config, and describes that same choice in help text.
 */
#include "vozizu/platform/known_folders.h"

#include "vozizu/platform/environment.h"

namespace vozizu::platform {

std::optional<std::filesystem::path> user_config_folder() {
  // A relative XDG_CONFIG_HOME is ignored, so ~/.config is used instead.
  if (auto xdg = get_env("XDG_CONFIG_HOME"); xdg && xdg->value.starts_with('/')) {
    return std::filesystem::path(xdg->value);
  }
  if (auto home = home_dir(); home && !home->empty()) {
    return std::filesystem::path(*home) / ".config";
  }
  return std::nullopt;
}

std::string user_config_path_help(std::string_view relative) {
  return "$XDG_CONFIG_HOME/" + std::string(relative) + " or ~/.config/" + std::string(relative);
}

}  // namespace vozizu::platform
