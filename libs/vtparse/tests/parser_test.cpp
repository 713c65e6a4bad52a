// The parser's event trace for byte streams, fed whole and in every other way: cut at each position,
// one byte at a time, with ASCII runs, and stopped after every event.

#include "vozizu/vtparse/parser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vozizu/vtparse/testing/trace_recorder.h"

namespace vozizu::vtparse {
namespace {

using namespace std::string_view_literals;
using testing::TraceRecorder;

// One input and the trace the parser must give for it; the name labels failures through
// SCOPED_TRACE.
struct TraceCase {
  const char* name;
  std::string input;
  std::vector<std::string> trace;
  // Long inputs are cut only here; inputs up to kExhaustiveLimit bytes are cut at every position.
  std::vector<std::size_t> cuts = {};
};

// Inputs up to this size are fed once for each single cut position (size + 1 feeds) and once one
// byte at a time. Longer inputs, the OSC cases past the cap, use their listed cuts instead.
constexpr std::size_t kExhaustiveLimit = 600;

// Joins count copies of text; a count of 0 gives an empty string.
std::string repeat(std::string_view text, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += text;
  return out;
}

// "1;1;...;1" with `count` values separated by `separator`.
std::string values(std::size_t count, char separator = ';') {
  // values(3) gives "1;1;1", three groups of one, and values(3, ':') gives "1:1:1", one group of
  // three. A count of 0 still gives "1".
  std::string out = "1";
  for (std::size_t i = 1; i < count; ++i) out += std::string(1, separator) + "1";
  return out;
}

// osc_params(3) gives "0;1;2". Each parameter is distinct, so a lost or shifted parameter shows up
// in the trace.
std::string osc_params(std::size_t count) {
  std::string out = "0";
  for (std::size_t i = 1; i < count; ++i) out += ";" + std::to_string(i);
  return out;
}

// The trace form of osc_params: quoted_list(3) gives "0" "1" "2", quoted and separated by spaces
// the way the recorder writes OSC parameters.
std::string quoted_list(std::size_t count) {
  std::string out = "\"0\"";
  for (std::size_t i = 1; i < count; ++i) out += " \"" + std::to_string(i) + "\"";
  return out;
}

// The cap counts the bytes of all parameters together, separators not included. In the cap cases,
// "52" and "c" use 3 bytes and leave kCap - 3 for the payload; "1" uses 1 and leaves kCap - 1.
const std::size_t kCap = max_osc_bytes;

// A function-local static, built on the first call and shared by every later call; the cases
// longer than kCap hold millions of bytes each.
const std::vector<TraceCase>& trace_cases() {
  // In the cap cases the listed cuts sit where the store fills, at the separator after it, and
  // inside the next introducer. With "\033]52;c;" at 7 bytes, the A's end at kCap + 4, so the BBB
  // starts there and the ';' falls at kCap + 7. In "separator at the cap", the ';' falls at kCap +
  // 3.
  static const std::vector<TraceCase> cases = {
      // Ground-state text.
      {"ascii", "abc", {"print \"abc\""}},
      {"long ascii with line ends",
       repeat("0123456789abcdef", 5) + "\r\n" + "x",
       {"print \"" + repeat("0123456789abcdef", 5) + "\"", "execute 0x0d", "execute 0x0a", "print \"x\""}},
      {"DEL is printed",
       "a\x7f"
       "b",
       {"print \"a\\x7fb\""}},
      {"C0 controls in text",
       std::string("a\nb\0\r"sv),
       {"print \"a\"", "execute 0x0a", "print \"b\"", "execute 0x00", "execute 0x0d"}},
      {"CAN and SUB in text are only executed",
       "\x18\x1a"
       "a",
       {"execute 0x18", "execute 0x1a", "print \"a\""}},
      {"two-byte character", "\xc3\xa9", {"print \"\\u{e9}\""}},
      {"three-byte character", "\xe2\x94\x80", {"print \"\\u{2500}\""}},
      {"four-byte character",
       "a\xf0\x9f\x98\x80"
       "b",
       {"print \"a\\u{1f600}b\""}},
      {"highest code point", "\xf4\x8f\xbf\xbf", {"print \"\\u{10ffff}\""}},
      {"replacement character itself", "\xef\xbf\xbd", {"print \"\\u{fffd}\""}},
      {"CJK run", "\xe4\xb8\xad\xe6\x96\x87", {"print \"\\u{4e2d}\\u{6587}\""}},
      {"text with ASCII, DEL and a C1 control between characters",
       "\xe4\xb8\xad, \xe6\x96\x87"
       "abcdefghijkl\xe4\xb8\xad\x7f\xc2\x85"
       "x",
       {"print \"\\u{4e2d}, \\u{6587}abcdefghijkl\\u{4e2d}\\x7f\"", "execute 0x85", "print \"x\""}},
      {"text longer than one run", repeat("\xc3\xa9", 290) + "a", {"print \"" + repeat("\\u{e9}", 290) + "a\""}},
      {"bad continuation resumes at the bad byte", "\xe2(", {"print \"\\u{fffd}(\""}},
      {"truncated three-byte before ASCII",
       "\xe2\x94"
       "A",
       {"print \"\\u{fffd}A\""}},
      {"truncated sequence before a C0 control", "\xe2\n", {"print \"\\u{fffd}\"", "execute 0x0a"}},
      {"truncated sequence before ESC", "\xe2\x94\033[m", {"print \"\\u{fffd}\"", "csi params=0 final=m"}},
      {"truncated sequence at the end is held", "a\xf0\x9f\x98", {"print \"a\""}},
      {"lone C1 byte is executed",
       "\x9b"
       "31m",
       {"execute 0x9b", "print \"31m\""}},
      {"lone 0x9C and 0x80", "\x80\x9c", {"execute 0x80", "execute 0x9c"}},
      {"8-bit DCS and OSC introducers are only executed",
       "\x90q\x9d"
       "0;t\x07",
       {"execute 0x90", "print \"q\"", "execute 0x9d", "print \"0;t\"", "execute 0x07"}},
      {"encoded CSI introducer is only executed",
       "\xc2\x9b"
       "1m",
       {"execute 0x9b", "print \"1m\""}},
      {"lone continuation above 0x9F", "\xa0\xbf", {"print \"\\u{fffd}\\u{fffd}\""}},
      {"encoded C1 control is executed", "\xc2\x85\xc2\x9f", {"execute 0x85", "execute 0x9f"}},
      {"encoded U+00A0 is printed", "\xc2\xa0", {"print \"\\u{a0}\""}},
      {"surrogate", "\xed\xa0\x80", {"print \"\\u{fffd}\\u{fffd}\"", "execute 0x80"}},
      {"overlong two-byte", "\xc0\xaf", {"print \"\\u{fffd}\\u{fffd}\""}},
      {"overlong three-byte", "\xe0\x80\xaf", {"print \"\\u{fffd}\"", "execute 0x80", "print \"\\u{fffd}\""}},
      {"above U+10FFFF", "\xf4\x90\x80\x80", {"print \"\\u{fffd}\"", "execute 0x90", "execute 0x80", "execute 0x80"}},
      {"invalid lead bytes",
       "\xf5\xff"
       "a",
       {"print \"\\u{fffd}\\u{fffd}a\""}},
      {"four-byte prefix then ASCII",
       "\xf0\x9f\x98"
       "a",
       {"print \"\\u{fffd}a\""}},

      // Escape sequences.
      {"ESC 7", "\0337", {"esc final=7"}},
      {"ESC c", "\033c", {"esc final=c"}},
      {"designation", "\033(0", {"esc ints=\"(\" final=0"}},
      {"two intermediates", "\033$(B", {"esc ints=\"$(\" final=B"}},
      {"third intermediate sets ignore", "\033()*B", {"esc ints=\"()\" final=B ignore"}},
      {"string terminator alone dispatches nothing",
       "\033\\"
       "a",
       {"print \"a\""}},
      {"backslash after an intermediate dispatches", "\033(\\", {"esc ints=\"(\" final=\\"}},
      {"final after intermediate from 0x30", "\033#8", {"esc ints=\"#\" final=8"}},
      {"C0 inside escape is executed", "\033\n7", {"execute 0x0a", "esc final=7"}},
      {"C0 inside escape intermediate", "\033(\r0", {"execute 0x0d", "esc ints=\"(\" final=0"}},
      {"DEL inside escape is ignored",
       "\033\x7f"
       "7",
       {"esc final=7"}},
      {"C1 inside escape is ignored",
       "\033\x9b"
       "7",
       {"esc final=7"}},
      {"high byte inside escape intermediate",
       "\033(\xe2"
       "B",
       {"esc ints=\"(\" final=B"}},
      {"CAN cancels an escape sequence",
       "\033(\x18"
       "0",
       {"execute 0x18", "print \"0\""}},
      {"SUB cancels an escape sequence",
       "\033\x1a"
       "7",
       {"execute 0x1a", "print \"7\""}},
      {"ESC restarts an escape sequence", "\033(\0337", {"esc final=7"}},
      {"ESC ESC", "\033\033[m", {"csi params=0 final=m"}},

      // Control sequences.
      {"CSI m carries one zero", "\033[m", {"csi params=0 final=m"}},
      {"SGR", "\033[1;31m", {"csi params=1;31 final=m"}},
      {"empty first parameter", "\033[;5H", {"csi params=0;5 final=H"}},
      {"empty last parameter", "\033[5;H", {"csi params=5;0 final=H"}},
      {"sub-parameters", "\033[38:2::10:20:30m", {"csi params=38:2:0:10:20:30 final=m"}},
      {"mixed groups", "\033[4:3;1;58:5:9m", {"csi params=4:3;1;58:5:9 final=m"}},
      {"leading zeros", "\033[0000012m", {"csi params=12 final=m"}},
      {"largest value", "\033[65535m", {"csi params=65535 final=m"}},
      {"value saturates", "\033[99999;65536;1000000000000m", {"csi params=65535;65535;65535 final=m"}},
      {"saturated sub-parameter", "\033[4:70000m", {"csi params=4:65535 final=m"}},
      {"private marker", "\033[?25h", {"csi ints=\"?\" params=25 final=h"}},
      {"private marker and intermediate", "\033[?1$p", {"csi ints=\"?$\" params=1 final=p"}},
      {"marker >", "\033[>0c", {"csi ints=\">\" params=0 final=c"}},
      {"marker =", "\033[=5u", {"csi ints=\"=\" params=5 final=u"}},
      {"marker <", "\033[<0;10;20M", {"csi ints=\"<\" params=0;10;20 final=M"}},
      {"marker among parameters drops the sequence",
       "\033[1?h"
       "x",
       {"print \"x\""}},
      {"second marker drops the sequence",
       "\033[??h"
       "x",
       {"print \"x\""}},
      {"parameter after intermediate drops the sequence",
       "\033[1 1q"
       "x",
       {"print \"x\""}},
      {"marker after intermediate drops the sequence",
       "\033[ ?q"
       "x",
       {"print \"x\""}},
      {"intermediate", "\033[2 q", {"csi ints=\" \" params=2 final=q"}},
      {"intermediate right after ESC [", "\033[ q", {"csi ints=\" \" params=0 final=q"}},
      {"third intermediate sets ignore", "\033[1!!!p", {"csi ints=\"!!\" params=1 final=p ignore"}},
      {"marker counts as an intermediate", "\033[?1 $p", {"csi ints=\"? \" params=1 final=p ignore"}},
      {"C0 inside CSI is executed", "\033[1\n;2H", {"execute 0x0a", "csi params=1;2 final=H"}},
      {"BEL inside CSI entry", "\033[\x07m", {"execute 0x07", "csi params=0 final=m"}},
      {"C0 inside CSI intermediate", "\033[1 \tq", {"execute 0x09", "csi ints=\" \" params=1 final=q"}},
      {"DEL inside CSI is ignored",
       "\033[1\x7f"
       "2m",
       {"csi params=12 final=m"}},
      {"C1 inside CSI is ignored",
       "\033[1\x9c"
       "2m",
       {"csi params=12 final=m"}},
      {"high bytes inside CSI are ignored", "\033[1\xe2\x94\x80m", {"csi params=1 final=m"}},
      {"CAN cancels CSI",
       "\033[1\x18"
       "m",
       {"execute 0x18", "print \"m\""}},
      {"SUB cancels CSI",
       "\033[?1\x1a"
       "h",
       {"execute 0x1a", "print \"h\""}},
      {"ESC restarts CSI", "\033[1\033[2m", {"csi params=2 final=m"}},
      {"lowest and highest final", "\033[@\033[~", {"csi params=0 final=@", "csi params=0 final=~"}},
      {"dropped sequence still executes C0",
       "\033[1?\n2h"
       "x",
       {"execute 0x0a", "print \"x\""}},
      {"CAN ends a dropped sequence",
       "\033[1?\x18"
       "h",
       {"execute 0x18", "print \"h\""}},
      {"ESC ends a dropped sequence", "\033[1?\033[m", {"csi params=0 final=m"}},
      {"text after a sequence",
       "\033[1mbold\033[0m",
       {"csi params=1 final=m", "print \"bold\"", "csi params=0 final=m"}},
      {"32 values", "\033[" + values(32) + "m", {"csi params=" + values(32) + " final=m"}},
      {"33 values", "\033[" + values(33) + "m", {"csi params=" + values(32) + " final=m ignore"}},
      {"31 values and a trailing separator", "\033[" + values(31) + ";m", {"csi params=" + values(31) + ";0 final=m"}},
      {"32 values and a trailing separator",
       "\033[" + values(32) + ";m",
       {"csi params=" + values(32) + " final=m ignore"}},
      {"40 values", "\033[" + values(40) + "m", {"csi params=" + values(32) + " final=m ignore"}},
      {"sub-parameters count against 32",
       "\033[" + values(33, ':') + "m",
       {"csi params=" + values(32, ':') + " final=m ignore"}},
      {"overflow inside a group keeps the group",
       "\033[" + values(30) + ";4:3:2:1m",
       {"csi params=" + values(30) + ";4:3 final=m ignore"}},

      // OSC strings.
      {"OSC ended by BEL", "\033]0;a;b\x07", {"osc bel=1 \"0\" \"a\" \"b\""}},
      {"OSC ended by ST", "\033]0;a;b\033\\", {"osc bel=0 \"0\" \"a\" \"b\""}},
      {"OSC ended by CAN",
       "\033]0;title\x18"
       "x",
       {"osc bel=0 \"0\" \"title\"", "execute 0x18", "print \"x\""}},
      {"OSC ended by SUB", "\033]2;t\x1a", {"osc bel=0 \"2\" \"t\"", "execute 0x1a"}},
      {"ESC after OSC starts the next sequence", "\033]0;t\033[m", {"osc bel=0 \"0\" \"t\"", "csi params=0 final=m"}},
      {"empty OSC", "\033]\x07", {"osc bel=1 \"\""}},
      {"OSC interrupted by another OSC", "\033]0;a\033]1;b\x07", {"osc bel=0 \"0\" \"a\"", "osc bel=1 \"1\" \"b\""}},
      {"trailing separator", "\033]0;\x07", {"osc bel=1 \"0\" \"\""}},
      {"empty parameters", "\033];;\x07", {"osc bel=1 \"\" \"\" \"\""}},
      {"C0 inside OSC is ignored", "\033]0;a\nb\tc\x07", {"osc bel=1 \"0\" \"abc\""}},
      {"UTF-8 and C1 bytes are OSC text",
       "\033]2;\xe2\x94\x80\x9c\x9b\x07",
       {"osc bel=1 \"2\" \"\\xe2\\x94\\x80\\x9c\\x9b\""}},
      {"DEL is OSC text", "\033]0;a\x7f\x07", {"osc bel=1 \"0\" \"a\\x7f\""}},
      {"16 parameters", "\033]" + osc_params(16) + "\x07", {"osc bel=1 " + quoted_list(16)}},
      {"text after the 16th separator is lost", "\033]" + osc_params(17) + "\x07", {"osc bel=1 " + quoted_list(16)}},
      {"more separators after the 16th end nothing",
       "\033]" + osc_params(16) + ";;x;y\x07",
       {"osc bel=1 " + quoted_list(16)}},
      {"OSC store starts empty each time", "\033]1;a\x07\033]2\x07", {"osc bel=1 \"1\" \"a\"", "osc bel=1 \"2\""}},
      {"OSC clipboard payload",
       "\033]52;c;" + repeat("QUJD", 40) + "\033\\",
       {"osc bel=0 \"52\" \"c\" <160 bytes: \"QUJDQUJD\"...\"QUJDQUJD\">"}},
      {"OSC cap drops the bytes past 4 MiB",
       "\033]52;c;" + std::string(kCap - 3, 'A') +
           "BBB;x\x07"
           "z",
       {"osc bel=1 \"52\" \"c\" <" + std::to_string(kCap - 3) + " bytes: \"AAAAAAAA\"...\"AAAAAAAA\">", "print \"z\""},
       {1, 4, 6, 1000, kCap - 1, kCap + 4, kCap + 5, kCap + 8}},
      {"separator at the cap ends nothing",
       "\033]1;" + std::string(kCap - 1, 'A') + ";b\033\\\033[m",
       {"osc bel=0 \"1\" <" + std::to_string(kCap - 1) + " bytes: \"AAAAAAAA\"...\"AAAAAAAA\">",
        "csi params=0 final=m"},
       {3, kCap + 2, kCap + 3, kCap + 5}},
      {"string after a capped one is whole",
       "\033]1;" + std::string(kCap + 10, 'A') + "\x18\033]2;ok\x07",
       {"osc bel=0 \"1\" <" + std::to_string(kCap - 1) + " bytes: \"AAAAAAAA\"...\"AAAAAAAA\">", "execute 0x18",
        "osc bel=1 \"2\" \"ok\""},
       {kCap + 14, kCap + 16}},

      // DCS strings.
      {"DCS request", "\033P1$qm\033\\", {"hook ints=\"$\" params=1 final=q", "put \"m\"", "unhook"}},
      {"DCS data includes C0 controls",
       "\033Pqa\nb\x07\033\\",
       {"hook params=0 final=q", "put \"a\\x0ab\\x07\"", "unhook"}},
      {"DCS ended by 0x9C",
       "\033Pqab\x9c"
       "c",
       {"hook params=0 final=q", "put \"ab\"", "unhook", "print \"c\""}},
      {"other C1 and high bytes are DCS data",
       "\033Pq\x90\xe2\x9c",
       {"hook params=0 final=q", "put \"\\x90\\xe2\"", "unhook"}},
      {"DCS ended by CAN", "\033Pqab\x18", {"hook params=0 final=q", "put \"ab\"", "unhook", "execute 0x18"}},
      {"DCS ended by SUB", "\033Pq\x1a", {"hook params=0 final=q", "unhook", "execute 0x1a"}},
      {"DEL in DCS data is ignored",
       "\033Pqa\x7f"
       "b\033\\",
       {"hook params=0 final=q", "put \"ab\"", "unhook"}},
      {"C0 inside DCS header is executed",
       "\033P1\n$qx\033\\",
       {"execute 0x0a", "hook ints=\"$\" params=1 final=q", "put \"x\"", "unhook"}},
      {"C1 inside DCS header is ignored",
       "\033P1\x9c"
       "2q\033\\",
       {"hook params=12 final=q", "unhook"}},
      {"DCS private marker and groups", "\033P?1;2:3|\033\\", {"hook ints=\"?\" params=1;2:3 final=|", "unhook"}},
      {"DCS parameter overflow sets ignore",
       "\033P" + values(33) + "q\033\\",
       {"hook params=" + values(32) + " final=q ignore", "unhook"}},
      {"DCS header CAN",
       "\033P1\x18"
       "q",
       {"execute 0x18", "print \"q\""}},
      {"ESC in a DCS header abandons it without hook", "\033P1;2\033[m", {"csi params=0 final=m"}},
      {"DCS header DEL is ignored", "\033P1\x7f$q\033\\", {"hook ints=\"$\" params=1 final=q", "unhook"}},
      {"dropped DCS header ignores the string to 0x9C",
       "\033P1?qda\nta\x9c"
       "x",
       {"print \"x\""}},
      {"dropped DCS header ignores the string to ST", "\033P1 1qdata\033\\x", {"print \"x\""}},
      {"dropped DCS ended by CAN",
       "\033P ?q\x18"
       "x",
       {"execute 0x18", "print \"x\""}},

      // SOS, PM and APC strings.
      {"SOS dropped",
       "\033Xhello\033\\"
       "a",
       {"print \"a\""}},
      {"PM ignores BEL and 0x9C",
       "\033^x\x07y\x9cz\033\\"
       "a",
       {"print \"a\""}},
      {"APC ended by CAN",
       "\033_abc\x18"
       "d",
       {"execute 0x18", "print \"d\""}},
      {"APC ended by SUB", "\033_\x1a", {"execute 0x1a"}},
      {"APC then CSI", "\033_x\033[1m", {"csi params=1 final=m"}},
  };
  return cases;
}

// Views the string's chars as bytes without copying. The span is valid only while text lives; for
// a temporary argument, that is until the end of the enclosing full expression.
std::span<const std::uint8_t> as_bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The ways a handler can take events; each must give the same trace.
using PerCharacter = TraceRecorder<>;
using AsciiRuns = TraceRecorder<true, false, false>;
using TextRuns = TraceRecorder<false, false, true>;
using AllRuns = TraceRecorder<true>;
using Stopping = TraceRecorder<false, true>;
using AsciiRunsStopping = TraceRecorder<true, true>;

// Each call uses a fresh parser and recorder, so no state carries between feeds. EXPECT rather
// than ASSERT lets a stall or a late event be reported while the trace is still returned and
// compared.
template <typename Recorder>
std::vector<std::string> trace(const std::string& input, std::span<const std::size_t> cuts,
                               std::size_t stop_after = 0) {
  Parser parser;
  Recorder recorder;
  recorder.stop_after = stop_after;
  EXPECT_TRUE(testing::feed(parser, recorder, as_bytes(input), cuts)) << "advance stalled";
  EXPECT_EQ(recorder.events_after_stop(), 0u);
  return recorder.lines();
}

// Each case is run whole through every handler shape, then with stops, then under the cut feeds;
// every run must equal the same trace.
TEST(ParserTrace, EveryCaseInEveryFeed) {
  using ::testing::ElementsAreArray;
  for (const TraceCase& c : trace_cases()) {
    // Labels every failure below with the case name.
    SCOPED_TRACE(c.name);
    EXPECT_THAT(trace<PerCharacter>(c.input, {}), ElementsAreArray(c.trace)) << "whole";
    EXPECT_THAT(trace<AsciiRuns>(c.input, {}), ElementsAreArray(c.trace)) << "ASCII runs";
    EXPECT_THAT(trace<TextRuns>(c.input, {}), ElementsAreArray(c.trace)) << "text runs";
    EXPECT_THAT(trace<AllRuns>(c.input, {}), ElementsAreArray(c.trace)) << "ASCII and text runs";
    // A stop_after of 1 makes advance return after every event, so feed resumes it once per event;
    // the next run stops after every second event.
    EXPECT_THAT(trace<Stopping>(c.input, {}, 1), ElementsAreArray(c.trace)) << "stopped after every event";
    EXPECT_THAT(trace<AsciiRunsStopping>(c.input, {}, 2), ElementsAreArray(c.trace))
        << "ASCII runs, stopped after every second event";

    // Short inputs replace the listed cuts with every position from 0 to size. Cuts at 0 and at
    // size each add an empty slice, which must change nothing.
    std::vector<std::size_t> single_cuts = c.cuts;
    if (c.input.size() <= kExhaustiveLimit) {
      single_cuts.clear();
      for (std::size_t cut = 0; cut <= c.input.size(); ++cut) single_cuts.push_back(cut);
      // Positions 1 to size give one-byte slices, plus an empty one at the end.
      const std::vector<std::size_t> every_byte(single_cuts.begin() + 1, single_cuts.end());
      // The hardest split: one byte per slice, ASCII runs on, and a stop after every event.
      EXPECT_THAT(trace<AsciiRunsStopping>(c.input, every_byte, 1), ElementsAreArray(c.trace)) << "one byte at a time";
    } else {
      // Long inputs are fed once with all their listed cuts together; the loop below then tries
      // each cut alone.
      EXPECT_THAT(trace<PerCharacter>(c.input, c.cuts), ElementsAreArray(c.trace)) << "cut at all listed positions";
    }
    // Each cut alone splits the input into two slices.
    for (std::size_t cut : single_cuts) {
      const std::size_t one_cut[] = {cut};
      EXPECT_THAT(trace<PerCharacter>(c.input, one_cut), ElementsAreArray(c.trace)) << "cut at " << cut;
    }
  }
}

// A control sequence that follows ESC whole within a slice is read straight through; fed one byte at a
// time, every byte goes through the state machine. Random runs of sequences (markers, parameters with
// both separators and overflowing values, intermediates, controls and ESC inside, odd finals) between
// text must give the same trace both ways, and at random cuts, with and without stops.
TEST(ParserTrace, ControlSequencesReadWholeMatchTheStateMachine) {
  // A fixed seed makes every run produce the same 300 inputs. next takes the upper bits of a
  // linear congruential state modulo below, which must not be 0.
  std::uint32_t state = 777;
  const auto next = [&state](std::uint32_t below) {
    state = state * 1103515245u + 12345u;
    return (state >> 16) % below;
  };
  // ";" is listed twice to make group separators more frequent. 65535 is the largest value, and
  // 70000 must saturate to it.
  const std::string_view parameter_bytes[] = {"0", "1", "38", "5", "255", "65535", "70000", ";", ";", ":", "::"};
  // These break the sequence in different ways: misplaced markers, an intermediate followed by
  // parameters, a C0 control, CAN, ESC, DEL, a C1 byte, and the first two bytes of a three-byte
  // UTF-8 sequence.
  const std::string_view odd_bytes[] = {"?", ">", " ", "$", "\n", "\x18", "\x1b", "\x7f", "\x9b", "\xe2\x94"};
  // The finals include both ends of the 0x40..0x7E range, '@' and '~'.
  const std::string_view finals = "mHJKhlq@~`";
  for (int round = 0; round < 300; ++round) {
    std::string input;
    const std::uint32_t sequences = 1 + next(12);
    for (std::uint32_t i = 0; i < sequences; ++i) {
      input += next(3) == 0 ? "ab" : "";
      input += "\x1b[";
      // One sequence in four starts with a private marker.
      if (next(4) == 0) input += static_cast<char>("<=>?"[next(4)]);
      // Every tenth round allows up to 39 parts, enough to go past 32 values; the other rounds
      // allow up to 7.
      const std::uint32_t parts = next(round % 10 == 0 ? 40 : 8);
      for (std::uint32_t p = 0; p < parts; ++p) {
        input +=
            next(12) == 0 ? odd_bytes[next(std::size(odd_bytes))] : parameter_bytes[next(std::size(parameter_bytes))];
      }
      input += finals[next(static_cast<std::uint32_t>(finals.size()))];
    }
    SCOPED_TRACE(input);
    // The reference is the whole input with per-character prints; both feeds below must match it.
    const std::vector<std::string> whole = trace<PerCharacter>(input, {});
    std::vector<std::size_t> every_byte;
    for (std::size_t cut = 1; cut < input.size(); ++cut) every_byte.push_back(cut);
    EXPECT_EQ(trace<PerCharacter>(input, every_byte), whole) << "one byte at a time";
    std::vector<std::size_t> cuts;
    // The first cut falls at 0 to 8 and each later cut 1 to 9 bytes further on, so positions
    // ascend as feed requires.
    for (std::size_t cut = next(9); cut < input.size(); cut += 1 + next(9)) cuts.push_back(cut);
    // Stops come after every 1 to 3 events, on top of the random cuts.
    EXPECT_EQ(trace<AsciiRunsStopping>(input, cuts, 1 + next(3)), whole) << "cut and stopped";
  }
}

// The state after a stop carries on: the rest of the slice, fed later, continues the same sequence.
TEST(ParserStop, StopsRightAfterTheRequestingEventAndResumes) {
  // Requests a stop right after recording a CSI with final 'h', and keeps requesting it until the
  // test clears stop. The event is recorded before the flag is set, so the requesting CSI is
  // already in the trace.
  struct StopAfterCsi : TraceRecorder<> {
    bool stop = false;
    void csi_dispatch(const Params& params, Intermediates intermediates, bool ignore, char final) {
      TraceRecorder<>::csi_dispatch(params, intermediates, ignore, final);
      stop = final == 'h';
    }
    bool stop_requested() const { return stop; }
  };
  // 'a' is 1 byte and ESC [ ? 2 0 2 6 h is 8, so the stop comes after 9 bytes and leaves "bc", the
  // SGR and an incomplete UTF-8 prefix unread.
  const std::string input = "a\033[?2026hbc\033[1m\xe2\x94";
  Parser parser;
  StopAfterCsi handler;
  const std::size_t consumed = parser.advance(handler, as_bytes(input));
  // advance returns right after the requesting event, with the 9 bytes up to and including 'h'
  // consumed.
  EXPECT_EQ(consumed, 9u);
  EXPECT_THAT(handler.lines(), ::testing::ElementsAre("print \"a\"", "csi ints=\"?\" params=2026 final=h"));
  // With stop cleared, the rest runs to the end. The trailing 0xE2 0x94 is consumed and held as an
  // incomplete character, so it prints nothing yet.
  handler.stop = false;
  EXPECT_EQ(parser.advance(handler, as_bytes(input).subspan(consumed)), input.size() - consumed);
  // 0x80 completes the held sequence: 0xE2 0x94 0x80 is U+2500, printed only now, and all of this
  // byte is consumed.
  EXPECT_EQ(parser.advance(handler, as_bytes("\x80")), 1u);
  EXPECT_THAT(handler.lines(), ::testing::ElementsAre("print \"a\"", "csi ints=\"?\" params=2026 final=h",
                                                      "print \"bc\"", "csi params=1 final=m", "print \"\\u{2500}\""));
}

// The lone 0xE2 is consumed and held; it delivers no event, so no stop is requested.
TEST(ParserStop, CarriedSequenceFoundInvalidMayConsumeNothing) {
  Parser parser;
  TraceRecorder<false, true> recorder;
  recorder.stop_after = 1;
  // The held byte waits for its continuation, and advance still reports the byte as consumed.
  EXPECT_EQ(parser.advance(recorder, as_bytes("\xe2")), 1u);
  // '(' shows the carried byte was invalid. Its U+FFFD is one event, which reaches stop_after 1,
  // so advance stops before consuming '(' and returns 0. feed treats a single empty advance like
  // this as progress, not as a stall.
  EXPECT_EQ(parser.advance(recorder, as_bytes("(")), 0u);  // the U+FFFD of the carried byte
  // Resets the event count so the next advance can consume '('.
  recorder.resume();
  EXPECT_EQ(parser.advance(recorder, as_bytes("(")), 1u);
  EXPECT_THAT(recorder.lines(), ::testing::ElementsAre("print \"\\u{fffd}(\""));
}

// A payload of "0,1,2,..." differs along its length, so a prefix with bytes skipped or reordered
// would not compare equal.
TEST(ParserOscCap, KeepsExactlyTheFirstBytesUpToTheCap) {
  struct OscContent : TraceRecorder<> {
    std::vector<std::string> params;
    void osc_dispatch(OscParams osc, bool) {
      for (OscParam p : osc) params.emplace_back(p.begin(), p.end());
    }
  };
  std::string payload;
  // Grows the payload until it is 100 bytes past the cap, so the store must cut it off.
  for (std::size_t i = 0; payload.size() < kCap + 100; ++i) payload += std::to_string(i) + ",";
  const std::string input = "\033]52;c;" + payload + "\x07";
  Parser parser;
  OscContent handler;
  parser.advance(handler, as_bytes(input));
  // The three parameters are "52", "c" and the payload.
  ASSERT_EQ(handler.params.size(), 3u);
  // "52" and "c" use 3 bytes of the cap, so exactly the first kCap - 3 payload bytes are kept.
  EXPECT_EQ(handler.params[2], payload.substr(0, kCap - 3));
}

// push's second argument closes the group after that value: 38, 2 and 10 form one group, and 1
// forms a second.
TEST(Params, GroupsAndFlatValues) {
  Params params;
  params.push(38, false);
  params.push(2, false);
  params.push(10, true);
  params.push(1, true);
  EXPECT_THAT(params.values(), ::testing::ElementsAre(38, 2, 10, 1));
  ASSERT_EQ(params.group_count(), 2u);
  EXPECT_THAT(params.group(0), ::testing::ElementsAre(38, 2, 10));
  EXPECT_THAT(params.group(1), ::testing::ElementsAre(1));
  std::vector<std::size_t> sizes;
  for (std::span<const std::uint16_t> group : params.groups()) sizes.push_back(group.size());
  EXPECT_THAT(sizes, ::testing::ElementsAre(3u, 1u));
  // clear empties the values and the groups alike.
  params.clear();
  EXPECT_TRUE(params.empty());
  EXPECT_EQ(params.group_count(), 0u);
}

// `Params::read` keeps its counts in registers; it must store exactly what a `push` per separator
// stores, for any split of the bytes into two reads (the value carried across), whatever follows the
// parameter bytes, and with the store overflowing; ending at a final byte, also what the last `push`
// stores.
TEST(Params, ReadMatchesOnePushPerSeparator) {
  // The reference steps byte by byte. It saturates the value at 0xFFFF, pushes at each separator
  // with ';' closing the group, and stops at any other byte. value holds the digits after the last
  // separator and carries across calls.
  struct Reference {
    Params params;
    std::uint32_t value = 0;
    bool dropped = false;
    std::size_t read(std::span<const std::uint8_t> bytes, std::size_t pos) {
      for (; pos < bytes.size(); ++pos) {
        const std::uint8_t byte = bytes[pos];
        if (byte >= '0' && byte <= '9') {
          // Clamping at each digit keeps the next value * 10 + 9 at most 655359, far below 2^32.
          // "70000" goes 7000, then min(70000, 65535) = 65535.
          value = std::min<std::uint32_t>(value * 10 + (byte - '0'), 0xFFFF);
        } else if (byte == ':' || byte == ';') {
          // Once Params refuses a push, dropped is set and stays set, while value is still reset.
          dropped |= !params.push(static_cast<std::uint16_t>(value), byte == ';');
          value = 0;
        } else {
          break;
        }
      }
      return pos;
    }
  };
  // Turns the groups into nested vectors so gtest can compare them and print the difference.
  const auto contents = [](const Params& params) {
    std::vector<std::vector<std::uint16_t>> groups;
    for (std::span<const std::uint16_t> group : params.groups()) groups.emplace_back(group.begin(), group.end());
    return groups;
  };

  std::uint32_t state = 12345;
  const auto next = [&state](std::uint32_t below) {
    state = state * 1103515245u + 12345u;
    return (state >> 16) % below;
  };
  // Tails that stop the read: a final byte, a final with a later sequence, high bytes, '/' just
  // below '0' followed by digits, and a marker. The empty tail ends the input inside the
  // parameters instead.
  const std::string_view tails[] = {"",
                                    "m",
                                    "m\x1b[0m word",
                                    "\x80\xff\xfa"
                                    "9",
                                    "/0123456789",
                                    "?1"};
  for (int round = 0; round < 400; ++round) {
    std::string text;
    // Every tenth round allows up to 40 values, enough to overflow the store; the other rounds
    // allow up to 6.
    const std::uint32_t count = 1 + next(round % 10 == 0 ? 40 : 6);
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint32_t digits = next(8);  // none, up to four (read at once) and more
      for (std::uint32_t d = 0; d < digits; ++d)
        text += static_cast<char>('0' + (d == 0 && next(4) == 0 ? 0 : next(10)));
      // The last value gets a trailing separator one time in three, and about a third of all
      // separators are ':'.
      if (i + 1 < count || next(3) == 0) text += next(3) == 0 ? ':' : ';';
    }
    text += tails[next(std::size(tails))];
    const std::span<const std::uint8_t> bytes = as_bytes(text);
    // Every cut from 0 to size is tried, both ends included, so the split falls before, inside and
    // after each value.
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
      SCOPED_TRACE(text + " cut at " + std::to_string(cut));
      Reference expected;
      // The first read sees only the bytes before the cut. The second resumes where it stopped, on
      // the whole text, the way the parser continues in a later slice.
      const std::size_t expected_first_end = expected.read(bytes.first(cut), 0);
      const std::size_t expected_end = expected.read(bytes, expected_first_end);

      Params params;
      std::uint32_t value = 0;
      bool dropped = false;
      // value and dropped live outside Params and carry across the two reads, just as the
      // Reference keeps them as members.
      const std::size_t first_end = params.read(bytes.first(cut), 0, value, dropped);
      ASSERT_EQ(first_end, expected_first_end);
      const std::size_t end = params.read(bytes, first_end, value, dropped);
      EXPECT_EQ(end, expected_end);
      EXPECT_EQ(value, expected.value);
      EXPECT_EQ(dropped, expected.dropped);
      EXPECT_EQ(contents(params), contents(expected.params));
      EXPECT_THAT(params.values(), ::testing::ElementsAreArray(expected.params.values()));
    }

    // Ending at a final byte: the read, then one more push that closes the last group.
    SCOPED_TRACE(text + " ending at a final byte");
    Reference expected;
    const std::size_t expected_end = expected.read(bytes, 0);
    // The closing push happens only when the read stopped at a byte in 0x40..0x7E. "m" qualifies,
    // while a stop at '?' (0x3F), '/' or 0x80 does not, and neither does reaching the end.
    if (expected_end < bytes.size() && bytes[expected_end] >= 0x40 && bytes[expected_end] <= 0x7E) {
      expected.dropped |= !expected.params.push(static_cast<std::uint16_t>(expected.value), true);
      expected.value = 0;
    }
    Params params;
    std::uint32_t value = 0;
    bool dropped = false;
    // read<true> does that closing push itself when it stops at a final. It returns the same end
    // position, so the final byte stays unconsumed.
    EXPECT_EQ(params.read<true>(bytes, 0, value, dropped), expected_end);
    EXPECT_EQ(value, expected.value);
    EXPECT_EQ(dropped, expected.dropped);
    EXPECT_EQ(contents(params), contents(expected.params));
    EXPECT_THAT(params.values(), ::testing::ElementsAreArray(expected.params.values()));
  }
}

}  // namespace
}  // namespace vozizu::vtparse
