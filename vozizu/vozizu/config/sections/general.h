#pragma once
// The `general` section: imports, the working directory of new shells, the live-reload switch.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "vozizu/config/core/record.h"

namespace vozizu::config {

// The directory named by the environment variable USERPROFILE when it is set; looked up again each
// time a `GeneralConfig` is built, so every read of the configuration sees the current environment.
std::optional<std::filesystem::path> default_working_directory();

struct GeneralConfig {
  // Stored only: imports are resolved from the raw tables of the files.
  std::vector<std::string> import;
  std::optional<std::filesystem::path> working_directory = default_working_directory();
  bool live_config_reload = true;
  // Kept, nothing consults it.
  bool ipc_socket = true;

  static const Schema<GeneralConfig>& schema();
  Result<void> replace(const Value& value) { return replace_record(*this, value); }
  friend bool operator==(const GeneralConfig&, const GeneralConfig&) = default;
};

}  // namespace vozizu::config
