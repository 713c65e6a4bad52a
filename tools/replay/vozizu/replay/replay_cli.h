#pragma once
// vozizu-replay as a function of its arguments and output streams, so the whole program can be tested
// in-process: reads the recording, replays it and writes the requested outputs.
//
// Exit status 0 on success; 2 with a one-line message on `err` for bad arguments, an unreadable
// recording or an output file that cannot be written.

#include <ostream>
#include <span>
#include <string_view>

namespace vozizu::replay {

inline constexpr int kExitFailure = 2;

int run_cli(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err);

}  // namespace vozizu::replay
