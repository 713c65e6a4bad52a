/*
 * Gets the user's roaming application-data folder from the shell, or nothing when the call fails
 * or gives an empty path. Also builds a help text that writes a relative path under %APPDATA%.
 */
#include "vozizu/platform/known_folders.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>

namespace vozizu::platform {

std::optional<std::filesystem::path> user_config_folder() {
  PWSTR folder = nullptr;
  const HRESULT result = ::SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &folder);
  std::optional<std::filesystem::path> path;
  if (SUCCEEDED(result) && folder != nullptr && folder[0] != L'\0') path = std::filesystem::path(folder);
  ::CoTaskMemFree(folder);  // also when the call failed: it may still have allocated
  return path;
}

std::string user_config_path_help(std::string_view relative) {
  std::string path = "%APPDATA%\\" + std::string(relative);
  // Example: "app/config.toml" becomes "%APPDATA%\app\config.toml".
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

}  // namespace vozizu::platform
