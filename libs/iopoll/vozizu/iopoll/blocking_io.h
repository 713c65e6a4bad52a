#pragma once
// Blocking byte sources and sinks: the operating system's pipe or terminal handles as the pipe threads
// see them. The platform layer implements them; tests use fakes.

#include <cstddef>
#include <span>
#include <string>

namespace vozizu::iopoll {

enum class IoStatus {
  Ok,           // `bytes` were moved (0 bytes from a source or into a sink means its end)
  Interrupted,  // the call was interrupted before it moved anything; try again
  Failed,       // any other failure, described by `error`
};

struct IoResult {
  IoStatus status = IoStatus::Ok;
  std::size_t bytes = 0;
  std::string error;

  static IoResult moved(std::size_t bytes) { return {IoStatus::Ok, bytes, {}}; }
  static IoResult end() { return {IoStatus::Ok, 0, {}}; }
  static IoResult interrupted() { return {IoStatus::Interrupted, 0, {}}; }
  static IoResult failed(std::string error) { return {IoStatus::Failed, 0, std::move(error)}; }
};

class BlockingSource {
 public:
  virtual ~BlockingSource() = default;
  // Waits until at least one byte can be read into `out` (not empty), or the end, or a failure.
  virtual IoResult read(std::span<std::byte> out) = 0;
};

class BlockingSink {
 public:
  virtual ~BlockingSink() = default;
  // Waits until at least one byte of `in` (not empty) is written, or the sink has ended, or a failure.
  virtual IoResult write(std::span<const std::byte> in) = 0;
};

}  // namespace vozizu::iopoll
