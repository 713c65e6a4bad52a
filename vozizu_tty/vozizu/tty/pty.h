#pragma once
// What the PTY event loop drives: the PTY side of the console-output and console-input pipes, the
// monitor that reports the child's exit, and resizing. `PseudoConsole` is the real one; the loop's
// tests use a fake made of in-process pipes. Destroying it closes the console.

#include "vozizu/tty/blocking.h"
#include "vozizu/tty/child_exit.h"
#include "vozizu/tty/pty_message.h"

namespace vozizu::tty {

class Pty {
 public:
  virtual ~Pty() = default;

  virtual PipedReader& reader() = 0;
  virtual PipedWriter& writer() = 0;
  virtual ChildExitMonitor& exit_monitor() = 0;

  // Resizes at once; a failure is the implementation's to report.
  virtual void resize(PtyWindowSize size) = 0;

  // The child has exited: the console is to write its last output and then end its output, so that
  // the reader reports the end after the last byte. Does not wait; resizing has no effect afterwards.
  virtual void finish_output() = 0;
};

}  // namespace vozizu::tty
