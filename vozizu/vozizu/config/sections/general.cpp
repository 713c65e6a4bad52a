/*
 * Reads the `general` section and works out the default working directory from USERPROFILE.
 */
#include "vozizu/config/sections/general.h"

#include "vozizu/config/core/readers.h"
#include "vozizu/platform/environment.h"

namespace vozizu::config {

std::optional<std::filesystem::path> default_working_directory() {
  std::optional<platform::EnvValue> profile = platform::get_env("USERPROFILE");
  // An unset variable gives no directory, rather than an empty path.
  if (!profile) {
    return std::nullopt;
  }
  // The variable's bytes are read as UTF-8 through `std::u8string`, so non-ASCII directory names
  // keep their characters in the path.
  return std::filesystem::path(std::u8string(profile->value.begin(), profile->value.end()));
}

const Schema<GeneralConfig>& GeneralConfig::schema() {
  static const Schema<GeneralConfig> kSchema{
      value_field("import", &GeneralConfig::import, read_string_list),
      optional_field("working_directory", &GeneralConfig::working_directory, read_path),
      value_field("live_config_reload", &GeneralConfig::live_config_reload, read_bool),
      value_field("ipc_socket", &GeneralConfig::ipc_socket, read_bool),
  };
  return kSchema;
}

}  // namespace vozizu::config
