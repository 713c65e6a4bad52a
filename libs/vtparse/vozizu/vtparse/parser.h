#pragma once
// The byte-level escape-sequence state machine: ECMA-48 control functions as the DEC VT500 series
// parses them, with UTF-8 text.
//
// Bytes go in through `Parser::advance` in slices of any size; events come out through a handler
// given as a template parameter (see handler.h for the events and the optional members). Feeding a
// stream in one slice or cut anywhere into many gives the same events in the same order.
//
// States and what moves between them:
//
//   ground ──ESC──> escape ──'['──> csi_entry ─> csi_param / csi_intermediate / csi_ignore
//                          ──']'──> osc_string
//                          ──'P'──> dcs_entry ─> dcs_param / dcs_intermediate / dcs_ignore
//                                                      └─final─> dcs_passthrough
//                          ──'X' '^' '_'──> sos_pm_apc_string (dropped whole)
//                          ──0x20..0x2F──> escape_intermediate
//
// Ground-state text. Everything but ESC is read as UTF-8 in one pass: a run of bytes 0x20..0x7F is
// found eight bytes at a time and printed (DEL too; the terminal drops it), C0 controls are executed,
// and longer sequences are decoded by `unicode::decode_utf8` (inline, the program's one decoder). A
// decoded U+0080..U+009F is executed as the C1 control it names; an ill-formed sequence prints one
// U+FFFD per maximal subpart, except a lone byte 0x80..0x9F, which is executed as a C1 control. A
// sequence cut off by the end of a slice is kept in `carry_` (never more than 3 bytes, since a
// complete one is decoded at once) and finished with the first bytes of the next slice; a byte that
// does not continue it is left for ordinary parsing after the U+FFFD, exactly as if the stream had
// come in one piece. ESC ends an unfinished sequence the same way, so text never carries over an
// escape sequence. For a handler that takes text runs, the printable characters from a multi-byte one
// on (with short stretches of ASCII between them) are decoded into a buffer and printed in one call.
//
// Sequences. These bytes act the same in every state except ground:
//   CAN 0x18, SUB 0x1A  end the sequence or string (an OSC string is dispatched, a DCS string gets
//                       `unhook`), are executed, and return to ground;
//   ESC 0x1B            ends it the same way and starts a new escape sequence.
// Otherwise, in escape sequences, control sequences and DCS headers: other C0 controls are executed
// at once and the sequence goes on; DEL and every byte from 0x80 (C1 controls included: they never
// introduce a sequence) are ignored. A private marker '<' '=' '>' '?' is taken only right after
// ESC [ or ESC P and is stored as the first intermediate; a marker later on, or a parameter byte after
// an intermediate, turns the sequence into one that is read to its final byte and dropped. ESC with
// a backslash and no intermediates (the string terminator) dispatches nothing. The digits and
// separators of control-sequence parameters, and OSC text, are read a run at a time
// (`Params::read`), and a control sequence that follows an ESC in text whole within the slice (no
// intermediates) is read and dispatched straight from there, without a state change per byte.
//
// Limits (fixed storage in the parser, but for the OSC bytes, which are capped):
//   parameters     32 values of 16 bits (sub-parameters included) that saturate at 65535; a value
//                  with no digits is 0; the last value is stored at the final byte, so every sequence
//                  has at least one; a value beyond the 32nd is dropped and sets the ignore flag;
//   intermediates  2; a third and later one is dropped and sets the ignore flag;
//   OSC            16 parameters: each ';' ends one, the end of the string ends the last; once 16 are
//                  taken, ';' ends nothing and the text after the 16th ';' is lost. The string's
//                  bytes are kept up to `max_osc_bytes` (4 MiB, room for clipboard payloads); every
//                  byte after that, ';' included, is dropped, and the string still ends and is
//                  dispatched as it would be otherwise, with what was kept. This bounds the memory a
//                  peer can make the parser hold; storage grown past `osc_bytes_kept` (64 KiB) for a
//                  long string is given back once that string is dispatched.
//
// Strings. An OSC string ends with BEL (dispatched with the bell flag), or with ESC, CAN or SUB (flag
// clear); other C0 controls inside it are ignored; DEL and bytes from 0x80 are text. A DCS string's
// header is read like a control sequence's and `hook` is delivered at its final byte; each later byte
// but DEL is a `put`, C0 controls included, until ESC, CAN, SUB or the byte 0x9C end it with `unhook`.
// A DCS string whose header is dropped is ignored up to the same ends, without hook or unhook. SOS, PM
// and APC strings are dropped whole; only ESC, CAN and SUB end them.
//
// Stopping. A handler with `stop_requested()` may stop `advance` after the events of any byte; the
// parser's state then already reflects that byte, so continuing with the unconsumed rest of the slice
// loses and repeats nothing.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "vozizu/unicode/utf8.h"
#include "vozizu/vtparse/handler.h"
#include "vozizu/vtparse/params.h"

namespace vozizu::vtparse {

inline constexpr std::size_t max_intermediates = 2;
inline constexpr std::size_t max_osc_params = 16;
inline constexpr std::size_t max_osc_bytes = std::size_t{4} * 1024 * 1024;
// The OSC store's usual size; storage grown past this by a long string is given back after it.
inline constexpr std::size_t osc_bytes_kept = std::size_t{64} * 1024;

// The end of the run of bytes 0x20..0x7F that starts at `begin`.
inline std::size_t ascii_run_end(const std::uint8_t* data, std::size_t begin, std::size_t size) {
  constexpr std::uint64_t ones = 0x0101010101010101u;
  constexpr std::uint64_t high_bits = 0x8080808080808080u;
  std::size_t i = begin;
  if constexpr (std::endian::native == std::endian::little) {
    while (size - i >= 8) {
      std::uint64_t word;
      std::memcpy(&word, data + i, sizeof word);
      // A byte's high bit ends up set when the byte is >= 0x80 or < 0x20. Borrows of the subtraction
      // only start at a byte < 0x20, so the lowest flagged byte is always a true one.
      const std::uint64_t outside = (word | ((word - 0x20 * ones) & ~word)) & high_bits;
      if (outside != 0) {
        return i + static_cast<std::size_t>(std::countr_zero(outside)) / 8;
      }
      i += 8;
    }
  }
  while (i < size && data[i] >= 0x20 && data[i] < 0x80) {
    ++i;
  }
  return i;
}

class Parser {
 public:
  Parser() { osc_bytes_.reserve(osc_bytes_initial); }

  // Parses `bytes` into events for `handler`. Returns the number of bytes consumed: all of them,
  // unless the handler requested a stop (handler.h).
  template <Handler H>
  std::size_t advance(H& handler, std::span<const std::uint8_t> bytes);

 private:
  enum class State : std::uint8_t {
    ground,
    escape,
    escape_intermediate,
    csi_entry,
    csi_param,
    csi_intermediate,
    csi_ignore,
    dcs_entry,
    dcs_param,
    dcs_intermediate,
    dcs_ignore,
    dcs_passthrough,
    osc_string,
    sos_pm_apc_string,
  };

  template <typename H>
  static bool stop_requested(H& handler) {
    if constexpr (HandlerWithStopRequests<H>) {
      return static_cast<bool>(handler.stop_requested());
    } else {
      return false;
    }
  }

  template <typename H>
  bool finish_carry(H& handler, const std::uint8_t* data, std::size_t size, std::size_t& pos);
  template <typename H>
  bool ground(H& handler, const std::uint8_t* data, std::size_t size, std::size_t& pos);
  template <typename H>
  std::size_t text_run(H& handler, const std::uint8_t* data, std::size_t size, std::size_t pos);
  template <typename H>
  bool control_sequence_at_once(H& handler, const std::uint8_t* data, std::size_t size, std::size_t& pos);
  template <typename H>
  bool step(H& handler, std::uint8_t byte);
  template <typename H>
  bool control_header(H& handler, std::uint8_t byte);
  template <typename H>
  bool end_string(H& handler);
  template <typename H>
  void emit_text(H& handler, char32_t code_point);

  void enter_escape();
  void collect(std::uint8_t byte);
  void param(std::uint8_t byte);
  std::size_t csi_param_run(const std::uint8_t* data, std::size_t pos, std::size_t size);
  void store_param(bool ends_group);
  Intermediates intermediates() const { return {intermediates_.data(), intermediate_count_}; }

  void osc_start();
  void osc_append(const std::uint8_t* bytes, std::size_t count);
  void osc_separator();
  template <typename H>
  void osc_dispatch(H& handler, bool bell_terminated);

  static constexpr std::size_t osc_bytes_initial = 1024;
  // The most characters handed over in one text run, and the longest stretch of ASCII kept in one.
  static constexpr std::size_t text_run_capacity = 256;
  static constexpr std::size_t text_run_ascii_stretch = 8;

  State state_ = State::ground;

  // An unfinished UTF-8 sequence from the end of the previous slice (a valid prefix, 1 to 3 bytes).
  std::array<std::uint8_t, 4> carry_{};
  std::uint8_t carry_size_ = 0;

  // The sequence being read.
  Params params_;
  std::uint32_t current_param_ = 0;  // the value being read, at most 65535
  std::array<std::uint8_t, max_intermediates> intermediates_{};
  std::uint8_t intermediate_count_ = 0;
  bool ignore_ = false;

  // The OSC string being read: its kept bytes without the separators, and where each parameter
  // ends in them.
  std::vector<std::uint8_t> osc_bytes_;
  std::array<std::uint32_t, max_osc_params> osc_param_ends_{};
  std::uint8_t osc_param_count_ = 0;
};

template <Handler H>
std::size_t Parser::advance(H& handler, std::span<const std::uint8_t> bytes) {
  const std::uint8_t* data = bytes.data();
  const std::size_t size = bytes.size();
  std::size_t pos = 0;
  if (carry_size_ != 0 && size != 0) {
    if (finish_carry(handler, data, size, pos) && stop_requested(handler)) {
      return pos;
    }
  }
  while (pos < size) {
    if (state_ == State::ground) {
      if (ground(handler, data, size, pos)) {
        return pos;
      }
      continue;
    }
    if (state_ == State::csi_entry || state_ == State::csi_param) {
      // Digits and separators, most of a control sequence's bytes, are read a run at a time.
      const std::size_t end = csi_param_run(data, pos, size);
      if (end != pos) {
        pos = end;
        continue;
      }
    }
    if (state_ == State::osc_string) {
      // The text of an OSC string is gathered a run at a time.
      std::size_t end = pos;
      while (end < size && data[end] >= 0x20 && data[end] != ';') {
        ++end;
      }
      if (end != pos) {
        osc_append(data + pos, end - pos);
        pos = end;
        continue;
      }
    }
    if (step(handler, data[pos++]) && stop_requested(handler)) {
      return pos;
    }
  }
  return size;
}

// Completes the sequence in `carry_` from the start of the slice. Returns whether an event was
// delivered.
template <typename H>
bool Parser::finish_carry(H& handler, const std::uint8_t* data, std::size_t size, std::size_t& pos) {
  while (pos < size) {
    carry_[carry_size_++] = data[pos++];
    const unicode::Utf8Step decoded = unicode::decode_utf8(carry_.data(), carry_size_);
    if (decoded.status == unicode::Utf8Status::incomplete) {
      continue;
    }
    carry_size_ = 0;
    if (decoded.status == unicode::Utf8Status::complete) {
      emit_text(handler, decoded.code_point);
    } else {
      // The carried bytes were a valid prefix, so the byte just added is the bad one: it is not
      // part of the replaced sequence and is parsed afresh.
      --pos;
      handler.print(U'\uFFFD');
    }
    return true;
  }
  return false;
}

// Reads ground-state text from `position` up to the next ESC (which it consumes, moving to the escape
// state) or the end of the slice. Returns true when the handler requested a stop.
template <typename H>
bool Parser::ground(H& handler, const std::uint8_t* data, std::size_t size, std::size_t& position) {
  // Read in a local, written back on the way out: the handler could see a reference, so `pos` itself
  // would go to memory around every event.
  std::size_t pos = position;
  while (pos < size) {
    const std::uint8_t byte = data[pos];
    if (byte >= 0x20 && byte < 0x80) {
      const std::size_t end = ascii_run_end(data, pos + 1, size);
      if constexpr (HandlerWithAsciiRuns<H>) {
        handler.print_ascii_run(std::string_view(reinterpret_cast<const char*>(data + pos), end - pos));
        pos = end;
        if (stop_requested(handler)) {
          position = pos;
          return true;
        }
      } else if constexpr (HandlerWithStopRequests<H>) {
        while (pos < end) {
          handler.print(static_cast<char32_t>(data[pos++]));
          if (stop_requested(handler)) {
            position = pos;
            return true;
          }
        }
      } else {
        for (; pos < end; ++pos) {
          handler.print(static_cast<char32_t>(data[pos]));
        }
      }
      continue;
    }
    if (byte < 0x20) {
      ++pos;
      if (byte == 0x1B) {
        enter_escape();
        if (!control_sequence_at_once(handler, data, size, pos)) {
          position = pos;
          return false;
        }
        if (stop_requested(handler)) {
          position = pos;
          return true;
        }
        continue;
      }
      handler.execute(byte);
      if (stop_requested(handler)) {
        position = pos;
        return true;
      }
      continue;
    }
    if constexpr (HandlerWithTextRuns<H>) {
      const std::size_t end = text_run(handler, data, size, pos);
      if (end != pos) {
        pos = end;
        if (stop_requested(handler)) {
          position = pos;
          return true;
        }
        continue;
      }
    }
    const unicode::Utf8Step decoded = unicode::decode_utf8(data + pos, size - pos);
    if (decoded.status == unicode::Utf8Status::incomplete) {
      // Cut off by the end of the slice: finished by the next one.
      std::memcpy(carry_.data(), data + pos, decoded.length);
      carry_size_ = decoded.length;
      pos = size;
      position = pos;
      return false;
    }
    pos += decoded.length;
    if (decoded.status == unicode::Utf8Status::complete) {
      emit_text(handler, decoded.code_point);
    } else if (decoded.length == 1 && byte <= 0x9F) {
      handler.execute(byte);  // a lone C1 control
    } else {
      handler.print(U'\uFFFD');
    }
    if (stop_requested(handler)) {
      position = pos;
      return true;
    }
  }
  position = pos;
  return false;
}

// At a byte 0x80..0xFF of ground-state text: decodes the printable text that starts there (characters
// from U+00A0, and short stretches of ASCII between them) and hands it to `print_text_run`. Returns
// where the run ends: `pos` when the first character is not printable text (a C1 control, an
// ill-formed sequence or one cut off by the end of the slice), which the caller reads as usual.
template <typename H>
std::size_t Parser::text_run(H& handler, const std::uint8_t* data, std::size_t size, std::size_t pos) {
  std::array<char32_t, text_run_capacity> run;
  std::size_t count = 0;
  while (pos < size && count < run.size()) {
    const std::uint8_t byte = data[pos];
    if (byte >= 0x20 && byte < 0x80) {
      // A longer stretch of ASCII is printed faster as an ASCII run of its own.
      const std::size_t end = ascii_run_end(data, pos, size);
      if (end - pos > text_run_ascii_stretch || count + (end - pos) > run.size()) {
        break;
      }
      for (; pos < end; ++pos) {
        run[count++] = data[pos];
      }
      continue;
    }
    if (byte < 0xC2) {  // a C0 control, a lone C1 control or a byte that starts no character
      break;
    }
    if (byte >= 0xE1 && byte <= 0xEF && byte != 0xED && size - pos >= 3 && (data[pos + 1] & 0xC0) == 0x80 &&
        (data[pos + 2] & 0xC0) == 0x80) {
      // Three bytes with no overlong or surrogate to rule out (most of CJK): decoded in place.
      run[count++] = (char32_t{byte & 0x0Fu} << 12) | (char32_t{data[pos + 1] & 0x3Fu} << 6) | (data[pos + 2] & 0x3Fu);
      pos += 3;
      continue;
    }
    const unicode::Utf8Step decoded = unicode::decode_utf8(data + pos, size - pos);
    if (decoded.status != unicode::Utf8Status::complete || decoded.code_point < 0xA0) {
      break;
    }
    run[count++] = decoded.code_point;
    pos += decoded.length;
  }
  if (count != 0) {
    handler.print_text_run(std::span<const char32_t>(run.data(), count));
  }
  return pos;
}

// Right after an ESC in ground-state text: reads a control sequence that follows whole within the
// slice (a private marker, parameter bytes and the final byte) and dispatches it without a trip
// through `step` per byte. Returns whether it was dispatched (the parser is back in the ground state);
// otherwise `pos` and the state are wherever those bytes took the state machine, which reads on.
// Always inlined into the text loop: as a call of its own it costs more than it does.
template <typename H>
[[gnu::always_inline]] inline bool Parser::control_sequence_at_once(H& handler, const std::uint8_t* data,
                                                                    std::size_t size, std::size_t& pos) {
  if (pos == size || data[pos] != '[') {
    return false;
  }
  ++pos;
  state_ = State::csi_entry;
  if (pos < size && data[pos] >= 0x3C && data[pos] <= 0x3F) {
    collect(data[pos++]);
    state_ = State::csi_param;
  }
  const std::size_t begin = pos;
  bool dropped = false;
  pos = params_.read<true>(std::span<const std::uint8_t>(data, size), pos, current_param_, dropped);
  if (dropped) {
    ignore_ = true;
  }
  if (pos == size || data[pos] < 0x40 || data[pos] > 0x7E) {
    if (pos != begin) {
      state_ = State::csi_param;
    }
    return false;
  }
  state_ = State::ground;
  handler.csi_dispatch(params_, intermediates(), ignore_, static_cast<char>(data[pos++]));
  return true;
}

template <typename H>
void Parser::emit_text(H& handler, char32_t code_point) {
  if (code_point < 0x20 || (code_point >= 0x80 && code_point <= 0x9F)) {
    handler.execute(static_cast<std::uint8_t>(code_point));
  } else {
    handler.print(code_point);
  }
}

// One byte outside the ground state. Returns whether an event was delivered.
template <typename H>
bool Parser::step(H& handler, std::uint8_t byte) {
  if (byte == 0x18 || byte == 0x1A) {  // CAN, SUB
    end_string(handler);
    state_ = State::ground;
    handler.execute(byte);
    return true;
  }
  if (byte == 0x1B) {
    const bool delivered = end_string(handler);
    enter_escape();
    return delivered;
  }

  switch (state_) {
    case State::ground:  // handled by `ground`
      return false;

    case State::escape:
      if (byte < 0x20) {
        handler.execute(byte);
        return true;
      }
      if (byte >= 0x7F) {
        return false;
      }
      if (byte <= 0x2F) {
        collect(byte);
        state_ = State::escape_intermediate;
        return false;
      }
      switch (byte) {
        case '[': state_ = State::csi_entry; return false;
        case ']':
          osc_start();
          state_ = State::osc_string;
          return false;
        case 'P': state_ = State::dcs_entry; return false;
        case 'X':
        case '^':
        case '_': state_ = State::sos_pm_apc_string; return false;
        case '\\':  // a string terminator with no string to end
          state_ = State::ground;
          return false;
        default:
          state_ = State::ground;
          handler.esc_dispatch(intermediates(), ignore_, byte);
          return true;
      }

    case State::escape_intermediate:
      if (byte < 0x20) {
        handler.execute(byte);
        return true;
      }
      if (byte >= 0x7F) {
        return false;
      }
      if (byte <= 0x2F) {
        collect(byte);
        return false;
      }
      state_ = State::ground;
      handler.esc_dispatch(intermediates(), ignore_, byte);
      return true;

    case State::csi_entry:
    case State::csi_param:
    case State::csi_intermediate:
    case State::dcs_entry:
    case State::dcs_param:
    case State::dcs_intermediate: return control_header(handler, byte);

    case State::csi_ignore:
      if (byte < 0x20) {
        handler.execute(byte);
        return true;
      }
      if (byte >= 0x40 && byte <= 0x7E) {
        state_ = State::ground;
      }
      return false;

    case State::dcs_ignore:
      if (byte == 0x9C) {
        state_ = State::ground;
      }
      return false;

    case State::dcs_passthrough:
      if (byte == 0x7F) {
        return false;
      }
      if (byte == 0x9C) {
        state_ = State::ground;
        handler.unhook();
        return true;
      }
      handler.put(byte);
      return true;

    case State::osc_string:
      if (byte == 0x07) {
        state_ = State::ground;
        osc_dispatch(handler, true);
        return true;
      }
      if (byte == ';') {
        osc_separator();
      } else if (byte >= 0x20) {
        osc_append(&byte, 1);
      }
      return false;  // other C0 controls are ignored

    case State::sos_pm_apc_string: return false;
  }
  return false;
}

// The parameter and intermediate bytes of a control sequence or DCS header, and its final byte.
template <typename H>
bool Parser::control_header(H& handler, std::uint8_t byte) {
  const bool dcs = state_ == State::dcs_entry || state_ == State::dcs_param || state_ == State::dcs_intermediate;
  if (byte < 0x20) {
    handler.execute(byte);
    return true;
  }
  if (byte >= 0x7F) {
    return false;
  }
  if (byte <= 0x2F) {
    collect(byte);
    state_ = dcs ? State::dcs_intermediate : State::csi_intermediate;
    return false;
  }
  if (byte <= 0x3F) {
    const bool entry = state_ == State::csi_entry || state_ == State::dcs_entry;
    const bool in_params = state_ == State::csi_param || state_ == State::dcs_param;
    const bool marker = byte >= 0x3C;
    if (entry || (in_params && !marker)) {
      if (marker) {
        collect(byte);
      } else {
        param(byte);
      }
      state_ = dcs ? State::dcs_param : State::csi_param;
    } else {
      // A marker among the parameters, or any parameter byte after an intermediate.
      state_ = dcs ? State::dcs_ignore : State::csi_ignore;
    }
    return false;
  }
  store_param(true);
  const char final = static_cast<char>(byte);
  if (dcs) {
    state_ = State::dcs_passthrough;
    handler.hook(params_, intermediates(), ignore_, final);
  } else {
    state_ = State::ground;
    handler.csi_dispatch(params_, intermediates(), ignore_, final);
  }
  return true;
}

// Ends an OSC or DCS string that ESC, CAN or SUB interrupts. Returns whether an event was delivered.
template <typename H>
bool Parser::end_string(H& handler) {
  if (state_ == State::osc_string) {
    osc_dispatch(handler, false);
    return true;
  }
  if (state_ == State::dcs_passthrough) {
    handler.unhook();
    return true;
  }
  return false;
}

inline void Parser::enter_escape() {
  state_ = State::escape;
  intermediate_count_ = 0;
  ignore_ = false;
  params_.clear();
  current_param_ = 0;
}

inline void Parser::collect(std::uint8_t byte) {
  if (intermediate_count_ < max_intermediates) {
    intermediates_[intermediate_count_++] = byte;
  } else {
    ignore_ = true;
  }
}

inline void Parser::param(std::uint8_t byte) {
  if (byte == ';') {
    store_param(true);
  } else if (byte == ':') {
    store_param(false);
  } else {
    current_param_ = current_param_ * 10 + (byte - '0');
    if (current_param_ > 0xFFFF) {
      current_param_ = 0xFFFF;
    }
  }
}

// Reads the parameter bytes 0x30..0x3B from `pos` on and returns where they end.
inline std::size_t Parser::csi_param_run(const std::uint8_t* data, std::size_t pos, std::size_t size) {
  bool dropped = false;
  const std::size_t end = params_.read(std::span<const std::uint8_t>(data, size), pos, current_param_, dropped);
  if (dropped) {
    ignore_ = true;
  }
  if (end != pos) {
    state_ = State::csi_param;
  }
  return end;
}

inline void Parser::store_param(bool ends_group) {
  if (!params_.push(static_cast<std::uint16_t>(current_param_), ends_group)) {
    ignore_ = true;
  }
  current_param_ = 0;
}

inline void Parser::osc_start() {
  osc_bytes_.clear();
  osc_param_count_ = 0;
}

inline void Parser::osc_append(const std::uint8_t* bytes, std::size_t count) {
  const std::size_t room = max_osc_bytes - osc_bytes_.size();
  if (count > room) {
    count = room;
  }
  const std::size_t needed = osc_bytes_.size() + count;
  if (needed > osc_bytes_.capacity()) {
    // Doubling as usual, but never past the cap, so the store stays within `max_osc_bytes`.
    std::size_t grown = osc_bytes_.capacity() * 2;
    grown = grown < needed ? needed : grown;
    osc_bytes_.reserve(grown < max_osc_bytes ? grown : max_osc_bytes);
  }
  osc_bytes_.insert(osc_bytes_.end(), bytes, bytes + count);
}

inline void Parser::osc_separator() {
  if (osc_bytes_.size() < max_osc_bytes && osc_param_count_ < max_osc_params) {
    osc_param_ends_[osc_param_count_++] = static_cast<std::uint32_t>(osc_bytes_.size());
  }
}

template <typename H>
void Parser::osc_dispatch(H& handler, bool bell_terminated) {
  if (osc_param_count_ < max_osc_params) {
    osc_param_ends_[osc_param_count_++] = static_cast<std::uint32_t>(osc_bytes_.size());
  }
  std::array<OscParam, max_osc_params> params;
  std::size_t begin = 0;
  for (std::size_t i = 0; i < osc_param_count_; ++i) {
    params[i] = OscParam(osc_bytes_.data() + begin, osc_param_ends_[i] - begin);
    begin = osc_param_ends_[i];
  }
  handler.osc_dispatch(OscParams(params.data(), osc_param_count_), bell_terminated);
  if (osc_bytes_.capacity() > osc_bytes_kept) {
    osc_bytes_ = std::vector<std::uint8_t>();
    osc_bytes_.reserve(osc_bytes_initial);
  }
}

}  // namespace vozizu::vtparse
