#pragma once
// Where an import of a configuration file points.

#include <filesystem>
#include <optional>
#include <string>

namespace vozizu::migrate {

// The import text as a path: a first component "~" stands for `home` (when one is known), and a
// path that is then relative is taken from the folder of `config_path`.
std::filesystem::path expand_tilde_path(const std::filesystem::path& config_path, const std::string& import_text,
                                        const std::optional<std::filesystem::path>& home);

}  // namespace vozizu::migrate
