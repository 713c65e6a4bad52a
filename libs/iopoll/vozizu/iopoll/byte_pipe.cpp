/*
 * Implements the pipe's two ends over one ring state shared through a shared_ptr and guarded by
 * its mutex. Each operation changes the counts under the mutex, takes the other end's waker out of
 * the state, and calls it only after unlocking, so a waker may call back into the pipe. The
 * blocking halves pick a contiguous run under the mutex, make the source or sink call without it,
 * then lock again to move head or size. Closing an end sets its flag, wakes the other end, and
 * releases its own waker outside the mutex.
 */
#include "vozizu/iopoll/byte_pipe.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <mutex>
#include <vector>

namespace vozizu::iopoll {
namespace detail {

// Owned jointly by one reader and one writer, so it lives until both ends are gone. The reader
// changes head and size, the writer changes only size, and the tail is always derived from the
// two.
struct PipeState {
  explicit PipeState(std::size_t capacity) : buffer(capacity) {}

  std::mutex mutex;
  std::vector<std::byte> buffer;
  std::size_t head = 0;  // index of the oldest filled byte
  std::size_t size = 0;  // filled bytes
  bool reader_closed = false;
  bool writer_closed = false;
  Waker reader_waker;  // left by the reading end: called when bytes arrive or the writer closes
  Waker writer_waker;  // left by the writing end: called when room appears or the reader closes

  std::size_t capacity() const { return buffer.size(); }
  // Example: with capacity 8, head 6 and size 4, the tail is (6 + 4) % 8 = 2.
  std::size_t tail() const { return (head + size) % capacity(); }
  // The contiguous filled bytes starting at `head`.
  std::size_t filled_run() const { return std::min(size, capacity() - head); }
  // The contiguous free bytes starting at `tail`.
  std::size_t free_run() const {
    // A full ring has tail equal to head, which the comparison below would mistake for a free run,
    // so it is ruled out first.
    if (size == capacity()) {
      return 0;
    }
    const std::size_t t = tail();
    // Example: capacity 8, head 6, size 4 gives tail 2 < head, so the free run is 6 - 2 = 4.
    // Capacity 8, head 2, size 3 gives tail 5, so the run reaches the ring's end: 8 - 5 = 3.
    return t >= head ? capacity() - t : head - t;
  }
};

}  // namespace detail

namespace {

// A waker slot holds nothing when no end is waiting, and an empty one is skipped.
void call(Waker& waker) {
  if (waker) {
    waker();
  }
}

}  // namespace

// ---- reading end ----

PipeReader& PipeReader::operator=(PipeReader&& other) noexcept {
  if (this != &other) {
    // Closes this end's old pipe, waking its writer, before taking over the other state. The
    // moved-from shared_ptr is left null, so the other object's later close does nothing.
    close();
    state_ = std::move(other.state_);
  }
  return *this;
}

PipeReader::~PipeReader() { close(); }

std::size_t PipeReader::try_read(std::span<std::byte> out, const Waker& waker) {
  assert(state_);
  auto& s = *state_;
  Waker to_wake;
  std::size_t moved = 0;
  {
    std::lock_guard lock(s.mutex);
    // Returns 0 either way. The waker is stored only while the writer is open, because after that
    // close nothing would call it, and at_end tells the caller to stop.
    if (s.size == 0) {
      if (!s.writer_closed) {
        s.reader_waker = waker;
      }
      return 0;
    }
    // At most two passes: one up to the ring's end, then one from index 0 after head wraps.
    while (moved < out.size() && s.size > 0) {
      const std::size_t run = std::min(s.filled_run(), out.size() - moved);
      std::memcpy(out.data() + moved, s.buffer.data() + s.head, run);
      s.head = (s.head + run) % s.capacity();
      s.size -= run;
      moved += run;
    }
    // Any read frees room, so a waker the writer left when the pipe was full is taken and called.
    // Moving it out and clearing the slot makes each waker fire once.
    to_wake = std::move(s.writer_waker);
    s.writer_waker = nullptr;
  }
  call(to_wake);
  return moved;
}

DrainResult PipeReader::drain_into(BlockingSink& sink, const Waker& waker, std::size_t max_chunk) {
  assert(state_);
  auto& s = *state_;
  std::size_t start = 0;
  std::size_t run = 0;
  {
    std::lock_guard lock(s.mutex);
    if (s.size == 0) {
      if (s.writer_closed) {
        return {DrainStatus::WriterClosed, 0, {}};
      }
      s.reader_waker = waker;
      return {DrainStatus::Empty, 0, {}};
    }
    start = s.head;
    // The run never wraps and max_chunk caps it, so each call makes exactly one sink write.
    run = std::min(s.filled_run(), max_chunk);
  }
  // Only this end moves `head`, so the run stays filled while the sink writes it.
  IoResult result = sink.write(std::span<const std::byte>(s.buffer.data() + start, run));
  if (result.status == IoStatus::Interrupted) {
    return {DrainStatus::Interrupted, 0, {}};
  }
  if (result.status == IoStatus::Failed) {
    return {DrainStatus::Failed, 0, std::move(result.error)};
  }
  if (result.bytes == 0) {
    return {DrainStatus::SinkEnded, 0, {}};
  }
  // The count is clamped to run, so a sink that reports more than it was given cannot push size
  // below zero.
  const std::size_t written = std::min(result.bytes, run);
  Waker to_wake;
  {
    std::lock_guard lock(s.mutex);
    // Head moves only now, after the write, so the writer could not reuse these bytes while the
    // sink was still reading them.
    s.head = (s.head + written) % s.capacity();
    s.size -= written;
    to_wake = std::move(s.writer_waker);
    s.writer_waker = nullptr;
  }
  call(to_wake);
  return {DrainStatus::Moved, written, {}};
}

std::size_t PipeReader::available() const {
  std::lock_guard lock(state_->mutex);
  return state_->size;
}

bool PipeReader::at_end() const {
  std::lock_guard lock(state_->mutex);
  return state_->size == 0 && state_->writer_closed;
}

void PipeReader::close() {
  if (!state_) {
    return;
  }
  auto& s = *state_;
  Waker to_wake;
  Waker own;
  {
    std::lock_guard lock(s.mutex);
    if (s.reader_closed) {
      return;
    }
    // The flag is set under the mutex, so the writer's next try_write or fill_from sees it and
    // stops storing wakers.
    s.reader_closed = true;
    to_wake = std::move(s.writer_waker);
    s.writer_waker = nullptr;
    own = std::move(s.reader_waker);  // released outside the mutex
    s.reader_waker = nullptr;
  }
  call(to_wake);
}

// ---- writing end ----

PipeWriter& PipeWriter::operator=(PipeWriter&& other) noexcept {
  if (this != &other) {
    close();
    state_ = std::move(other.state_);
  }
  return *this;
}

PipeWriter::~PipeWriter() { close(); }

std::size_t PipeWriter::try_write(std::span<const std::byte> in, const Waker& waker) {
  assert(state_);
  auto& s = *state_;
  Waker to_wake;
  std::size_t moved = 0;
  {
    std::lock_guard lock(s.mutex);
    // No waker is stored once the reader is closed, because nothing would free room; reader_closed
    // tells the caller why 0 came back.
    if (s.reader_closed) {
      return 0;
    }
    if (s.size == s.capacity()) {
      s.writer_waker = waker;
      return 0;
    }
    // At most two copies: one up to the ring's end, then one from index 0. tail() is recomputed
    // from the grown size on each pass.
    while (moved < in.size() && s.size < s.capacity()) {
      const std::size_t run = std::min(s.free_run(), in.size() - moved);
      std::memcpy(s.buffer.data() + s.tail(), in.data() + moved, run);
      s.size += run;
      moved += run;
    }
    to_wake = std::move(s.reader_waker);
    s.reader_waker = nullptr;
  }
  call(to_wake);
  return moved;
}

FillResult PipeWriter::fill_from(BlockingSource& source, const Waker& waker, std::size_t max_chunk) {
  assert(state_);
  auto& s = *state_;
  std::size_t start = 0;
  std::size_t run = 0;
  {
    std::lock_guard lock(s.mutex);
    if (s.reader_closed) {
      return {FillStatus::ReaderClosed, 0, {}};
    }
    if (s.size == s.capacity()) {
      s.writer_waker = waker;
      return {FillStatus::Full, 0, {}};
    }
    start = s.tail();
    // The free run is capped by max_chunk and never wraps, so the source gets one contiguous span.
    run = std::min(s.free_run(), max_chunk);
  }
  // Only this end moves the tail, so the run stays free while the source fills it.
  IoResult result = source.read(std::span<std::byte>(s.buffer.data() + start, run));
  if (result.status == IoStatus::Interrupted) {
    return {FillStatus::Interrupted, 0, {}};
  }
  if (result.status == IoStatus::Failed) {
    return {FillStatus::Failed, 0, std::move(result.error)};
  }
  if (result.bytes == 0) {
    return {FillStatus::SourceEnded, 0, {}};
  }
  // Clamped to run, so a source that over-reports cannot push size above capacity.
  const std::size_t got = std::min(result.bytes, run);
  Waker to_wake;
  {
    std::lock_guard lock(s.mutex);
    // Only size grows, and the tail follows from it, so the new bytes become visible to the reader
    // exactly here.
    s.size += got;
    to_wake = std::move(s.reader_waker);
    s.reader_waker = nullptr;
  }
  call(to_wake);
  return {FillStatus::Moved, got, {}};
}

std::size_t PipeWriter::space() const {
  std::lock_guard lock(state_->mutex);
  return state_->capacity() - state_->size;
}

bool PipeWriter::reader_closed() const {
  std::lock_guard lock(state_->mutex);
  return state_->reader_closed;
}

void PipeWriter::close() {
  if (!state_) {
    return;
  }
  auto& s = *state_;
  Waker to_wake;
  Waker own;
  {
    std::lock_guard lock(s.mutex);
    if (s.writer_closed) {
      return;
    }
    s.writer_closed = true;
    to_wake = std::move(s.reader_waker);
    s.reader_waker = nullptr;
    own = std::move(s.writer_waker);
    s.writer_waker = nullptr;
  }
  call(to_wake);
}

std::pair<PipeReader, PipeWriter> make_byte_pipe(std::size_t capacity) {
  // A capacity of 0 would make the modulo in tail() and in the head updates divide by zero.
  assert(capacity > 0);
  auto state = std::make_shared<detail::PipeState>(capacity);
  return {PipeReader(state), PipeWriter(state)};
}

}  // namespace vozizu::iopoll
