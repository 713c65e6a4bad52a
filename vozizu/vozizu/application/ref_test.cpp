#include "vozizu/application/ref_test.h"

#include <cstdio>
#include <string>

#include <fmt/format.h>

#include "vozizu/base/log.h"
#include "vozizu/platform/file_system.h"
#include "vozizu/terminal/dump/json.h"

namespace vozizu::application {
namespace {

void write_text(const std::filesystem::path& path, const std::string& text) {
  std::FILE* file = platform::create_file_for_writing(path);
  bool written = file != nullptr && std::fwrite(text.data(), 1, text.size(), file) == text.size();
  if (file != nullptr && std::fclose(file) != 0) written = false;
  if (!written) log::error(kRefTestLogTarget, "write {}", platform::path_text(path.filename()));
}

}  // namespace

void write_ref_test_files(terminal::Grid grid, std::size_t columns, std::size_t screen_lines,
                          const std::filesystem::path& folder) {
  const terminal::Grid normalized = terminal::dump::normalized_for_dump(grid);
  const std::size_t total = normalized.total_lines();
  const std::size_t history_size = total > normalized.screen_lines() ? total - normalized.screen_lines() : 0;
  write_text(folder / "grid.json", terminal::dump::to_json(normalized));
  write_text(folder / "size.json", terminal::dump::to_json(terminal::TermSize{columns, screen_lines}));
  write_text(folder / "config.json", fmt::format("{{\"history_size\":{}}}", history_size));
}

}  // namespace vozizu::application
