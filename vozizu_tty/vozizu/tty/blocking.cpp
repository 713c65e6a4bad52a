#include "vozizu/tty/blocking.h"

#include <array>

#include "vozizu/base/log.h"
#include "vozizu/iopoll/parker.h"
#include "vozizu/platform/named_thread.h"

namespace vozizu::tty {

using iopoll::PollMode;

// ---- WakeRegistration ----

bool WakeRegistration::interested(const Registration& registration) const {
  return end_ == PipeEnd::Reading ? registration.event.interest.readable : registration.event.interest.writable;
}

void WakeRegistration::clear() {
  std::optional<Registration> dropped;  // the poller share is released outside the mutex
  MutexLock lock(mutex_);
  dropped = std::move(registration_);
  registration_.reset();
}

void WakeRegistration::wake() {
  std::optional<Registration> dropped;
  MutexLock lock(mutex_);
  if (!registration_ || !interested(*registration_)) {
    return;
  }
  registration_->poller->post(registration_->event);
  if (registration_->mode == PollMode::Oneshot || registration_->mode == PollMode::EdgeOneshot) {
    dropped = std::move(registration_);
    registration_.reset();
  }
}

void WakeRegistration::wake_level() {
  MutexLock lock(mutex_);
  if (registration_ && registration_->mode == PollMode::Level && interested(*registration_)) {
    registration_->poller->post(registration_->event);
  }
}

iopoll::Waker WakeRegistration::waker() {
  return [self = shared_from_this()] { self->wake(); };
}

// ---- PipedReader ----

PipedReader::PipedReader(iopoll::PipeReader pipe)
    : pipe_(std::move(pipe)),
      registration_(std::make_shared<WakeRegistration>(PipeEnd::Reading)),
      waker_(registration_->waker()) {}

void PipedReader::register_with(std::shared_ptr<iopoll::Poller> poller, iopoll::Event event, PollMode mode) {
  const bool first = std::exchange(first_registration_, false);
  registration_->replace({std::move(poller), event, mode},
                         [&] { return first || (event.interest.readable && pipe_.available() > 0); });
}

void PipedReader::deregister() { registration_->clear(); }

std::size_t PipedReader::read(std::span<std::byte> out) {
  const std::size_t got = pipe_.try_read(out, waker_);
  if (got > 0) {
    // A read that moved bytes leaves no waker with the pipe, and the caller may stop before it reads
    // nothing (the event loop stops after about 64 KiB). So make sure that more output is reported:
    // leave the waker when the pipe is empty now (an empty read does exactly that), and post the
    // event again when bytes are still there. Checked in this order, nothing falls between the two.
    pipe_.try_read({}, waker_);
    if (pipe_.available() > 0) {
      registration_->wake_level();
    }
  }
  return got;
}

bool PipedReader::at_end() const { return pipe_.at_end(); }

std::size_t PipedReader::available() const { return pipe_.available(); }

void PipedReader::close() { pipe_.close(); }

// ---- PipedWriter ----

PipedWriter::PipedWriter(iopoll::PipeWriter pipe)
    : pipe_(std::move(pipe)),
      registration_(std::make_shared<WakeRegistration>(PipeEnd::Writing)),
      waker_(registration_->waker()) {}

void PipedWriter::register_with(std::shared_ptr<iopoll::Poller> poller, iopoll::Event event, PollMode mode) {
  // A write would not wait when there is room, nor once the console input has ended (it then takes
  // nothing at once): the end may have been signalled while the registration did not ask for room.
  registration_->replace({std::move(poller), event, mode},
                         [&] { return event.interest.writable && (pipe_.space() > 0 || pipe_.reader_closed()); });
}

void PipedWriter::deregister() { registration_->clear(); }

std::size_t PipedWriter::write(std::span<const std::byte> in) { return pipe_.try_write(in, waker_); }

bool PipedWriter::input_ended() const { return pipe_.reader_closed(); }

void PipedWriter::close() { pipe_.close(); }

// ---- pipe threads ----

namespace {

// Reads the console's output into nothing until it ends, so that closing the console never waits
// for a reader that is gone.
void discard_until_end(iopoll::BlockingSource& output) {
  std::array<std::byte, 16384> scratch;
  for (;;) {
    const iopoll::IoResult result = output.read(scratch);
    if (result.status == iopoll::IoStatus::Interrupted) {
      continue;
    }
    if (result.status == iopoll::IoStatus::Failed || result.bytes == 0) {
      return;
    }
  }
}

void run_console_reader(iopoll::PipeWriter pipe, std::unique_ptr<iopoll::BlockingSource> output) {
  iopoll::Parker parker;
  const iopoll::Waker waker = parker.waker();
  for (bool running = true; running;) {
    iopoll::FillResult result = pipe.fill_from(*output, waker, SIZE_MAX);
    switch (result.status) {
      case iopoll::FillStatus::Moved:
      case iopoll::FillStatus::Interrupted: break;
      case iopoll::FillStatus::Full: parker.park(); break;
      case iopoll::FillStatus::ReaderClosed:
        discard_until_end(*output);
        running = false;
        break;
      case iopoll::FillStatus::SourceEnded: running = false; break;
      case iopoll::FillStatus::Failed:
        log::error(kBlockingLogTarget, "error writing to pipe: {}", result.error);
        running = false;
        break;
    }
  }
  pipe.close();  // tells the PTY side to read the rest
  output.reset();
}

void run_console_writer(iopoll::PipeReader pipe, std::unique_ptr<iopoll::BlockingSink> input) {
  iopoll::Parker parker;
  const iopoll::Waker waker = parker.waker();
  for (bool running = true; running;) {
    iopoll::DrainResult result = pipe.drain_into(*input, waker, SIZE_MAX);
    switch (result.status) {
      case iopoll::DrainStatus::Moved:
      case iopoll::DrainStatus::Interrupted: break;
      case iopoll::DrainStatus::Empty: parker.park(); break;
      case iopoll::DrainStatus::WriterClosed:
      case iopoll::DrainStatus::SinkEnded: running = false; break;
      case iopoll::DrainStatus::Failed:
        log::error(kBlockingLogTarget, "error writing to pipe: {}", result.error);
        running = false;
        break;
    }
  }
  pipe.close();  // the PTY side's writes now take nothing
  input.reset();
}

}  // namespace

PipedReader spawn_console_reader(std::unique_ptr<iopoll::BlockingSource> output, std::size_t capacity) {
  auto [reader, writer] = iopoll::make_byte_pipe(capacity);
  platform::start_named_thread("vozizu-tty-reader-thread", [pipe = std::move(writer),
                                                            output = std::move(output)]() mutable {
    run_console_reader(std::move(pipe), std::move(output));
  }).detach();
  return PipedReader(std::move(reader));
}

PipedWriter spawn_console_writer(std::unique_ptr<iopoll::BlockingSink> input, std::size_t capacity) {
  auto [reader, writer] = iopoll::make_byte_pipe(capacity);
  platform::start_named_thread("vozizu-tty-writer-thread", [pipe = std::move(reader),
                                                            input = std::move(input)]() mutable {
    run_console_writer(std::move(pipe), std::move(input));
  }).detach();
  return PipedWriter(std::move(writer));
}

}  // namespace vozizu::tty
