/*
 * Resolves an import entry of a configuration file to a path and decides how the entry reads after
 * conversion. expand_tilde_path replaces a leading "~" with the home folder and anchors relative
 * paths at the importing file's folder. converted_import_text swaps ".yml" for ".toml" only when
 * the conversion produced the TOML file beside the imported name, and otherwise returns the text
 * as written.
 */
#include "vozizu/migrate/import_path.h"

#include <string_view>

#include "vozizu/platform/file_system.h"

namespace vozizu::migrate {

std::filesystem::path expand_tilde_path(const std::filesystem::path& config_path, const std::string& import_text,
                                        const std::optional<std::filesystem::path>& home) {
  std::filesystem::path path = platform::path_from_text(import_text);
  // Only a whole first component "~" counts. With home "/h", "~/a.yml" becomes "/h/a.yml".
  // "~x/a.yml", or "~" with no home, stays relative and is joined to the config file's folder.
  if (home && path.begin() != path.end() && *path.begin() == "~") {
    std::filesystem::path expanded = *home;
    for (auto part = std::next(path.begin()); part != path.end(); ++part) expanded /= *part;
    path = std::move(expanded);
  }
  if (!platform::is_absolute_path(path)) path = config_path.parent_path() / path;
  return path;
}

std::string converted_import_text(const std::string& import_text, const std::filesystem::path& import_path,
                                  const std::optional<std::filesystem::path>& new_path) {
  constexpr std::string_view kYaml = ".yml";
  const std::string path_text = platform::path_text(import_path);
  // Both the written text and the resolved path must end in ".yml". Otherwise, or when there is no
  // new path, the text comes back unchanged.
  if (!new_path || !import_text.ends_with(kYaml) || !path_text.ends_with(kYaml)) return import_text;
  // The TOML file a conversion of this very name makes.
  const std::filesystem::path beside =
      platform::path_from_text(path_text.substr(0, path_text.size() - kYaml.size()) + ".toml");
  // The paths are compared after lexical normalization, so "a/./b.toml" matches "a/b.toml". A file
  // reached under another name, such as a link, does not match and keeps its text.
  if (beside.lexically_normal() != new_path->lexically_normal()) return import_text;
  // For example, "~/conf/x.yml" becomes "~/conf/x.toml". Tilde and relative parts stay as the user
  // wrote them.
  return import_text.substr(0, import_text.size() - kYaml.size()) + ".toml";
}

}  // namespace vozizu::migrate
