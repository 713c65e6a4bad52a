/*
 * Tests the byte pipe against scripted and generated blocking sources and sinks. Each test takes a
 * reader and writer pair from make_byte_pipe, drives the writer with try_write or fill_from and
 * the reader with try_read or drain_into, and checks the counts and statuses returned. A waker
 * passed to a call that could not make progress is counted, to show it is called exactly once when
 * the other side writes, reads or closes. The last test moves the writer to its own thread and
 * pairs each side with a Parker.
 */
#include "vozizu/iopoll/byte_pipe.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "vozizu/iopoll/parker.h"

namespace vozizu::iopoll {
namespace {

// Views the characters of the text as bytes, without copying them.
std::span<const std::byte> bytes_of(std::string_view text) {
  return std::as_bytes(std::span(text.data(), text.size()));
}

// Reads into a buffer of max bytes and shrinks it to the count taken, so an empty string means
// nothing was available. The waker defaults to an empty Waker.
std::string read_string(PipeReader& reader, std::size_t max, const Waker& waker = {}) {
  std::string out(max, '\0');
  const std::size_t n = reader.try_read(std::as_writable_bytes(std::span(out.data(), out.size())), waker);
  out.resize(n);
  return out;
}

// Counts how often it was called.
struct CountingWaker {
  // The count sits behind a shared_ptr, so the copy of the waker kept by the pipe bumps the same
  // counter the test reads.
  std::shared_ptr<std::atomic<int>> calls = std::make_shared<std::atomic<int>>(0);
  Waker waker() const {
    return [c = calls] { c->fetch_add(1); };
  }
  int count() const { return calls->load(); }
};

// A scripted blocking source: hands out its results in order.
class ScriptedSource : public BlockingSource {
 public:
  explicit ScriptedSource(std::deque<std::variant<std::string, IoResult>> script) : script_(std::move(script)) {}
  IoResult read(std::span<std::byte> out) override {
    if (script_.empty()) {
      return IoResult::end();
    }
    auto step = std::move(script_.front());
    script_.pop_front();
    if (auto* result = std::get_if<IoResult>(&step)) {
      return *result;
    }
    auto& text = std::get<std::string>(step);
    const std::size_t n = std::min(text.size(), out.size());
    std::memcpy(out.data(), text.data(), n);
    // What did not fit in out goes back to the front, so the next read continues the same string:
    // "0123456789" read with room for 3 gives "012", leaving "3456789".
    if (n < text.size()) {
      script_.push_front(text.substr(n));
    }
    return IoResult::moved(n);
  }

 private:
  std::deque<std::variant<std::string, IoResult>> script_;
};

// A sink that takes at most `limit` bytes per call, or reports a fixed result.
class RecordingSink : public BlockingSink {
 public:
  std::string written;
  std::size_t limit = SIZE_MAX;
  std::optional<IoResult> next_result;
  // A pending next_result is reported once, taking no bytes, and is then cleared.
  IoResult write(std::span<const std::byte> in) override {
    if (next_result) {
      IoResult r = *next_result;
      next_result.reset();
      return r;
    }
    const std::size_t n = std::min(limit, in.size());
    written.append(reinterpret_cast<const char*>(in.data()), n);
    return IoResult::moved(n);
  }
};

TEST(BytePipe, KeepsBytesInOrderAcrossTheRingBoundary) {
  // Chunk sizes chosen so writes and reads straddle the end of a 7-byte ring in every phase.
  struct Case {
    std::size_t write_chunk;
    std::size_t read_chunk;
  };
  // Each case pushes 200 letters through a 7-byte ring. try_write returns only what fitted, so
  // written advances by that count and the refused part is offered again on the next round.
  for (const Case c : {Case{3, 2}, Case{5, 5}, Case{7, 3}, Case{2, 7}, Case{6, 4}}) {
    auto [reader, writer] = make_byte_pipe(7);
    std::string input;
    for (int i = 0; i < 200; ++i) {
      input.push_back(static_cast<char>('a' + i % 26));
    }
    std::string output;
    std::size_t written = 0;
    while (output.size() < input.size()) {
      if (written < input.size()) {
        const std::size_t n = std::min(c.write_chunk, input.size() - written);
        written += writer.try_write(bytes_of(std::string_view(input).substr(written, n)), {});
      }
      output += read_string(reader, c.read_chunk);
    }
    EXPECT_EQ(output, input) << "write chunk " << c.write_chunk << ", read chunk " << c.read_chunk;
  }
}

TEST(BytePipe, EmptyReadLeavesTheWakerWhichTheNextWriteCallsOnce) {
  auto [reader, writer] = make_byte_pipe(16);
  CountingWaker waker;
  EXPECT_EQ(read_string(reader, 8, waker.waker()), "");
  EXPECT_EQ(waker.count(), 0);
  writer.try_write(bytes_of("hi"), {});
  EXPECT_EQ(waker.count(), 1);
  writer.try_write(bytes_of("!"), {});
  EXPECT_EQ(waker.count(), 1) << "a waker is called once, then forgotten";
  EXPECT_EQ(read_string(reader, 8), "hi!");
}

TEST(BytePipe, FullPipeTakesNothingUntilTheReaderMakesRoom) {
  auto [reader, writer] = make_byte_pipe(4);
  CountingWaker waker;
  // Only 4 of the 6 bytes fit. The refused "ef" leaves the waker, which the read of "a" then
  // calls, freeing one byte for "e".
  EXPECT_EQ(writer.try_write(bytes_of("abcdef"), waker.waker()), 4u);
  EXPECT_EQ(writer.try_write(bytes_of("ef"), waker.waker()), 0u);
  EXPECT_EQ(writer.space(), 0u);
  EXPECT_EQ(read_string(reader, 1), "a");
  EXPECT_EQ(waker.count(), 1);
  EXPECT_EQ(writer.try_write(bytes_of("ef"), {}), 1u);
  EXPECT_EQ(read_string(reader, 8), "bcde");
}

TEST(BytePipe, ClosedWriterLetsTheReaderTakeTheRestThenReportsTheEnd) {
  auto [reader, writer] = make_byte_pipe(16);
  CountingWaker waker;
  writer.try_write(bytes_of("tail"), {});
  EXPECT_FALSE(reader.at_end());
  EXPECT_EQ(read_string(reader, 2), "ta");
  EXPECT_EQ(read_string(reader, 2), "il");
  EXPECT_EQ(read_string(reader, 2, waker.waker()), "");  // waits for more
  writer.close();
  EXPECT_EQ(waker.count(), 1) << "closing the writer wakes the reader";
  EXPECT_TRUE(reader.at_end());
  EXPECT_EQ(read_string(reader, 2), "");
}

TEST(BytePipe, ClosedReaderMakesWritesTakeNothingAndWakesTheWriter) {
  auto [reader, writer] = make_byte_pipe(2);
  CountingWaker waker;
  writer.try_write(bytes_of("ab"), {});
  // The 2-byte pipe is full, so this write takes nothing and leaves the waker for the reader's
  // close to call.
  EXPECT_EQ(writer.try_write(bytes_of("c"), waker.waker()), 0u);
  reader.close();
  EXPECT_EQ(waker.count(), 1);
  EXPECT_TRUE(writer.reader_closed());
  EXPECT_EQ(writer.try_write(bytes_of("c"), {}), 0u);
  ScriptedSource source({std::string("x")});
  // fill_from sees the closed reader before it reads the source, and reports ReaderClosed.
  EXPECT_EQ(writer.fill_from(source, {}, 64).status, FillStatus::ReaderClosed);
}

TEST(BytePipe, FillFromReportsEverySourceOutcome) {
  auto [reader, writer] = make_byte_pipe(8);
  // The first string is longer than the 8-byte ring. The chunk limit gives 3 bytes, the next fill
  // gives 5 more to fill the ring, and "89" stays in the script until the reader empties the ring.
  // After that the three scripted results come out one per call.
  ScriptedSource source(
      {std::string("0123456789"), IoResult::interrupted(), IoResult::failed("broken"), IoResult::end()});
  CountingWaker reader_waker;
  // This empty read leaves reader_waker for the first fill to call.
  read_string(reader, 1, reader_waker.waker());

  FillResult r = writer.fill_from(source, {}, 3);  // chunk limit
  EXPECT_EQ(r.status, FillStatus::Moved);
  EXPECT_EQ(r.bytes, 3u);
  EXPECT_EQ(reader_waker.count(), 1) << "bytes arriving wake the reader";
  EXPECT_EQ(writer.fill_from(source, {}, 64).bytes, 5u);  // up to the end of the ring
  CountingWaker full_waker;
  // The ring now holds "01234567", so fill reports Full and keeps full_waker for the next read.
  EXPECT_EQ(writer.fill_from(source, full_waker.waker(), 64).status, FillStatus::Full);
  EXPECT_EQ(read_string(reader, 8), "01234567");
  EXPECT_EQ(full_waker.count(), 1);
  EXPECT_EQ(writer.fill_from(source, {}, 64).bytes, 2u);  // "89"
  EXPECT_EQ(writer.fill_from(source, {}, 64).status, FillStatus::Interrupted);
  FillResult failed = writer.fill_from(source, {}, 64);
  EXPECT_EQ(failed.status, FillStatus::Failed);
  EXPECT_EQ(failed.error, "broken");
  EXPECT_EQ(writer.fill_from(source, {}, 64).status, FillStatus::SourceEnded);
  EXPECT_EQ(read_string(reader, 8), "89");
}

TEST(BytePipe, DrainIntoReportsEverySinkOutcome) {
  auto [reader, writer] = make_byte_pipe(8);
  RecordingSink sink;
  CountingWaker empty_waker;
  // Nothing to drain yet: the result is Empty, and the waker stays until "abcdefgh" is written.
  EXPECT_EQ(reader.drain_into(sink, empty_waker.waker(), 64).status, DrainStatus::Empty);
  writer.try_write(bytes_of("abcdefgh"), {});
  EXPECT_EQ(empty_waker.count(), 1);

  sink.limit = 3;
  // The sink takes "abc". The next three calls get the scripted results back and move nothing.
  // Then the chunk limit of 2 gives "de", and the last drain gives "fgh".
  EXPECT_EQ(reader.drain_into(sink, {}, 64).bytes, 3u);
  sink.next_result = IoResult::interrupted();
  EXPECT_EQ(reader.drain_into(sink, {}, 64).status, DrainStatus::Interrupted);
  sink.next_result = IoResult::failed("gone");
  DrainResult failed = reader.drain_into(sink, {}, 64);
  EXPECT_EQ(failed.status, DrainStatus::Failed);
  EXPECT_EQ(failed.error, "gone");
  sink.next_result = IoResult::end();
  EXPECT_EQ(reader.drain_into(sink, {}, 64).status, DrainStatus::SinkEnded);
  sink.limit = SIZE_MAX;
  EXPECT_EQ(reader.drain_into(sink, {}, 2).bytes, 2u);  // chunk limit
  EXPECT_EQ(reader.drain_into(sink, {}, 64).bytes, 3u);
  EXPECT_EQ(sink.written, "abcdefgh");
  writer.close();
  // WriterClosed comes only once the ring is empty and the writer has closed.
  EXPECT_EQ(reader.drain_into(sink, {}, 64).status, DrainStatus::WriterClosed);
}

// A source that produces a fixed number of bytes of a known sequence in irregular pieces.
class SequenceSource : public BlockingSource {
 public:
  explicit SequenceSource(std::size_t total) : total_(total) {}
  IoResult read(std::span<std::byte> out) override {
    if (produced_ == total_) {
      return IoResult::end();
    }
    // Piece sizes run from 1 to 977 bytes and are also bounded by out and by what is left. Byte
    // values are the position modulo 251, and 251 does not divide the 64 KiB ring, so the pattern
    // shifts against the ring on each lap.
    const std::size_t n = std::min({out.size(), total_ - produced_, 1 + produced_ % 977});
    for (std::size_t i = 0; i < n; ++i) {
      out[i] = static_cast<std::byte>((produced_ + i) % 251);
    }
    produced_ += n;
    return IoResult::moved(n);
  }

 private:
  std::size_t total_;
  std::size_t produced_ = 0;
};

TEST(BytePipe, ConcurrentFillAndReadDeliverEveryByteInOrder) {
  constexpr std::size_t kTotal = 3'000'000;
  auto [reader, writer] = make_byte_pipe(64 * 1024);
  std::thread producer([w = std::move(writer)]() mutable {
    SequenceSource source(kTotal);
    Parker parker;
    for (;;) {
      FillResult r = w.fill_from(source, parker.waker(), 16 * 1024);
      // On Full the thread parks until a read calls the waker. Any status other than Moved, such
      // as SourceEnded after kTotal bytes, ends the thread and so closes the writer.
      if (r.status == FillStatus::Full) {
        parker.park();
      } else if (r.status != FillStatus::Moved) {
        break;
      }
    }
  });  // the writer closes when the thread ends
  Parker parker;
  std::vector<std::byte> buffer(5000);
  std::size_t received = 0;
  bool in_order = true;
  for (;;) {
    // The waker is handed over on the same call that finds the pipe empty. A write landing before
    // park therefore sets the parker's token, and park returns at once.
    const std::size_t n = reader.try_read(buffer, parker.waker());
    if (n == 0) {
      if (reader.at_end()) {
        break;
      }
      parker.park();
      continue;
    }
    for (std::size_t i = 0; i < n; ++i) {
      // Mismatches collect into one flag, so a broken order fails once rather than once per byte.
      in_order &= buffer[i] == static_cast<std::byte>((received + i) % 251);
    }
    received += n;
  }
  producer.join();
  EXPECT_EQ(received, kTotal);
  EXPECT_TRUE(in_order);
}

}  // namespace
}  // namespace vozizu::iopoll
