#pragma once
// Reading one configuration file into a value tree.
//
// The whole file is read and must be UTF-8; a leading byte-order mark is dropped. A file whose
// extension is exactly "yml" or "yaml" (case matters) and whose text is not blank is read as YAML of
// the older layout: a deprecation warning is logged and the YAML is converted (config/yaml.h). Every
// other file, a blank YAML file included, is parsed as TOML.

#include <filesystem>
#include <ostream>

#include "vozizu/config/config_error.h"
#include "vozizu/config/value.h"

namespace vozizu::config {

// `report_pruned`: write a line to standard error for every YAML mapping entry dropped as null.
ConfigResult<Table> read_config(const std::filesystem::path& path, bool report_pruned);
// The same with the pruned-entry lines going to `pruned_report` (none when null).
ConfigResult<Table> read_config(const std::filesystem::path& path, std::ostream* pruned_report);

}  // namespace vozizu::config
