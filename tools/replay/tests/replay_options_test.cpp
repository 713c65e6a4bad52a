/*
 * Checks `parse_arguments` on its own: the defaults, options given in any order around the one
 * recording, the last of repeated values winning, and the exact message for each kind of malformed
 * argument. Results are read through `ok()`, `->` and `error().message`. The ranges they imply
 * are: --size from 1 to 65535 per side, --cell from 0 to 65535, --history from 0 to 100000, and
 * --chunk at least 1.
 */
#include "vozizu/replay/replay_options.h"

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace vozizu::replay {
namespace {

// Takes the argument list by value, so each test can pass a brace list of literals.
Result<ReplayOptions> parse(std::vector<std::string_view> arguments) { return parse_arguments(arguments); }

// Defaults: 80x24, 10000 history lines, 8x16 pixel cells, 65536-byte slices, no output files and
// no text printing.
TEST(ReplayOptions, DefaultsWithOnlyTheRecording) {
  const auto options = parse({"session.rec"});
  ASSERT_TRUE(options.ok()) << options.error().message;
  EXPECT_EQ(options->recording, "session.rec");
  EXPECT_EQ(options->columns, 80u);
  EXPECT_EQ(options->lines, 24u);
  EXPECT_EQ(options->history, 10000u);
  EXPECT_EQ(options->cell_width, 8);
  EXPECT_EQ(options->cell_height, 16);
  EXPECT_EQ(options->chunk, 65536u);
  EXPECT_FALSE(options->grid_file);
  EXPECT_FALSE(options->replies_file);
  EXPECT_FALSE(options->events_file);
  EXPECT_FALSE(options->print_text);
}

TEST(ReplayOptions, EveryOptionInAnyOrder) {
  // The recording "rec" sits among the options. `--cell 0x65535` uses both ends of its range,
  // which, unlike --size, starts at 0.
  const auto options = parse({"--text", "--size", "132x50", "--grid", "g.json", "rec", "--history", "0", "--cell",
                              "0x65535", "--chunk", "1", "--replies", "r.bin", "--events", "e.txt"});
  ASSERT_TRUE(options.ok()) << options.error().message;
  EXPECT_EQ(options->recording, "rec");
  EXPECT_EQ(options->columns, 132u);
  EXPECT_EQ(options->lines, 50u);
  EXPECT_EQ(options->history, 0u);
  EXPECT_EQ(options->cell_width, 0);
  EXPECT_EQ(options->cell_height, 65535);
  EXPECT_EQ(options->chunk, 1u);
  EXPECT_EQ(options->grid_file, "g.json");
  EXPECT_EQ(options->replies_file, "r.bin");
  EXPECT_EQ(options->events_file, "e.txt");
  EXPECT_TRUE(options->print_text);
}

TEST(ReplayOptions, ARepeatedOptionTakesItsLastValue) {
  // 100000 is the largest accepted history; the second --size replaces the first whole.
  const auto options = parse({"--size", "10x5", "--size", "20x6", "--history", "100000", "rec"});
  ASSERT_TRUE(options.ok());
  EXPECT_EQ(options->columns, 20u);
  EXPECT_EQ(options->lines, 6u);
  EXPECT_EQ(options->history, 100000u);
}

TEST(ReplayOptions, MalformedArgumentsAreErrors) {
  struct Case {
    std::vector<std::string_view> arguments;
    std::string message;
  };
  // A lone "--text" still lacks a recording, since flags take no value. A second bare word is
  // rejected rather than replacing the first. "-x" after the recording is still read as an option.
  // Sizes must be plain digits, with no sign, space or missing side. A history too large for any
  // integer gets the same range message as 100001. --chunk takes no unit suffix, and an empty file
  // name is rejected.
  const std::vector<Case> cases = {
      {{}, "no recording given"},
      {{"--text"}, "no recording given"},
      {{"a", "b"}, "unexpected argument 'b'"},
      {{"--bogus", "rec"}, "unknown option '--bogus'"},
      {{"rec", "-x"}, "unknown option '-x'"},
      {{"rec", "--size"}, "missing value for --size"},
      {{"rec", "--grid"}, "missing value for --grid"},
      {{"--size", "80", "rec"}, "invalid value '80' for --size (expected COLSxLINES, each 1 to 65535)"},
      {{"--size", "0x24", "rec"}, "invalid value '0x24' for --size (expected COLSxLINES, each 1 to 65535)"},
      {{"--size", "80x", "rec"}, "invalid value '80x' for --size (expected COLSxLINES, each 1 to 65535)"},
      {{"--size", "80x65536", "rec"}, "invalid value '80x65536' for --size (expected COLSxLINES, each 1 to 65535)"},
      {{"--size", "+80x24", "rec"}, "invalid value '+80x24' for --size (expected COLSxLINES, each 1 to 65535)"},
      {{"--size", "80 x24", "rec"}, "invalid value '80 x24' for --size (expected COLSxLINES, each 1 to 65535)"},
      {{"--cell", "8x-1", "rec"}, "invalid value '8x-1' for --cell (expected WxH in pixels, each 0 to 65535)"},
      {{"--history", "-1", "rec"}, "invalid value '-1' for --history (expected 0 to 100000 lines)"},
      {{"--history", "100001", "rec"}, "invalid value '100001' for --history (expected 0 to 100000 lines)"},
      {{"--history", "99999999999999999999999", "rec"},
       "invalid value '99999999999999999999999' for --history (expected 0 to 100000 lines)"},
      {{"--chunk", "0", "rec"}, "invalid value '0' for --chunk (expected a number of bytes, at least 1)"},
      {{"--chunk", "4k", "rec"}, "invalid value '4k' for --chunk (expected a number of bytes, at least 1)"},
      {{"--events", "", "rec"}, "invalid value '' for --events (expected a file name)"},
  };
  // The joined arguments name the failing case in the test output.
  for (const Case& c : cases) {
    std::string joined;
    for (const auto argument : c.arguments) joined += std::string(argument) + ' ';
    SCOPED_TRACE(joined);
    const auto options = parse(c.arguments);
    ASSERT_FALSE(options.ok());
    EXPECT_EQ(options.error().message, c.message);
  }
}

}  // namespace
}  // namespace vozizu::replay
