#pragma once
// A child process that runs inside its own pseudo terminal.
//
// Windows: a pseudoconsole ("conpty.dll" when it provides CreatePseudoConsole, ResizePseudoConsole and
// ClosePseudoConsole, else the system's), fed through two anonymous pipes; the child is started with
// CreateProcessW and the pseudoconsole attribute, with no standard handles of ours.
// Linux stand-in: forkpty; the child runs `argv` (looked up in PATH) on the pty's slave side.
//
// The console hands its two blocking byte streams to the pipe threads (`take_output`, `take_input`):
// the child's output and its input. After `close` both streams end: a read that is blocked, or
// starts later, reports the end of data, and a write reports that the sink has ended. The child
// process itself is shared with the exit watch.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vozizu/base/result.h"
#include "vozizu/iopoll/blocking_io.h"

namespace vozizu::platform {

struct ConsoleSize {
  std::uint16_t columns;
  std::uint16_t lines;
};

struct ConsoleLaunch {
  std::string command_line;       // Windows: the whole command line; its first word names the program
  std::vector<std::string> argv;  // Linux stand-in: the program and its arguments; empty: the user's shell
  std::optional<std::string> working_directory;  // none: this process's current directory
  // The child's whole environment; none: it inherits this process's environment.
  std::optional<std::vector<std::pair<std::string, std::string>>> environment;
  ConsoleSize size{80, 24};
};

// Where the pseudo terminal comes from.
enum class ConsoleBackend {
  ConptyDll,  // the functions of a "conpty.dll"
  SystemApi,  // the pseudoconsole functions of the operating system
  PosixPty,   // the Linux stand-in's forkpty
};

// The child process; shared by the console and the exit watch, released when both are done.
class ChildProcess;

class Console {
 public:
  // Creates the console and starts the child in it. The error carries the system's description.
  static Result<std::unique_ptr<Console>> spawn(const ConsoleLaunch& launch);

  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // The child's output and input; each can be taken once (nullptr afterwards).
  std::unique_ptr<iopoll::BlockingSource> take_output();
  std::unique_ptr<iopoll::BlockingSink> take_input();

  const std::shared_ptr<ChildProcess>& child() const;

  ConsoleBackend backend() const;

  Result<void> resize(ConsoleSize size);

  // The child has exited: lets the console write its last output and then end its output stream,
  // without waiting here, so that a reader of the output learns the end from the stream itself.
  // Windows: closes the pseudoconsole on a thread of its own (the console host flushes, exits and
  // closes its end of the output pipe; closing waits while that pipe is full, so the output must
  // keep being read). Linux stand-in: nothing to do, the pty's output ends once every process has
  // closed the terminal. Resizing fails afterwards. Idempotent.
  void finish_output();

  // Closes the console (idempotent; also done by the destructor). On Windows this may wait until the
  // console host has written its last output, so the output must keep being read meanwhile.
  void close();

  struct Impl;
  explicit Console(std::unique_ptr<Impl> impl);

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace vozizu::platform
