#pragma once
// A pseudoconsole for the PTY event loop's tests: the loop gets the PTY ends of two in-process pipes
// and a manually triggered exit monitor; the test keeps the far ends (`FakeConsole`) and plays the
// pipe threads and the child from its own thread, or from a listener hook on the loop's thread.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vozizu/iopoll/byte_pipe.h"
#include "vozizu/tty/child_exit.h"
#include "vozizu/tty/pty.h"

namespace vozizu::tty::testing {

class FakeConsole {
 public:
  FakeConsole(iopoll::PipeWriter output, std::size_t output_capacity, iopoll::PipeReader input,
              platform::ExitCallback report_exit)
      : output_(std::move(output)),
        output_capacity_(output_capacity),
        input_(std::move(input)),
        report_exit_(std::move(report_exit)) {}

  // The child writes output; all of it must fit into the pipe.
  void write_output(std::string_view bytes) {
    std::lock_guard lock(output_mutex_);
    const std::size_t taken = output_.try_write(std::as_bytes(std::span(bytes.data(), bytes.size())), {});
    if (taken != bytes.size()) {
      ADD_FAILURE() << "the fake console's output pipe is full";
    }
  }
  // The console's output ends, as when the reader thread sees the end of the console stream: the
  // loop reads what is left, then the end.
  void end_output() {
    std::lock_guard lock(output_mutex_);
    output_.close();
  }
  // Output bytes the loop has not read yet.
  std::size_t unread_output() const {
    std::lock_guard lock(output_mutex_);
    return output_capacity_ - output_.space();
  }

  // Takes what the loop has written to the console input so far.
  std::string read_input() {
    std::lock_guard lock(input_mutex_);
    std::string taken;
    char chunk[4096];
    for (;;) {
      const std::size_t got = input_.try_read(std::as_writable_bytes(std::span(chunk)), {});
      if (got == 0) {
        return taken;
      }
      taken.append(chunk, got);
    }
  }

  // The child closes its input, as when the writer thread sees the end of the console's input.
  void end_input() {
    std::lock_guard lock(input_mutex_);
    input_.close();
  }

  // Bytes the loop has written to the console input that were not taken yet.
  std::size_t unread_input() const {
    std::lock_guard lock(input_mutex_);
    return input_.available();
  }

  // The child ends; the monitor's sending side is released afterwards, as after the real callback.
  void exit(std::optional<std::uint32_t> exit_code) {
    platform::ExitCallback report = std::move(report_exit_);
    report(exit_code);
  }

  void record_resize(PtyWindowSize size) {
    std::lock_guard lock(state_mutex_);
    resizes_.push_back(size);
  }
  std::vector<PtyWindowSize> resizes() const {
    std::lock_guard lock(state_mutex_);
    return resizes_;
  }
  // The loop asked the console to end its output (`Pty::finish_output`); with `end_output_on_finish`
  // the console ends it at once, as a console whose last output is already in the pipe.
  void request_finish() {
    bool end_now = false;
    {
      std::lock_guard lock(state_mutex_);
      finish_requested_ = true;
      end_now = end_output_on_finish_;
    }
    if (end_now) {
      end_output();
    }
  }
  bool finish_requested() const {
    std::lock_guard lock(state_mutex_);
    return finish_requested_;
  }
  void end_output_on_finish() {
    std::lock_guard lock(state_mutex_);
    end_output_on_finish_ = true;
  }

  void mark_closed() {
    std::lock_guard lock(state_mutex_);
    closed_ = true;
  }
  bool closed() const {
    std::lock_guard lock(state_mutex_);
    return closed_;
  }

 private:
  mutable std::mutex output_mutex_;
  iopoll::PipeWriter output_;
  const std::size_t output_capacity_;
  mutable std::mutex input_mutex_;
  iopoll::PipeReader input_;
  platform::ExitCallback report_exit_;
  mutable std::mutex state_mutex_;
  std::vector<PtyWindowSize> resizes_;
  bool closed_ = false;
  bool finish_requested_ = false;
  bool end_output_on_finish_ = false;
};

class FakePty final : public Pty {
 public:
  FakePty(std::shared_ptr<FakeConsole> console, PipedReader reader, PipedWriter writer,
          std::unique_ptr<ChildExitMonitor> monitor)
      : console_(std::move(console)),
        reader_(std::move(reader)),
        writer_(std::move(writer)),
        monitor_(std::move(monitor)) {}
  ~FakePty() override { console_->mark_closed(); }

  PipedReader& reader() override { return reader_; }
  PipedWriter& writer() override { return writer_; }
  ChildExitMonitor& exit_monitor() override { return *monitor_; }
  void resize(PtyWindowSize size) override { console_->record_resize(size); }
  void finish_output() override { console_->request_finish(); }

 private:
  std::shared_ptr<FakeConsole> console_;
  PipedReader reader_;
  PipedWriter writer_;
  std::unique_ptr<ChildExitMonitor> monitor_;
};

struct FakePtyPair {
  std::unique_ptr<FakePty> pty;
  std::shared_ptr<FakeConsole> console;
};

inline FakePtyPair make_fake_pty(std::size_t output_capacity = std::size_t{1} << 20,
                                 std::size_t input_capacity = std::size_t{1} << 20) {
  auto [output_reader, output_writer] = iopoll::make_byte_pipe(output_capacity);
  auto [input_reader, input_writer] = iopoll::make_byte_pipe(input_capacity);
  ChildExitMonitor::Manual monitor = ChildExitMonitor::create_manual();
  auto console = std::make_shared<FakeConsole>(std::move(output_writer), output_capacity, std::move(input_reader),
                                               std::move(monitor.report_exit));
  auto pty = std::make_unique<FakePty>(console, PipedReader(std::move(output_reader)),
                                       PipedWriter(std::move(input_writer)), std::move(monitor.monitor));
  return {std::move(pty), std::move(console)};
}

}  // namespace vozizu::tty::testing
