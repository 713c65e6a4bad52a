#pragma once
// A bounded in-process byte pipe: a ring of bytes with one reading end and one writing end, each used
// by one thread at a time.
//
// The non-blocking operations (`PipeReader::try_read`, `PipeWriter::try_write`) either move bytes or
// leave the given waker with the pipe and move nothing. A waker left by the reading end is called
// (once, then forgotten) when bytes arrive or the writing end closes; one left by the writing end
// when room appears or the reading end closes. Wakers are called outside the pipe's mutex.
//
// The blocking halves (`PipeWriter::fill_from`, `PipeReader::drain_into`) serve the pipe threads:
// they read from a blocking source straight into the ring's free space, or write from its filled
// space into a blocking sink, so each byte is copied once on each side. The system call runs without
// the pipe's mutex: the other end only touches the filled (or free) part of the ring, which the
// blocking call does not, and the counts change under the mutex once the call has returned.
//
// Invariants (under the mutex): 0 <= size_ <= capacity; the filled bytes are the `size_` bytes from
// `head_` around the ring; a closed end never reopens.

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>

#include "vozizu/iopoll/blocking_io.h"

namespace vozizu::iopoll {

// Called once when the condition its owner waited for may have changed. Copies share the target.
using Waker = std::function<void()>;

namespace detail {
struct PipeState;
}

enum class FillStatus {
  Moved,         // `bytes` > 0 bytes went into the pipe
  Full,          // nothing moved: the pipe is full; the waker is left with the pipe
  ReaderClosed,  // nothing moved: the reading end is closed
  SourceEnded,   // the source reported its end (0 bytes)
  Interrupted,   // the source was interrupted; try again
  Failed,        // the source failed: `error`
};

struct FillResult {
  FillStatus status;
  std::size_t bytes = 0;
  std::string error;
};

enum class DrainStatus {
  Moved,         // `bytes` > 0 bytes went into the sink
  Empty,         // nothing moved: the pipe is empty and still open; the waker is left with the pipe
  WriterClosed,  // nothing moved: the pipe is empty and its writing end is closed
  SinkEnded,     // the sink took 0 bytes
  Interrupted,   // the sink was interrupted; try again
  Failed,        // the sink failed: `error`
};

struct DrainResult {
  DrainStatus status;
  std::size_t bytes = 0;
  std::string error;
};

class PipeReader {
 public:
  PipeReader() = default;
  explicit PipeReader(std::shared_ptr<detail::PipeState> state) : state_(std::move(state)) {}
  PipeReader(PipeReader&&) noexcept = default;
  PipeReader& operator=(PipeReader&& other) noexcept;
  ~PipeReader();

  // Moves up to `out.size()` bytes out of the pipe. 0 means nothing now (the waker is left with the
  // pipe) or the end (`at_end`).
  std::size_t try_read(std::span<std::byte> out, const Waker& waker);

  // Writes the next contiguous filled part (at most `max_chunk` bytes) into `sink`.
  DrainResult drain_into(BlockingSink& sink, const Waker& waker, std::size_t max_chunk);

  std::size_t available() const;
  // The writing end is closed and every byte has been read.
  bool at_end() const;
  // Closes this end (also done by the destructor) and calls the writing end's waker.
  void close();

 private:
  std::shared_ptr<detail::PipeState> state_;
};

class PipeWriter {
 public:
  PipeWriter() = default;
  explicit PipeWriter(std::shared_ptr<detail::PipeState> state) : state_(std::move(state)) {}
  PipeWriter(PipeWriter&&) noexcept = default;
  PipeWriter& operator=(PipeWriter&& other) noexcept;
  ~PipeWriter();

  // Moves up to `in.size()` bytes into the pipe. 0 means it is full (the waker is left with the
  // pipe) or the reading end is closed.
  std::size_t try_write(std::span<const std::byte> in, const Waker& waker);

  // Reads once from `source` into the next contiguous free part (at most `max_chunk` bytes).
  FillResult fill_from(BlockingSource& source, const Waker& waker, std::size_t max_chunk);

  std::size_t space() const;
  bool reader_closed() const;
  // Closes this end (also done by the destructor) and calls the reading end's waker.
  void close();

 private:
  std::shared_ptr<detail::PipeState> state_;
};

// A pipe of `capacity` bytes (> 0).
std::pair<PipeReader, PipeWriter> make_byte_pipe(std::size_t capacity);

}  // namespace vozizu::iopoll
