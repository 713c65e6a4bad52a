// Replays every reference session and compares the terminal's grid with the expected one.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "vozizu/replay/replay.h"

namespace vozizu::replay {
namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The text of each row of a dumped grid, top of the history first, for a readable failure.
std::vector<std::string> row_texts(const std::string& grid_json) {
  const nlohmann::json grid = nlohmann::json::parse(grid_json);
  std::vector<std::string> texts;
  for (const auto& row : grid["raw"]["inner"]) {
    std::string text;
    for (const auto& cell : row["inner"]) text += cell["c"].get<std::string>();
    texts.push_back(text.substr(0, text.find_last_not_of(' ') + 1));
  }
  std::reverse(texts.begin(), texts.end());
  return texts;
}

// Where two grids differ first: the row (counted from the top of the dump) and the JSON around it.
std::string first_difference(const std::string& actual, const std::string& expected) {
  const auto [a, e] = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
  const std::size_t at = static_cast<std::size_t>(a - actual.begin());
  const std::size_t from = at < 120 ? 0 : at - 120;
  std::string report = "first difference at byte " + std::to_string(at) + "\n  actual:   ..." +
                       actual.substr(from, 240) + "\n  expected: ..." + expected.substr(from, 240);
  const auto actual_rows = row_texts(actual);
  const auto expected_rows = row_texts(expected);
  for (std::size_t i = 0; i < std::max(actual_rows.size(), expected_rows.size()); ++i) {
    const std::string got = i < actual_rows.size() ? actual_rows[i] : "<missing>";
    const std::string want = i < expected_rows.size() ? expected_rows[i] : "<missing>";
    if (got != want) {
      report += "\n  first row whose text differs, " + std::to_string(i) + " from the top:\n    actual:   " + got +
                "\n    expected: " + want;
      break;
    }
  }
  return report;
}

TEST(RefTests, EverySessionReplaysToItsExpectedGrid) {
  std::vector<fs::path> sessions;
  for (const auto& entry : fs::directory_iterator(fs::path(VOZIZU_REF_DIR))) {
    if (fs::exists(entry.path() / "vozizu.recording")) sessions.push_back(entry.path());
  }
  std::sort(sessions.begin(), sessions.end());
  // Real programs: a shell, a pager, an editor and a process viewer at least.
  ASSERT_GE(sessions.size(), 4u) << "sessions found under " << VOZIZU_REF_DIR;

  for (const fs::path& session : sessions) {
    SCOPED_TRACE(session.filename().string());
    const nlohmann::json size = nlohmann::json::parse(read(session / "size.json"));
    const nlohmann::json config = nlohmann::json::parse(read(session / "config.json"));
    ReplayOptions options;
    options.columns = size.at("columns").get<std::size_t>();
    options.lines = size.at("screen_lines").get<std::size_t>();
    options.history = config.at("history_size").get<std::size_t>();

    const std::string recording = read(session / "vozizu.recording");
    ASSERT_FALSE(recording.empty());
    Replay replay(options);
    replay.run(std::span(reinterpret_cast<const std::uint8_t*>(recording.data()), recording.size()));

    const std::string actual = grid_json(replay.term());
    const std::string expected = read(session / "grid.json");
    EXPECT_TRUE(actual == expected) << first_difference(actual, expected);
  }
}

}  // namespace
}  // namespace vozizu::replay
