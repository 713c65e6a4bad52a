#pragma once
// Drives a PseudoConsole the way the PTY event loop will: one poller, the pipes under one key and
// the exit monitor under another, raw bytes collected as they arrive.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vozizu/iopoll/poller.h"
#include "vozizu/tty/pseudo_console.h"

namespace vozizu::tty::testing {

// How long a test waits for one step of a real console: its start, a line's round trip, the child's
// exit, the close. Under Wine on a loaded machine (a 2-core run beside busy processes) such a step
// took up to 18 s, so the limit is far above that; it bounds only a test that fails.
inline constexpr std::chrono::seconds kConsoleStepLimit{120};

inline constexpr std::uint64_t kChildKey = 1;
inline constexpr std::uint64_t kPipeKey = 2;

class PtyDriver {
 public:
  explicit PtyDriver(PseudoConsole& pty) : pty_(pty), poller_(std::make_shared<iopoll::Poller>()) {
    pty_.writer().register_with(poller_, {kPipeKey, {true, false}}, iopoll::PollMode::Level);
    pty_.reader().register_with(poller_, {kPipeKey, {true, false}}, iopoll::PollMode::Level);
    pty_.exit_monitor().register_with(poller_, {kChildKey, {true, false}});
  }
  ~PtyDriver() {
    pty_.writer().deregister();
    pty_.reader().deregister();
    pty_.exit_monitor().deregister();
  }

  // Polls until `done` holds or `limit` has passed; returns whether it holds.
  bool run_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::vector<iopoll::Event> events;
    while (!done()) {
      const auto now = std::chrono::steady_clock::now();
      if (now >= deadline) {
        return false;
      }
      poller_->wait(events, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now));
      for (const iopoll::Event& event : events) {
        if (event.key == kPipeKey) {
          read_available();
          write_pending();
        } else if (event.key == kChildKey) {
          auto received = pty_.exit_monitor().try_recv();
          if (received.status == iopoll::RecvStatus::Value) {
            exit_code = received.value->exit_code;
            exited = true;
          } else if (received.status == iopoll::RecvStatus::Disconnected) {
            exited = true;
          }
        }
      }
    }
    return true;
  }

  bool wait_for_output(const std::string& text, std::chrono::milliseconds limit) {
    return run_until([&] { return output.find(text) != std::string::npos; }, limit);
  }

  // Queues input; it is written when the pipe has room.
  void send(const std::string& bytes) {
    pending_ += bytes;
    pty_.writer().register_with(poller_, {kPipeKey, {true, true}}, iopoll::PollMode::Level);
  }

  std::string output;
  bool exited = false;
  std::optional<std::uint32_t> exit_code;

 private:
  void read_available() {
    char buffer[65536];
    for (;;) {
      const std::size_t got = pty_.reader().read(std::as_writable_bytes(std::span(buffer)));
      if (got == 0) {
        return;
      }
      output.append(buffer, got);
    }
  }
  void write_pending() {
    while (!pending_.empty()) {
      const std::size_t n = pty_.writer().write(std::as_bytes(std::span(pending_.data(), pending_.size())));
      if (n == 0) {
        return;
      }
      pending_.erase(0, n);
    }
    pty_.writer().register_with(poller_, {kPipeKey, {true, false}}, iopoll::PollMode::Level);
  }

  PseudoConsole& pty_;
  std::shared_ptr<iopoll::Poller> poller_;
  std::string pending_;
};

}  // namespace vozizu::tty::testing
