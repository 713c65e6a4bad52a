#pragma once
// The synchronized update: output the peer brackets between "\x1b[?2026h" and "\x1b[?2026l" is held
// back and applied in one go.
//
// States: idle (no deadline) and pending (deadline set). While idle, every slice is parsed; when the
// parse meets a begin sequence (the CSI dispatcher saw private mode 2026 being set), parsing stops right
// after it, the deadline becomes now + 150 ms and the rest of the slice takes the holding path.
//
// Holding path, per slice while pending:
//   1. When held + new bytes come to `kLimit` (2,097,151) or more, the update ends (everything held is
//      parsed) and the new bytes are parsed the ordinary way (they may begin a new update).
//   2. Otherwise the bytes are appended and scanned. Only the exact 8-byte sequences are recognised:
//      every ESC at a position from 7 bytes before the old end of the buffer (so a sequence cut by a
//      slice boundary is seen once complete) to 8 bytes before the new end is looked at, from the last
//      one backwards. A begin renews the deadline and is remembered (the lowest position wins, that is
//      the first begin after the end sequence); an end stops the scan and releases:
//        - with a begin remembered, the bytes before it are parsed and the bytes from it on stay held:
//          the update goes on with the renewed deadline;
//        - otherwise everything held is parsed and the update ends.
//   An update also ends at its deadline (`end`, called by the PTY loop).
//
// Invariants: every byte given to `advance` is parsed exactly once and in order, either at once or
// when released; a release parses every byte it releases, and a begin met while releasing does not
// stop it (the scan has already decided what stays held). The buffer never holds `kLimit` bytes or
// more; emptying it keeps its storage.
//
// The parsing itself is done by the `Sink` (see `SyncSink`), so this logic can be tested on its own.

#include <algorithm>
#include <chrono>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace vozizu::terminal::escape {

// What one parse of a slice did.
struct SyncParseResult {
  // Bytes parsed: all of them, unless a begin sequence stopped the parse right after itself (or the
  // parse stopped early for its own reasons).
  std::size_t consumed = 0;
  bool begin = false;
};

template <typename S>
concept SyncSink = requires(S& sink, std::span<const std::uint8_t> bytes) {
  // Parses until a begin sequence was handled (then stops right after it) or the bytes end; it may
  // also stop early for its own reasons (then `begin` is false and `consumed` short).
  { sink.parse(bytes) } -> std::same_as<SyncParseResult>;
  // Parses all the bytes; begin sequences do not stop it.
  sink.release(bytes);
  // The terminal's reset of private mode 2026, written at every end of an update.
  sink.end_of_update();
};

class SyncUpdate {
 public:
  using Clock = std::chrono::steady_clock;
  using TimePoint = Clock::time_point;
  // The monotonic clock; tests inject their own.
  using Now = std::function<TimePoint()>;

  static constexpr std::chrono::milliseconds kTimeout{150};
  static constexpr std::size_t kReservedBytes = std::size_t{2} * 1024 * 1024;
  // Held plus new bytes reaching this end the update.
  static constexpr std::size_t kLimit = 2'097'151;
  static constexpr std::size_t kSequenceLength = 8;

  // `reserved_bytes` is set aside for the buffer at once (the PTY thread's update reserves the default);
  // a smaller reservation only means the buffer grows when an update holds more.
  explicit SyncUpdate(Now now = &Clock::now, std::size_t reserved_bytes = kReservedBytes) : now_(std::move(now)) {
    buffer_.reserve(reserved_bytes);
  }

  // Pending exactly while set.
  std::optional<TimePoint> deadline() const { return deadline_; }
  std::size_t buffered_len() const { return buffer_.size(); }

  // Returns the bytes taken: all of them, unless the sink's parse stopped early without a begin
  // sequence (the caller gives the rest again later).
  template <SyncSink S>
  std::size_t advance(S& sink, std::span<const std::uint8_t> bytes) {
    const std::size_t total = bytes.size();
    for (;;) {
      if (!deadline_) {
        const SyncParseResult result = sink.parse(bytes);
        if (!result.begin) return total - bytes.size() + result.consumed;
        deadline_ = now_() + kTimeout;
        bytes = bytes.subspan(result.consumed);
      }
      if (buffer_.size() + bytes.size() < kLimit) {
        hold(sink, bytes);
        return total;
      }
      // Too large: apply what is held, then parse the new bytes the ordinary way.
      end(sink);
    }
  }

  // Parses everything held and ends the update; without a pending update it only writes the
  // terminal's record.
  template <SyncSink S>
  void end(S& sink) {
    sink.release(std::span<const std::uint8_t>(buffer_));
    sink.end_of_update();
    deadline_.reset();
    buffer_.clear();
  }

 private:
  static constexpr std::uint8_t kBegin[kSequenceLength] = {0x1b, '[', '?', '2', '0', '2', '6', 'h'};
  static constexpr std::uint8_t kEnd[kSequenceLength] = {0x1b, '[', '?', '2', '0', '2', '6', 'l'};

  bool sequence_at(std::size_t pos, const std::uint8_t (&sequence)[kSequenceLength]) const {
    return std::memcmp(buffer_.data() + pos, sequence, kSequenceLength) == 0;
  }

  template <SyncSink S>
  void hold(S& sink, std::span<const std::uint8_t> bytes) {
    const std::size_t old_size = buffer_.size();
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    if (buffer_.size() < kSequenceLength) return;

    const std::size_t first = old_size > kSequenceLength - 1 ? old_size - (kSequenceLength - 1) : 0;
    std::optional<std::size_t> renewal;
    for (std::size_t pos = buffer_.size() - kSequenceLength + 1; pos-- > first;) {
      if (buffer_[pos] != 0x1b) continue;
      if (sequence_at(pos, kBegin)) {
        renewal = pos;
      } else if (sequence_at(pos, kEnd)) {
        if (renewal) deadline_ = now_() + kTimeout;
        release(sink, renewal);
        return;
      }
    }
    if (renewal) deadline_ = now_() + kTimeout;
  }

  template <SyncSink S>
  void release(S& sink, std::optional<std::size_t> renewal) {
    if (!renewal) {
      end(sink);
      return;
    }
    sink.release(std::span<const std::uint8_t>(buffer_.data(), *renewal));
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(*renewal));
  }

  Now now_;
  std::optional<TimePoint> deadline_;
  std::vector<std::uint8_t> buffer_;
};

}  // namespace vozizu::terminal::escape
