#pragma once
// What a window's child runs with.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vozizu::tty {

// A program and its arguments.
struct Program {
  std::string program;
  std::vector<std::string> args;
};

struct PtyOptions {
  // None: "powershell" without arguments (the Linux stand-in: the user's shell).
  std::optional<Program> shell;
  // None: this process's current directory.
  std::optional<std::string> working_directory;
  // Variables for the child on top of this process's environment; empty: it inherits that unchanged.
  std::map<std::string, std::string> env;
  // Read by the PTY event loop: parse the remaining output once after the child has exited.
  bool drain_on_exit = false;
  // Quote and escape the arguments on the command line.
  bool quote_arguments = false;
};

}  // namespace vozizu::tty
