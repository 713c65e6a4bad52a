#pragma once
// The console pipe threads and the PTY thread's non-blocking ends of their in-process pipes.
//
// The pseudoconsole's pipes block; the PTY event loop must not. For each pipe one thread does the
// blocking calls and moves the bytes through an in-process pipe of `capacity` bytes:
//
//   console output --ReadFile/read--> [reader thread] --fill--> pipe --try_read--> PipedReader (PTY)
//   PipedWriter (PTY) --try_write--> pipe --drain--> [writer thread] --WriteFile/write--> console input
//
// Readiness reaches the PTY thread's poller through a `WakeRegistration`: a non-blocking read or
// write that cannot proceed leaves a waker made from the registration with the pipe; when the pipe
// thread later moves bytes, the pipe calls that waker, which posts the registered event. Registering
// and posting happen under the registration's mutex, so a replaced or removed registration is never
// posted to afterwards.
//
// Level mode: a read that leaves bytes in the pipe posts the registered event again (the pipe thread
// will not wake anyone for bytes that are already there), and a read that empties it leaves the
// waker with the pipe, so a reader that stops early, as the event loop does after about 64 KiB per
// pass, is told to come back while bytes remain and when new ones arrive.
//
// Ending: a pipe thread ends at the end of its console stream, on a failure (logged), or when the
// PTY side of its pipe is closed. The reader thread, once its pipe is closed, keeps reading and
// discarding the console's output until that ends: closing a pseudoconsole may wait until its last
// output has been read, and nobody else reads it any more.

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <span>

#include "vozizu/base/mutex.h"
#include "vozizu/base/thread_annotations.h"
#include "vozizu/iopoll/blocking_io.h"
#include "vozizu/iopoll/byte_pipe.h"
#include "vozizu/iopoll/poller.h"

namespace vozizu::tty {

inline constexpr std::string_view kBlockingLogTarget = "vozizu_terminal::tty::windows::blocking";

enum class PipeEnd { Reading, Writing };

// Shared by one pipe end of the PTY thread and every waker made from it.
class WakeRegistration : public std::enable_shared_from_this<WakeRegistration> {
 public:
  struct Registration {
    std::shared_ptr<iopoll::Poller> poller;
    iopoll::Event event;
    iopoll::PollMode mode = iopoll::PollMode::Level;
  };

  explicit WakeRegistration(PipeEnd end) : end_(end) {}

  // Under the mutex: replaces the registration, then posts its event once if `post_now()` is true.
  template <typename PostNow>
  void replace(Registration registration, PostNow&& post_now) VOZIZU_EXCLUDES(mutex_) {
    MutexLock lock(mutex_);
    registration_ = std::move(registration);
    if (post_now()) {
      registration_->poller->post(registration_->event);
    }
  }

  void clear() VOZIZU_EXCLUDES(mutex_);

  // Posts the registered event if it has the interest matching this end; a oneshot registration is
  // dropped afterwards.
  void wake() VOZIZU_EXCLUDES(mutex_);

  // Posts the registered event again when it is a level registration with the matching interest.
  void wake_level() VOZIZU_EXCLUDES(mutex_);

  // A waker that calls `wake` and shares this registration.
  iopoll::Waker waker();

 private:
  bool interested(const Registration& registration) const;

  const PipeEnd end_;
  Mutex mutex_;
  std::optional<Registration> registration_ VOZIZU_GUARDED_BY(mutex_);
};

// The PTY thread's side of the console-output pipe.
class PipedReader {
 public:
  explicit PipedReader(iopoll::PipeReader pipe);
  PipedReader(PipedReader&&) noexcept = default;
  PipedReader& operator=(PipedReader&&) noexcept = default;

  // Replaces the registration and posts the event at once when the pipe holds bytes and the event
  // has readable interest, or when this is the reader's first registration.
  void register_with(std::shared_ptr<iopoll::Poller> poller, iopoll::Event event, iopoll::PollMode mode);
  void deregister();

  // Reads without waiting: the number of bytes read, 0 when nothing is there now (the registration
  // is then woken when bytes arrive) or at the end of the data. Never an error.
  std::size_t read(std::span<std::byte> out);

  // The console's output has ended and every byte of it was read.
  bool at_end() const;

  // Bytes in the pipe that were not read yet (at most the pipe's capacity).
  std::size_t available() const;

  // Closes the PTY side of the pipe (also done on destruction); the reader thread then discards the
  // rest of the console's output.
  void close();

 private:
  iopoll::PipeReader pipe_;
  std::shared_ptr<WakeRegistration> registration_;
  iopoll::Waker waker_;  // made once: reads do not allocate
  bool first_registration_ = true;
};

// The PTY thread's side of the console-input pipe.
class PipedWriter {
 public:
  explicit PipedWriter(iopoll::PipeWriter pipe);
  PipedWriter(PipedWriter&&) noexcept = default;
  PipedWriter& operator=(PipedWriter&&) noexcept = default;

  // Replaces the registration and posts the event at once when the event has writable interest and
  // a write would not wait: the pipe has room or the console input has ended.
  void register_with(std::shared_ptr<iopoll::Poller> poller, iopoll::Event event, iopoll::PollMode mode);
  void deregister();

  // Writes without waiting: the number of bytes taken, 0 when the pipe is full (the registration is
  // then woken when room appears) or the console input has ended. Never an error.
  std::size_t write(std::span<const std::byte> in);
  // The console input has ended (its thread stopped at the end of the console's input or on a
  // failure): writes take nothing from now on.
  bool input_ended() const;

  // Closes the PTY side of the pipe (also done on destruction); the writer thread ends once it has
  // written what is left.
  void close();

 private:
  iopoll::PipeWriter pipe_;
  std::shared_ptr<WakeRegistration> registration_;
  iopoll::Waker waker_;  // made once: writes do not allocate
};

// Starts "vozizu-tty-reader-thread" moving `output` into a new in-process pipe of `capacity` bytes.
PipedReader spawn_console_reader(std::unique_ptr<iopoll::BlockingSource> output, std::size_t capacity);

// Starts "vozizu-tty-writer-thread" moving a new in-process pipe of `capacity` bytes into `input`.
PipedWriter spawn_console_writer(std::unique_ptr<iopoll::BlockingSink> input, std::size_t capacity);

}  // namespace vozizu::tty
