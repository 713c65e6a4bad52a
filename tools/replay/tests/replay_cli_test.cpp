/*
 * Runs `run_cli` end to end. Each test writes a recording into its scratch folder and calls it
 * through `run`, which clears the captured streams first. It then checks the status, the printed
 * text and the files named on the command line. Where a file's exact text is too large to write
 * out, the test builds a `Replay` directly from the same options and compares against it. This
 * shows that reading the recording from a file and writing the outputs to files give the same
 * grid, replies and events as an in-memory replay.
 */
#include "vozizu/replay/replay_cli.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "vozizu/base/temp_folder.h"
#include "vozizu/base/test_rounds.h"
#include "vozizu/replay/replay.h"

namespace vozizu::replay {
namespace {

namespace fs = std::filesystem;

// A scratch directory of the test's own (unique per run, so builds testing side by side do not share
// it), removed afterwards.
class ReplayCli : public ::testing::Test {
 protected:
  // Joins a bare file name onto the scratch folder; the result is passed to `run_cli` as a file
  // argument.
  std::string path(std::string_view name) const { return (dir_ / name).string(); }

  void write(std::string_view name, std::string_view content) const {
    // Binary mode, so bytes such as "\r\n" and escape sequences reach the file exactly as written.
    std::ofstream file(dir_ / name, std::ios::binary);
    file << content;
  }

  // Reads the whole file as raw bytes, so replies and events can be compared byte for byte.
  static std::string read(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }

  // Clears both streams first, so each call's expectations see only that call's output. The views
  // point into `arguments`, which lives until `run_cli` returns.
  int run(std::vector<std::string> arguments) {
    out_.str({});
    err_.str({});
    const std::vector<std::string_view> views(arguments.begin(), arguments.end());
    return run_cli(views, out_, err_);
  }

  // `dir_` refers into `folder_`, so it must stay declared after `folder_`, which is then
  // initialised first.
  TempFolder folder_;
  const fs::path& dir_ = folder_.path();
  std::ostringstream out_;
  std::ostringstream err_;
};

TEST_F(ReplayCli, WritesEveryRequestedOutput) {
  // The recording holds a bell, a DECRQM query for mode ?25, a line break and bold "there" with
  // trailing blanks. The 6x3 screen prints as "hi", "there" trimmed, and one empty line. The reply
  // "\x1b[?25;1$y" is 9 bytes, hence "PtyWrite(9 bytes)" after "Bell".
  const std::string recording = "hi\a\x1b[?25$p\r\n\x1b[1mthere   ";
  write("rec", recording);
  const int status = run({"--size", "6x3", "--history", "7", "--grid", path("grid.json"), "--replies", path("replies"),
                          "--events", path("events"), "--text", path("rec")});
  ASSERT_EQ(status, 0) << err_.str();
  EXPECT_EQ(err_.str(), "");
  EXPECT_EQ(out_.str(), "hi\nthere\n\n");
  EXPECT_EQ(read(path("replies")), "\x1b[?25;1$y");
  EXPECT_EQ(read(path("events")), "Bell\nPtyWrite(9 bytes)\n");

  // The grid file is checked against a replay of the same size and history run in memory.
  ReplayOptions options;
  options.columns = 6;
  options.lines = 3;
  options.history = 7;
  Replay replay(options);
  replay.run(std::span(reinterpret_cast<const std::uint8_t*>(recording.data()), recording.size()));
  EXPECT_EQ(read(path("grid.json")), grid_json(replay.term()));
}

// The file is read piece by piece; the terminal must still see the slices of a replay of the whole
// recording at once, also where a slice would straddle two pieces.
TEST_F(ReplayCli, ALongRecordingReadInPiecesGivesTheOutcomeOfTheWholeRecording) {
  // Pieces are about 1 MiB: a quarter more keeps at least one piece boundary inside the recording.
  const std::size_t length = test_rounds(2'500'000, (1 << 20) + (1 << 18));
  // Each line changes colour, holds a three-byte UTF-8 character and an empty synchronized update.
  // Every third line asks for the cursor position (CSI 6n), so replies and events are not empty.
  std::string recording;
  for (int i = 0; recording.size() < length; ++i) {
    recording +=
        "\x1b[3" + std::to_string(i % 8) + "mline " + std::to_string(i) + " \xe2\x94\x80\x1b[?2026h\x1b[?2026l";
    recording += i % 3 == 0 ? "\x1b[6n\r\n" : "\r\n";
  }
  write("rec", recording);
  // A chunk of 7 does not divide the piece size, so slices straddle piece boundaries. 3000000 is
  // larger than the whole recording, so it is fed as one slice.
  for (const char* chunk : {"7", "4096", "65536", "3000000"}) {
    SCOPED_TRACE(chunk);
    ASSERT_EQ(run({"--size", "20x5", "--history", "50", "--chunk", chunk, "--grid", path("grid.json"), "--replies",
                   path("replies"), "--events", path("events"), path("rec")}),
              0)
        << err_.str();
    ReplayOptions options;
    options.columns = 20;
    options.lines = 5;
    options.history = 50;
    options.chunk = std::stoul(chunk);
    Replay replay(options);
    replay.run(std::span(reinterpret_cast<const std::uint8_t*>(recording.data()), recording.size()));
    EXPECT_EQ(read(path("grid.json")), grid_json(replay.term()));
    EXPECT_EQ(read(path("replies")), replay.replies());
    // The events file holds one line per event, each ended by '\n'.
    std::string events;
    for (const std::string& event : replay.events()) events += event + "\n";
    EXPECT_EQ(read(path("events")), events);
  }
}

// With only a recording, nothing is printed and the folder still holds just "rec".
TEST_F(ReplayCli, WritesNothingUnasked) {
  write("rec", "text");
  EXPECT_EQ(run({path("rec")}), 0);
  EXPECT_EQ(out_.str(), "");
  EXPECT_EQ(err_.str(), "");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// An empty recording still prints every line of the 3x2 screen, here two empty lines.
TEST_F(ReplayCli, AnEmptyRecordingGivesABlankScreen) {
  write("rec", "");
  EXPECT_EQ(run({"--size", "3x2", "--text", path("rec")}), 0);
  EXPECT_EQ(out_.str(), "\n\n");
}

TEST_F(ReplayCli, HelpPrintsTheUsage) {
  EXPECT_EQ(run({"--help"}), 0);
  EXPECT_EQ(out_.str(), std::string(usage()) + "\n");
}

// Every failure gives status 2, nothing on stdout and a stderr starting with the message. For read
// and write failures only the part before the system's reason is fixed. Both reading a directory
// and writing over one must fail.
TEST_F(ReplayCli, FailuresAreOneLineAndStatusTwo) {
  write("rec", "text");
  fs::create_directories(dir_ / "a_directory");
  struct Case {
    std::vector<std::string> arguments;
    std::string message_start;
  };
  const std::vector<Case> cases = {
      {{}, "vozizu-replay: no recording given"},
      {{"--size", "80y24", path("rec")}, "vozizu-replay: invalid value '80y24' for --size"},
      {{"--frobnicate", path("rec")}, "vozizu-replay: unknown option '--frobnicate'"},
      {{path("missing")}, "vozizu-replay: cannot read '" + path("missing") + "': "},
      {{path("a_directory")}, "vozizu-replay: cannot read '" + path("a_directory") + "': "},
      {{"--history", "0", "--grid", path("no/such/dir/grid.json"), path("rec")},
       "vozizu-replay: cannot write '" + path("no/such/dir/grid.json") + "': "},
      {{"--events", path("a_directory"), path("rec")}, "vozizu-replay: cannot write '" + path("a_directory") + "': "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message_start);
    EXPECT_EQ(run(c.arguments), 2);
    const std::string err = err_.str();
    EXPECT_TRUE(err.starts_with(c.message_start)) << err;
    // One '\n' that also ends the text means the message is exactly one line.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_TRUE(err.ends_with("\n")) << err;
    EXPECT_EQ(out_.str(), "");
  }
}

}  // namespace
}  // namespace vozizu::replay
