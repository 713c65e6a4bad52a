#pragma once
// Reading one configuration file into a value tree.
//
// The whole file is read and must be UTF-8; a leading byte-order mark is dropped. A file whose
// extension is exactly "yml" or "yaml" (case matters) and whose text is not blank is read as YAML of
// the older layout: a deprecation warning is logged and the YAML is converted (config/files/yaml.h).
// Every other file, a blank YAML file included, is parsed as TOML.
//
// Only a regular file (links followed) of at most `kMaxFileSize` bytes is read: a device, a pipe or a
// console could block the program or feed it without end. Anything else is an `Io` error naming the
// reason ("not a regular file", "larger than 4194304 bytes").

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>

#include "vozizu/config/core/value.h"
#include "vozizu/config/files/config_error.h"

namespace vozizu::config {

// Far above any real configuration file.
inline constexpr std::uint64_t kMaxFileSize = 4 * 1024 * 1024;

// `report_pruned`: write a line to standard error for every YAML mapping entry dropped as null.
ConfigResult<Table> read_config(const std::filesystem::path& path, bool report_pruned);
// The same with the pruned-entry lines going to `pruned_report` (none when null).
ConfigResult<Table> read_config(const std::filesystem::path& path, std::ostream* pruned_report);

// The two steps of `read_config`, for callers that count what they read before it is parsed: the
// file's bytes (the `Io` errors above), then those bytes read as the file at `path` (its extension
// chooses TOML or YAML; its name is in the YAML warning).
ConfigResult<std::string> read_config_bytes(const std::filesystem::path& path);
ConfigResult<Table> parse_config(const std::filesystem::path& path, std::string_view bytes,
                                 std::ostream* pruned_report);

}  // namespace vozizu::config
