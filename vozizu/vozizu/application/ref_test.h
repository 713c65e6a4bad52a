#pragma once
// The reference-test dump of a window (`--ref-test`): when the last window closes, the final state of
// its terminal goes to three one-line JSON files in the current folder, beside the recording the PTY
// thread wrote: "./grid.json" (the active grid, normalised), "./size.json" (columns and screen
// lines) and "./config.json" (the history size).

#include <cstddef>
#include <filesystem>

#include "vozizu/terminal/grid/grid.h"

namespace vozizu::application {

inline constexpr std::string_view kRefTestLogTarget = "vozizu::ref_test";

// Writes the three files into `folder`. A file that cannot be written is logged at ERROR and the rest
// are still tried: the program ends normally whatever happens here.
void write_ref_test_files(terminal::Grid grid, std::size_t columns, std::size_t screen_lines,
                          const std::filesystem::path& folder = ".");

}  // namespace vozizu::application
