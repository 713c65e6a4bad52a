// Feeds arbitrary bytes to the parser whole and cut into slices, with and without ASCII runs and stop
// requests, and checks that every feed gives the same event trace and that every event keeps within
// the parser's limits.
//
// Input layout: byte 0 = number of cuts (mod 16), then two bytes per cut (position, little endian,
// taken modulo the stream length + 1), then one byte = events per stop request (mod 8; 0 = never),
// then the stream.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "vozizu/vtparse/parser.h"
#include "vozizu/vtparse/testing/trace_recorder.h"

namespace {

using vozizu::vtparse::Intermediates;
using vozizu::vtparse::OscParams;
using vozizu::vtparse::Params;
using vozizu::vtparse::Parser;
using vozizu::vtparse::testing::TraceRecorder;

// Returns quietly when the condition holds; otherwise it prints which limit broke and aborts, so
// the fuzzer records the input as a crash.
void check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "limit broken: %s\n", what);
  std::abort();
}

// Shared by csi_dispatch and hook. There must be 1 to Params::capacity values, no group may be
// empty, and the group sizes must add up to the flat count, so the grouped and flat views agree on
// every value.
void check_header(const Params& params, Intermediates intermediates, char final) {
  check(params.size() >= 1 && params.size() <= Params::capacity, "1 to 32 parameter values");
  std::size_t grouped = 0;
  for (std::span<const std::uint16_t> group : params.groups()) {
    check(!group.empty(), "no empty parameter group");
    grouped += group.size();
  }
  check(grouped == params.size(), "every value in one group");
  check(intermediates.size() <= vozizu::vtparse::max_intermediates, "at most 2 intermediates");
  check(final >= 0x40 && final <= 0x7E, "final byte 0x40..0x7E");
}

// The whole feed's recorder, which also checks each event's arguments.
struct CheckedRecorder : TraceRecorder<> {
  // A printed character must be a Unicode scalar value (no surrogate, nothing above U+10FFFF) and
  // no C0 or C1 control; DEL (0x7F) passes because the parser prints it.
  void print(char32_t c) {
    check(c >= 0x20 && !(c >= 0x80 && c <= 0x9F) && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF),
          "printable scalar value");
    TraceRecorder<>::print(c);
  }
  // ESC is left out because the parser starts a sequence with it instead of executing it.
  void execute(std::uint8_t byte) {
    check((byte < 0x20 && byte != 0x1B) || (byte >= 0x80 && byte <= 0x9F), "C0 (not ESC) or C1 control");
    TraceRecorder<>::execute(byte);
  }
  void csi_dispatch(const Params& params, Intermediates intermediates, bool ignore, char final) {
    check_header(params, intermediates, final);
    TraceRecorder<>::csi_dispatch(params, intermediates, ignore, final);
  }
  void hook(const Params& params, Intermediates intermediates, bool ignore, char final) {
    check_header(params, intermediates, final);
    TraceRecorder<>::hook(params, intermediates, ignore, final);
  }
  // ESC finals start at 0x30, lower than the 0x40 of CSI and DCS finals, because bytes such as '7'
  // and '8' end ESC sequences.
  void esc_dispatch(Intermediates intermediates, bool ignore, std::uint8_t final) {
    check(intermediates.size() <= vozizu::vtparse::max_intermediates, "at most 2 intermediates");
    check(final >= 0x30 && final <= 0x7E, "ESC final byte 0x30..0x7E");
    TraceRecorder<>::esc_dispatch(intermediates, ignore, final);
  }
  // The byte count is summed over all parameters, so the cap bounds the whole store, not each
  // parameter.
  void osc_dispatch(OscParams params, bool bell_terminated) {
    check(params.size() >= 1 && params.size() <= vozizu::vtparse::max_osc_params, "1 to 16 OSC parameters");
    std::size_t bytes = 0;
    for (auto param : params) bytes += param.size();
    check(bytes <= vozizu::vtparse::max_osc_bytes, "OSC store within its cap");
    TraceRecorder<>::osc_dispatch(params, bell_terminated);
  }
};

// Only the whole feed uses CheckedRecorder; the cut feeds must match its trace line for line, so
// they need no checks of their own. It aborts if feed saw two empty advances in a row, or if any
// event arrived after a stop request and before resume.
template <typename Recorder>
std::vector<std::string> trace(std::span<const std::uint8_t> stream, std::span<const std::size_t> cuts,
                               std::size_t stop_after) {
  Parser parser;
  Recorder recorder;
  recorder.stop_after = stop_after;
  if (!vozizu::vtparse::testing::feed(parser, recorder, stream, cuts)) {
    std::fprintf(stderr, "advance stalled\n");
    std::abort();
  }
  if (recorder.events_after_stop() != 0) {
    std::fprintf(stderr, "events delivered after a stop request\n");
    std::abort();
  }
  return recorder.lines();
}

// On a mismatch it prints both traces in full, so the differing line can be read from the crash
// log.
void expect_same(const std::vector<std::string>& expected, const std::vector<std::string>& actual, const char* feed) {
  if (expected == actual) return;
  std::fprintf(stderr, "trace differs when fed %s\n--- whole:\n", feed);
  for (const std::string& line : expected) std::fprintf(stderr, "%s\n", line.c_str());
  std::fprintf(stderr, "--- %s:\n", feed);
  for (const std::string& line : actual) std::fprintf(stderr, "%s\n", line.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> input(data, size);
  if (input.empty()) return 0;
  // The byte is taken mod 16, giving 0 to 15 cuts.
  const std::size_t cut_count = input[0] % 16;
  input = input.subspan(1);
  // The input needs two bytes per cut plus the stop byte, or it is skipped; the stream after them
  // may be empty.
  if (input.size() < 2 * cut_count + 1) return 0;
  const std::span<const std::uint8_t> cut_bytes = input.first(2 * cut_count);
  // 0 never stops; 1 to 7 asks for a stop after that many events since the last resume.
  const std::size_t stop_after = input[2 * cut_count] % 8;
  const std::span<const std::uint8_t> stream = input.subspan(2 * cut_count + 1);

  std::vector<std::size_t> cuts;
  for (std::size_t i = 0; i < cut_count; ++i) {
    // Little endian: bytes 0x34 0x12 give 0x1234 = 4660, and with a 100-byte stream the next step
    // makes that 4660 % 101 = 14.
    const std::size_t position = cut_bytes[2 * i] | (static_cast<std::size_t>(cut_bytes[2 * i + 1]) << 8);
    // Taking the position mod length + 1 lets a cut fall at the very end. Duplicate cuts give
    // empty slices, which feed passes to advance once and then moves on.
    cuts.push_back(position % (stream.size() + 1));
  }
  // feed takes positions in ascending order; its subspan of end - begin assumes no cut comes
  // before the previous one.
  std::sort(cuts.begin(), cuts.end());

  // The reference trace: the whole stream, no cuts and no stops, with every event checked against
  // the limits.
  const std::vector<std::string> whole = trace<CheckedRecorder>(stream, {}, 0);
  // Per-character prints with stop requests; the next feed adds ASCII runs and, through the
  // default, text runs.
  expect_same(whole, trace<TraceRecorder<false, true>>(stream, cuts, stop_after), "cut, with stops");
  expect_same(whole, trace<TraceRecorder<true, true>>(stream, cuts, stop_after), "cut, ASCII runs, with stops");
  // Feeding one byte at a time costs an advance per byte, so only streams up to 512 bytes get it.
  if (stream.size() <= 512) {
    std::vector<std::size_t> every_byte;
    // Cuts at 1 to size - 1 give exactly size one-byte slices, with no empty slice at either end.
    for (std::size_t i = 1; i < stream.size(); ++i) every_byte.push_back(i);
    expect_same(whole, trace<TraceRecorder<true>>(stream, every_byte, 0), "one byte at a time");
  }
  return 0;
}
