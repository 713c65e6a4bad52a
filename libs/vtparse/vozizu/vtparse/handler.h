#pragma once
// What the parser asks of the object that receives its events.
//
// Required members (the parser calls them directly; the handler is a template parameter, so there is
// no virtual call):
//
//   void print(char32_t c);                      a printable character (DEL and U+FFFD included)
//   void execute(std::uint8_t byte);             a C0 control, or a C1 control 0x80..0x9F from text
//   void csi_dispatch(const Params& params, Intermediates intermediates, bool ignore, char final);
//   void esc_dispatch(Intermediates intermediates, bool ignore, std::uint8_t final);
//   void osc_dispatch(OscParams params, bool bell_terminated);
//   void hook(const Params& params, Intermediates intermediates, bool ignore, char final);
//   void put(std::uint8_t byte);                 one data byte of a DCS string
//   void unhook();                               the end of a DCS string
//
// Optional members, found by the parser at compile time:
//
//   void print_ascii_run(std::string_view run);
//       Receives a run of bytes 0x20..0x7F from ground-state text in one call, in place of one
//       `print` per byte. It must behave exactly like calling `print` for each byte in order. A run
//       never spans two `advance` calls and may be split anywhere.
//
//   void print_text_run(std::span<const char32_t> run);
//       Receives a run of decoded ground-state text in one call, in place of one `print` per
//       character: code points from U+0020 up, but never U+0080..U+009F (those are executed). A run
//       starts at a character of two or more UTF-8 bytes and may hold ASCII characters after it. It
//       must behave exactly like calling `print` for each character in order. A run never spans two
//       `advance` calls and may be split anywhere.
//
//   bool stop_requested();
//       Consulted right after the parser delivered the events of one input byte (or, for a run given
//       to `print_ascii_run` or `print_text_run`, after the whole run). When it returns true,
//       `advance` returns at once with the number of bytes consumed so far; the rest of the slice is
//       untouched and parsing carries on from the same state on the next `advance`. The count can be 0 when the slice's
//       first byte only showed that a UTF-8 sequence carried over from the previous slice was
//       ill-formed (the event is its U+FFFD; that byte is parsed next time). The parser never clears
//       the request: the handler does, before the caller continues.
//
// The spans handed to an event are valid only during that call.

#include <concepts>
#include <cstdint>
#include <span>
#include <string_view>

#include "vozizu/vtparse/params.h"

namespace vozizu::vtparse {

// Intermediate bytes 0x20..0x2F of a sequence (at most 2); a private marker '<' '=' '>' '?' right
// after ESC [ or ESC P is stored as the first one.
using Intermediates = std::span<const std::uint8_t>;
// One OSC parameter: the raw bytes between two ';' separators.
using OscParam = std::span<const std::uint8_t>;
// The parameters of an OSC string (at most 16).
using OscParams = std::span<const OscParam>;

template <typename H>
concept Handler = requires(H& handler, const Params& params, Intermediates intermediates, OscParams osc, char32_t c,
                           std::uint8_t byte, bool flag, char final) {
  handler.print(c);
  handler.execute(byte);
  handler.csi_dispatch(params, intermediates, flag, final);
  handler.esc_dispatch(intermediates, flag, byte);
  handler.osc_dispatch(osc, flag);
  handler.hook(params, intermediates, flag, final);
  handler.put(byte);
  handler.unhook();
};

template <typename H>
concept HandlerWithAsciiRuns = requires(H& handler, std::string_view run) {
  handler.print_ascii_run(run);
};

template <typename H>
concept HandlerWithTextRuns = requires(H& handler, std::span<const char32_t> run) {
  handler.print_text_run(run);
};

template <typename H>
concept HandlerWithStopRequests = requires(H& handler) {
  { handler.stop_requested() } -> std::convertible_to<bool>;
};

}  // namespace vozizu::vtparse
