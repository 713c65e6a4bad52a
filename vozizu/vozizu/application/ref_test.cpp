#include "vozizu/application/ref_test.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "vozizu/base/log.h"
#include "vozizu/platform/file_system.h"
#include "vozizu/terminal/dump/json.h"

namespace vozizu::application {
namespace {

// Writes the file from the pieces `write_content` hands to its writer (which says whether the file
// still takes them); a failure is logged.
template <typename WriteContent>
void write_file(const std::filesystem::path& path, WriteContent write_content) {
  std::FILE* file = platform::create_file_for_writing(path);
  bool written = file != nullptr;
  if (written) {
    write_content([file, &written](std::string_view piece) {
      written = written && std::fwrite(piece.data(), 1, piece.size(), file) == piece.size();
      return written;
    });
  }
  if (file != nullptr && std::fclose(file) != 0) written = false;
  if (!written) log::error(kRefTestLogTarget, "write {}", platform::path_text(path.filename()));
}

void write_text(const std::filesystem::path& path, const std::string& text) {
  write_file(path, [&text](const auto& write) { write(text); });
}

}  // namespace

void write_ref_test_files(terminal::Grid grid, std::size_t columns, std::size_t screen_lines,
                          const std::filesystem::path& folder) {
  // The normalised grid holds the screen lines plus the whole history limit (or more rows, when the
  // grid already holds more).
  const std::size_t total = std::max(grid.total_lines(), grid.screen_lines() + grid.max_scroll_limit());
  const std::size_t history_size = total > grid.screen_lines() ? total - grid.screen_lines() : 0;
  // A long history's document goes to the file a piece at a time, never whole in memory.
  write_file(folder / "grid.json", [&grid](const auto& write) { terminal::dump::write_dump_json(grid, write); });
  write_text(folder / "size.json", terminal::dump::to_json(terminal::TermSize{columns, screen_lines}));
  write_text(folder / "config.json", fmt::format("{{\"history_size\":{}}}", history_size));
}

}  // namespace vozizu::application
