#pragma once
// One window's pseudoconsole: the child process running in it, the two pipe threads that move its
// bytes, and the monitor that reports the child's exit. Built on the UI thread, then owned and used
// by the window's PTY event loop, which registers the reader, the writer and the exit monitor with
// its poller.
//
// Windows: a pseudoconsole (see libs/platform/win32/console.cpp); Linux stand-in: forkpty. Both come
// from platform::Console; everything here is shared.
//
// Closing (the destructor), in this order: close the PTY side of the output pipe, so the reader
// thread discards whatever the console still writes; close the console (on Windows this may wait
// until that output has been read, which the reader thread now does; afterwards both console
// streams end, which also ends a pipe thread blocked in a read or write); close the PTY side of the
// input pipe (the writer thread ends); then drop the exit monitor. The child is not ended here.

#include <memory>
#include <string_view>

#include "vozizu/base/result.h"
#include "vozizu/platform/console.h"
#include "vozizu/tty/blocking.h"
#include "vozizu/tty/child_exit.h"
#include "vozizu/tty/pty.h"
#include "vozizu/tty/pty_message.h"
#include "vozizu/tty/pty_options.h"

namespace vozizu::tty {

inline constexpr std::string_view kConptyLogTarget = "vozizu_terminal::tty::windows::conpty";

// Capacity of each in-process pipe between a pipe thread and the PTY thread.
inline constexpr std::size_t kConsolePipeCapacity = 1 << 20;

class PseudoConsole final : public Pty {
 public:
  // Starts the child in a new pseudoconsole of `size`. The error is the system's.
  static Result<std::unique_ptr<PseudoConsole>> create(const PtyOptions& options, PtyWindowSize size);

  ~PseudoConsole() override;
  PseudoConsole(const PseudoConsole&) = delete;
  PseudoConsole& operator=(const PseudoConsole&) = delete;

  PipedReader& reader() override { return reader_; }
  PipedWriter& writer() override { return writer_; }
  ChildExitMonitor& exit_monitor() override { return *exit_monitor_; }

  // Resizes at once. A failure (Wine does not implement resizing) is logged once per console and is
  // otherwise ignored: the terminal keeps working at its new size.
  void resize(PtyWindowSize size) override;

  // Windows: closes the pseudoconsole in the background (the console host flushes and ends the
  // output pipe); Linux stand-in: nothing, the pty's output ends once the terminal is closed.
  void finish_output() override;

 private:
  PseudoConsole(std::unique_ptr<platform::Console> console, PipedReader reader, PipedWriter writer)
      : console_(std::move(console)), reader_(std::move(reader)), writer_(std::move(writer)) {}

  std::unique_ptr<platform::Console> console_;
  PipedReader reader_;
  PipedWriter writer_;
  std::unique_ptr<ChildExitMonitor> exit_monitor_;
  bool resize_failure_logged_ = false;
  bool output_finishing_ = false;
};

}  // namespace vozizu::tty
