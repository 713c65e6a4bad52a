#pragma once
// The command line of vozizu-replay:
//
//   vozizu-replay [--size COLSxLINES] [--history N] [--cell WxH] [--chunk N]
//                 [--grid FILE] [--replies FILE] [--events FILE] [--text] RECORDING
//
// Options may come in any order, before or after the recording; a repeated option takes its last
// value. --size and --cell take numbers up to 65535, --history up to 100000 (the configuration's
// limit). Anything malformed is an error with a one-line message (the caller adds the program name).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "vozizu/base/result.h"

namespace vozizu::replay {

struct ReplayOptions {
  std::size_t columns = 80;
  std::size_t lines = 24;
  std::size_t history = 10000;
  // The cell size in pixels the window-size replies are formatted with.
  std::uint16_t cell_width = 8;
  std::uint16_t cell_height = 16;
  // The recording is fed to the terminal in slices of this many bytes.
  std::size_t chunk = 65536;
  std::optional<std::string> grid_file;
  std::optional<std::string> replies_file;
  std::optional<std::string> events_file;
  bool print_text = false;
  std::string recording;
};

// "usage: vozizu-replay [--size COLSxLINES] ... RECORDING"
std::string_view usage();

// Reads the arguments that follow the program name.
Result<ReplayOptions> parse_arguments(std::span<const std::string_view> arguments);

}  // namespace vozizu::replay
