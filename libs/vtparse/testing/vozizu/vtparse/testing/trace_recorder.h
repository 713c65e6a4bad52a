#pragma once
// A parser handler for tests and fuzzing that writes every event as one line of text, and a feeder
// that hands a stream to the parser in given slices.
//
// Trace lines:
//   print "text"                        consecutive prints joined; '"' '\' and anything outside
//                                       0x20..0x7E written as \", \\, \x7f or \u{2500}
//   execute 0x0a
//   csi ints="?" params=1;2:3 final=m   ints left out when there are none; " ignore" appended when set
//   esc ints="(" final=B
//   osc bel=1 "0" "title"               parameters as bytes; one longer than 64 bytes is written as
//                                       <N bytes: "first 8"..."last 8">
//   hook ints="$" params=1 final=q
//   put "data"                          consecutive puts joined, escaped as for osc
//   unhook
//
// `AsciiRuns` adds `print_ascii_run` and `TextRuns` (the same by default) `print_text_run`; `Stops` adds
// `stop_requested`, which asks to stop once `stop_after` events were delivered since the last
// `resume`. Either way the trace is the same as for per-character prints, which is what the tests
// compare.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vozizu/vtparse/parser.h"

namespace vozizu::vtparse::testing {

template <bool AsciiRuns = false, bool Stops = false, bool TextRuns = AsciiRuns>
class TraceRecorder {
 public:
  // With `Stops`: request a stop after this many events (0: never).
  std::size_t stop_after = 0;

  void print(char32_t c) {
    event();
    open_run(Run::print);
    append_char(c);
  }
  void print_ascii_run(std::string_view run) requires AsciiRuns {
    event();
    open_run(Run::print);
    for (char c : run) append_char(static_cast<unsigned char>(c));
  }
  void print_text_run(std::span<const char32_t> run) requires TextRuns {
    event();
    open_run(Run::print);
    for (char32_t c : run) append_char(c);
  }
  void execute(std::uint8_t byte) {
    event();
    line("execute " + hex(byte));
  }
  void csi_dispatch(const Params& params, Intermediates intermediates, bool ignore, char final) {
    event();
    line("csi " + header(params, intermediates, ignore, final));
  }
  void esc_dispatch(Intermediates intermediates, bool ignore, std::uint8_t final) {
    event();
    std::string text = "esc ";
    if (!intermediates.empty()) text += "ints=" + quoted(intermediates) + " ";
    text += "final=";
    text += static_cast<char>(final);
    if (ignore) text += " ignore";
    line(text);
  }
  void osc_dispatch(OscParams params, bool bell_terminated) {
    event();
    std::string text = bell_terminated ? "osc bel=1" : "osc bel=0";
    for (OscParam param : params) {
      text += " ";
      if (param.size() > 64) {
        text += "<" + std::to_string(param.size()) + " bytes: " + quoted(param.first(8)) + "..." +
                quoted(param.last(8)) + ">";
      } else {
        text += quoted(param);
      }
    }
    line(text);
  }
  void hook(const Params& params, Intermediates intermediates, bool ignore, char final) {
    event();
    line("hook " + header(params, intermediates, ignore, final));
  }
  void put(std::uint8_t byte) {
    event();
    open_run(Run::put);
    append_byte(byte);
  }
  void unhook() {
    event();
    line("unhook");
  }

  bool stop_requested() requires Stops {
    stop_reported_ = stop_after != 0 && events_since_resume_ >= stop_after;
    return stop_reported_;
  }

  // Clears the stop request before the next slice.
  void resume() {
    events_since_resume_ = 0;
    stop_reported_ = false;
  }

  // The number of events delivered after `stop_requested` returned true and before `resume`.
  std::size_t events_after_stop() const { return events_after_stop_; }

  std::vector<std::string> lines() const {
    std::vector<std::string> all = lines_;
    if (run_ != Run::none) all.push_back(run_line());
    return all;
  }

 private:
  enum class Run { none, print, put };

  void event() {
    if (stop_reported_) ++events_after_stop_;
    ++events_since_resume_;
  }
  void open_run(Run run) {
    if (run_ == run) return;
    close_run();
    run_ = run;
  }
  void close_run() {
    if (run_ != Run::none) lines_.push_back(run_line());
    run_ = Run::none;
    run_text_.clear();
  }
  std::string run_line() const { return (run_ == Run::print ? "print \"" : "put \"") + run_text_ + "\""; }
  void line(std::string text) {
    close_run();
    lines_.push_back(std::move(text));
  }

  void append_char(char32_t c) {
    if (c >= 0x20 && c < 0x7F) {
      append_byte(static_cast<std::uint8_t>(c));
    } else if (c == 0x7F) {
      run_text_ += "\\x7f";
    } else {
      run_text_ += "\\u{" + hex_digits(c) + "}";
    }
  }
  void append_byte(std::uint8_t byte) { run_text_ += escaped(byte); }

  static std::string escaped(std::uint8_t byte) {
    if (byte == '"' || byte == '\\') return std::string{'\\', static_cast<char>(byte)};
    if (byte >= 0x20 && byte < 0x7F) return std::string(1, static_cast<char>(byte));
    return "\\x" + hex(byte).substr(2);
  }
  static std::string quoted(std::span<const std::uint8_t> bytes) {
    std::string text = "\"";
    for (std::uint8_t byte : bytes) text += escaped(byte);
    return text + "\"";
  }
  static std::string hex_digits(std::uint32_t value) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    do {
      text.insert(text.begin(), digits[value & 0xF]);
      value >>= 4;
    } while (value != 0);
    return text;
  }
  static std::string hex(std::uint8_t byte) {
    std::string digits = hex_digits(byte);
    return "0x" + std::string(2 - digits.size(), '0') + digits;
  }
  static std::string header(const Params& params, Intermediates intermediates, bool ignore, char final) {
    std::string text;
    if (!intermediates.empty()) text += "ints=" + quoted(intermediates) + " ";
    text += "params=";
    bool first_group = true;
    for (std::span<const std::uint16_t> group : params.groups()) {
      if (!first_group) text += ";";
      first_group = false;
      for (std::size_t i = 0; i < group.size(); ++i) {
        if (i != 0) text += ":";
        text += std::to_string(group[i]);
      }
    }
    text += " final=";
    text += final;
    if (ignore) text += " ignore";
    return text;
  }

  std::vector<std::string> lines_;
  Run run_ = Run::none;
  std::string run_text_;
  std::size_t events_since_resume_ = 0;
  std::size_t events_after_stop_ = 0;
  bool stop_reported_ = false;
};

// Feeds `bytes` to `parser` cut at the ascending positions `cuts`, calling `advance` again on the rest
// of a slice whenever it stops early (after `recorder.resume()`). Returns false if the parser stopped
// twice in a row without consuming anything, which would never end.
template <typename Recorder>
bool feed(Parser& parser, Recorder& recorder, std::span<const std::uint8_t> bytes,
          std::span<const std::size_t> cuts = {}) {
  std::size_t begin = 0;
  for (std::size_t i = 0; i <= cuts.size(); ++i) {
    const std::size_t end = i < cuts.size() ? cuts[i] : bytes.size();
    std::span<const std::uint8_t> slice = bytes.subspan(begin, end - begin);
    bool stalled = false;
    do {
      const std::size_t consumed = parser.advance(recorder, slice);
      recorder.resume();
      if (consumed == 0 && !slice.empty()) {
        if (stalled) return false;
        stalled = true;
      } else {
        stalled = false;
      }
      slice = slice.subspan(consumed);
    } while (!slice.empty());
    begin = end;
  }
  return true;
}

}  // namespace vozizu::vtparse::testing
