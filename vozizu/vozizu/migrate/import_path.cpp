#include "vozizu/migrate/import_path.h"

#include "vozizu/platform/file_system.h"

namespace vozizu::migrate {

std::filesystem::path expand_tilde_path(const std::filesystem::path& config_path, const std::string& import_text,
                                        const std::optional<std::filesystem::path>& home) {
  std::filesystem::path path = platform::path_from_text(import_text);
  if (home && path.begin() != path.end() && *path.begin() == "~") {
    std::filesystem::path expanded = *home;
    for (auto part = std::next(path.begin()); part != path.end(); ++part) expanded /= *part;
    path = std::move(expanded);
  }
  if (!platform::is_absolute_path(path)) path = config_path.parent_path() / path;
  return path;
}

}  // namespace vozizu::migrate
