// The reference-test dump of a window's terminal: the three files, their exact forms, the grid
// normalised to the whole history limit, and a folder that cannot be written.

#include "vozizu/application/ref_test.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "vozizu/base/log_capture.h"
#include "vozizu/base/temp_folder.h"
#include "vozizu/terminal/dump/json.h"

namespace vozizu::application {
namespace {

// Reads the whole file as raw bytes, so the checks below compare exact content, including the
// absence of a trailing newline.
std::string read(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Scrolls the full screen range up one line `scrolled` times, which moves lines into the grid's
// history up to `limit`.
terminal::Grid grid_with_history(std::size_t lines, std::size_t columns, std::size_t limit, std::size_t scrolled) {
  terminal::Grid grid(lines, columns, limit);
  for (std::size_t i = 0; i < scrolled; ++i)
    grid.scroll_up(terminal::LineRange{terminal::Line(0), terminal::Line(static_cast<std::int32_t>(lines))}, 1);
  return grid;
}

TEST(RefTestDump, WritesGridSizeAndHistorySize) {
  struct Case {
    std::size_t limit;
    std::size_t scrolled;
    const char* config;
  };
  // A grid that never scrolled still dumps its whole history limit; a limit of 0 dumps the screen.
  for (const Case& c : {Case{5, 0, R"({"history_size":5})"}, Case{5, 2, R"({"history_size":5})"},
                        Case{0, 3, R"({"history_size":0})"}}) {
    SCOPED_TRACE(c.config);
    TempFolder folder;
    const terminal::Grid grid = grid_with_history(3, 4, c.limit, c.scrolled);
    // The column and line counts are passed apart from the grid and are what size.json reports.
    write_ref_test_files(grid, 4, 3, folder.path());

    EXPECT_EQ(read(folder.path() / "config.json"), c.config);
    EXPECT_EQ(read(folder.path() / "size.json"), R"({"columns":4,"screen_lines":3})");
    const std::string dumped = read(folder.path() / "grid.json");
    EXPECT_EQ(dumped, terminal::dump::to_json(terminal::dump::normalized_for_dump(grid)));
    // On failure, only the first 200 characters of the dump are printed.
    EXPECT_NE(dumped.find("\"len\":" + std::to_string(3 + c.limit)), std::string::npos) << dumped.substr(0, 200);
  }
}

TEST(RefTestDump, ReplacesEarlierFiles) {
  TempFolder folder;
  // A 100,000-byte file is left in place; equality with the much shorter dump shows that the old
  // file was truncated, not partly overwritten.
  folder.write("grid.json", std::string(100'000, '#'));
  const terminal::Grid grid(1, 2, 0);
  write_ref_test_files(grid, 2, 1, folder.path());
  EXPECT_EQ(read(folder.path() / "grid.json"), terminal::dump::to_json(terminal::dump::normalized_for_dump(grid)));
}

TEST(RefTestDump, AFolderThatCannotBeWrittenIsLoggedAndNothingElseHappens) {
  TempFolder folder;
  log::ScopedCapture capture(log::Level::Error);
  // The two missing folder levels are not created, so each of the three writes fails.
  write_ref_test_files(terminal::Grid(1, 2, 0), 2, 1, folder.path() / "missing" / "folder");
  const auto errors = capture.sink().records_at(log::Level::Error);
  // Exactly one error is logged per file, in the order grid, size, config: each failed write is
  // logged and the next write is still tried.
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[0].text, "write grid.json");
  EXPECT_EQ(errors[1].text, "write size.json");
  EXPECT_EQ(errors[2].text, "write config.json");
}

}  // namespace
}  // namespace vozizu::application
