// The synchronized update on its own, with a sink that parses with the real state machine and records
// every byte it parses: whatever the slices, every byte fed is parsed exactly once and in order.

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "escape/sync_sequences.h"
#include "vozizu/terminal/escape/sync_update.h"
#include "vozizu/vtparse/parser.h"

namespace vozizu::terminal::escape {
namespace {

using namespace std::chrono_literals;

// Prints are recorded; a set-private-mode sequence naming 2026 requests a stop, as the CSI dispatcher
// does.
struct BeginDetector {
  std::string printed;
  bool begin = false;

  void print(char32_t c) { printed += c < 0x80 ? static_cast<char>(c) : '?'; }
  void execute(std::uint8_t) {}
  void csi_dispatch(const vtparse::Params& params, vtparse::Intermediates ints, bool, char final) {
    if (final != 'h' || ints.size() != 1 || ints[0] != '?') return;
    for (const auto group : params.groups()) begin = begin || group[0] == 2026;
  }
  void esc_dispatch(vtparse::Intermediates, bool, std::uint8_t) {}
  void osc_dispatch(vtparse::OscParams, bool) {}
  void hook(const vtparse::Params&, vtparse::Intermediates, bool, char) {}
  void put(std::uint8_t) {}
  void unhook() {}
  bool stop_requested() const { return begin; }
};

struct RecordingSink {
  vtparse::Parser parser;
  BeginDetector handler;
  std::string parsed;
  int ends = 0;

  SyncParseResult parse(std::span<const std::uint8_t> bytes) {
    const std::size_t consumed = parser.advance(handler, bytes);
    parsed.append(reinterpret_cast<const char*>(bytes.data()), consumed);
    return {consumed, std::exchange(handler.begin, false)};
  }
  void release(std::span<const std::uint8_t> bytes) {
    parsed.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    while (!bytes.empty()) {
      bytes = bytes.subspan(parser.advance(handler, bytes));
      handler.begin = false;
    }
  }
  void end_of_update() { ++ends; }
};

struct FakeClock {
  SyncUpdate::TimePoint now{};
  SyncUpdate::Now function() {
    return [this] { return now; };
  }
};

std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

using testing::BSU;
using testing::cat;
using testing::ESU;

struct Outcome {
  std::string printed;  // before the final end
  bool pending = false;
  std::string held;  // printable text still held
};

// Feeds `stream` cut at `cuts`, then checks what was parsed and shown before an explicit end.
Outcome feed(const std::string& stream, const std::vector<std::size_t>& cuts, RecordingSink& sink, SyncUpdate& sync) {
  std::size_t begin = 0;
  for (std::size_t cut : cuts) {
    sync.advance(sink, bytes_of(std::string_view(stream).substr(begin, cut - begin)));
    begin = cut;
  }
  sync.advance(sink, bytes_of(std::string_view(stream).substr(begin)));
  Outcome outcome{sink.handler.printed, sync.deadline().has_value(), {}};
  sync.end(sink);
  outcome.held = sink.handler.printed.substr(outcome.printed.size());
  return outcome;
}

struct SplitCase {
  const char* name;
  std::string stream;
  Outcome expected;
};

std::vector<SplitCase> split_cases() {
  return {
      {"text around an update", cat({"a", BSU, "bc", ESU, "d"}), {"abcd", false, ""}},
      {"never ended", cat({"a", BSU, "x"}), {"a", true, "x"}},
      {"end then begin renews", cat({BSU, "x", ESU, BSU, "y"}), {"x", true, "y"}},
      // The first begin after the end wins: C and D both stay held.
      {"several begins after the end", cat({BSU, "A", ESU, "B", BSU, "C", BSU, "D"}), {"AB", true, "CD"}},
      {"begin inside held data only renews", cat({BSU, "a", BSU, "b", ESU, "c"}), {"abc", false, ""}},
      {"other forms are held", cat({"\x1b[?2026;1h", "x", "\x1b[?2026;1l", "y", ESU, "z"}), {"xyz", false, ""}},
      {"end and text held after a renewal", cat({BSU, "p", ESU, BSU, "q", ESU, "r"}), {"pqr", false, ""}},
      {"utf-8 inside", cat({BSU, "\xe2\x94\x80", ESU, "e"}), {"?e", false, ""}},
      {"parser state carries on after the release", cat({BSU, "x", ESU, "\x1b]0;t", "i\x07z"}), {"xz", false, ""}},
      {"a begin ends an OSC string", cat({"\x1b]0;t", BSU, "\x07", BSU, "m", ESU}), {"m", false, ""}},
  };
}

// The split test makes thousands of updates over short streams: a small reservation serves them (the
// buffer grows past it when it must).
constexpr std::size_t kSmallReservation = 64;

TEST(SyncUpdate, EveryByteParsedOnceInOrderForEverySplit) {
  for (const SplitCase& c : split_cases()) {
    const std::size_t n = c.stream.size();
    std::vector<std::vector<std::size_t>> cut_sets;
    for (std::size_t i = 0; i <= n; ++i) {
      for (std::size_t j = i; j <= n; ++j) cut_sets.push_back({i, j});
    }
    std::vector<std::size_t> every_byte;
    for (std::size_t i = 1; i < n; ++i) every_byte.push_back(i);
    cut_sets.push_back(every_byte);

    for (const auto& cuts : cut_sets) {
      FakeClock clock;
      SyncUpdate sync(clock.function(), kSmallReservation);
      RecordingSink sink;
      const Outcome outcome = feed(c.stream, cuts, sink, sync);
      std::string where = std::string(c.name) + " cuts:";
      for (auto cut : cuts) where += " " + std::to_string(cut);
      ASSERT_EQ(sink.parsed, c.stream) << where;
      EXPECT_EQ(outcome.printed, c.expected.printed) << where;
      EXPECT_EQ(outcome.pending, c.expected.pending) << where;
      EXPECT_EQ(outcome.held, c.expected.held) << where;
      EXPECT_EQ(sync.buffered_len(), 0u) << where;
      EXPECT_FALSE(sync.deadline()) << where;
    }
  }
}

TEST(SyncUpdate, NothingHeldReachesTheSinkUntilTheEnd) {
  FakeClock clock;
  SyncUpdate sync(clock.function());
  RecordingSink sink;
  sync.advance(sink, bytes_of(cat({"a", BSU, "bc"})));
  EXPECT_EQ(sink.handler.printed, "a");
  EXPECT_EQ(sync.buffered_len(), 2u);
  sync.advance(sink, bytes_of("\x1b[?20"));
  EXPECT_EQ(sink.handler.printed, "a");
  sync.advance(sink, bytes_of("26l"));  // the end sequence completed by the next slice
  EXPECT_EQ(sink.handler.printed, "abc");
  EXPECT_FALSE(sync.deadline());
  EXPECT_EQ(sync.buffered_len(), 0u);
  EXPECT_EQ(sink.ends, 1);
}

TEST(SyncUpdate, DeadlineIsSetAndRenewedOnlyByExactBegins) {
  FakeClock clock;
  clock.now += 1s;
  SyncUpdate sync(clock.function());
  RecordingSink sink;
  EXPECT_FALSE(sync.deadline());

  sync.advance(sink, bytes_of(BSU));
  const auto first = clock.now + 150ms;
  EXPECT_EQ(sync.deadline(), first);

  clock.now += 100ms;
  sync.advance(sink, bytes_of("\x1b[?2026;1h x \x1b[?2026;1l"));
  EXPECT_EQ(sync.deadline(), first) << "other forms are not recognised inside held data";

  sync.advance(sink, bytes_of(BSU));
  EXPECT_EQ(sync.deadline(), clock.now + 150ms);
  EXPECT_EQ(sink.ends, 0);
}

TEST(SyncUpdate, EndWithoutPendingUpdateStillReportsTheEnd) {
  FakeClock clock;
  SyncUpdate sync(clock.function());
  RecordingSink sink;
  sync.end(sink);
  EXPECT_EQ(sink.ends, 1);
  EXPECT_EQ(sink.parsed, "");
}

TEST(SyncUpdate, SizeLimitEndsTheUpdateAndParsesTheSliceOrdinarily) {
  FakeClock clock;
  SyncUpdate sync(clock.function());
  RecordingSink sink;
  sync.advance(sink, bytes_of(BSU));

  const std::string chunk(SyncUpdate::kLimit - 1, 'x');  // the most the buffer may hold
  sync.advance(sink, bytes_of(chunk));
  EXPECT_EQ(sync.buffered_len(), SyncUpdate::kLimit - 1);
  EXPECT_TRUE(sync.deadline());
  EXPECT_EQ(sink.handler.printed.size(), 0u);

  // The byte that reaches the limit: the held bytes are applied, then this slice is parsed, and a
  // begin in it starts a new update holding what follows.
  sync.advance(sink, bytes_of(cat({"y", BSU, "z"})));
  EXPECT_EQ(sink.ends, 1);
  EXPECT_EQ(sink.handler.printed.size(), SyncUpdate::kLimit);
  EXPECT_EQ(sink.handler.printed.back(), 'y');
  EXPECT_TRUE(sync.deadline());
  EXPECT_EQ(sync.buffered_len(), 1u);
}

TEST(SyncUpdate, HugeSliceAfterBeginIsParsedAtOnce) {
  FakeClock clock;
  SyncUpdate sync(clock.function());
  RecordingSink sink;
  const std::string stream = cat({BSU, std::string(SyncUpdate::kLimit, 'x')});
  sync.advance(sink, bytes_of(stream));
  EXPECT_EQ(sink.ends, 1);
  EXPECT_EQ(sink.parsed, stream);
  EXPECT_FALSE(sync.deadline());
  EXPECT_EQ(sync.buffered_len(), 0u);
}

}  // namespace
}  // namespace vozizu::terminal::escape
