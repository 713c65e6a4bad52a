#pragma once
// Where an import of a configuration file points, and how a converted file's import list names it.

#include <filesystem>
#include <optional>
#include <string>

namespace vozizu::migrate {

// The import text as a path: a first component "~" stands for `home` (when one is known), and a
// path that is then relative is taken from the folder of `config_path`.
std::filesystem::path expand_tilde_path(const std::filesystem::path& config_path, const std::string& import_text,
                                        const std::optional<std::filesystem::path>& home);

// The entry of a converted file's import list for the import written `import_text`, which named the
// file `import_path` and became `new_path` (nothing when it stayed itself). Imports resolve from the
// importing file, so the entry is the text as written: relative, under "~/" or absolute as the user
// wrote it, with its extension "yml" changed to "toml" when the import became the TOML file beside
// that name. An import converted earlier under another name of the same file (a link) keeps its
// text, and so keeps naming the YAML file, which still loads.
std::string converted_import_text(const std::string& import_text, const std::filesystem::path& import_path,
                                  const std::optional<std::filesystem::path>& new_path);

}  // namespace vozizu::migrate
