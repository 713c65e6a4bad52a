// vozizu-replay: feeds a recording of a program's output into a terminal and writes what came of it
// (see replay_options.h for the command line and replay.h for what is written).

#include <iostream>
#include <string_view>
#include <vector>

#include "vozizu/replay/replay_cli.h"

int main(int argc, char** argv) {
  std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  return vozizu::replay::run_cli(arguments, std::cout, std::cerr);
}
