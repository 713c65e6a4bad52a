#pragma once
// UTF-8 helpers of the engine: decoding, validation, and the split of a code point range into
// sequences of byte ranges, the form in which classes become automaton transitions.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "vozizu/unicode/utf8.h"

namespace vozizu::regex {

inline constexpr char32_t kInvalidCodePoint = 0xFFFFFFFF;

// The character at the start of `text` and its length in bytes; kInvalidCodePoint (length 1) when
// the bytes there are not a well-formed UTF-8 sequence. Every decode of the engine goes through here
// (the shared decoder of libs/unicode underneath).
char32_t decode_utf8(std::string_view text, std::size_t& length);

// Validation and encoding are the shared ones of libs/unicode.
using unicode::append_utf8;
using unicode::first_invalid_utf8;
inline bool valid_utf8(std::string_view text) { return unicode::is_valid_utf8(text); }

// The number of bytes a sequence starting with this lead byte has (0 for a continuation or
// invalid lead byte).
int utf8_sequence_length(std::uint8_t lead);
inline bool is_utf8_continuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

struct ByteRange {
  std::uint8_t first;
  std::uint8_t last;
  bool operator==(const ByteRange&) const = default;
};

// One sequence of 1 to 4 byte ranges: the encodings of a block of code points are exactly the
// byte strings whose i-th byte lies in ranges[i].
struct Utf8Sequence {
  std::array<ByteRange, 4> ranges{};
  std::uint8_t length = 0;
};

// Disjoint sequences, in code point order, whose union encodes exactly [first, last] minus the
// surrogates.
std::vector<Utf8Sequence> utf8_sequences(char32_t first, char32_t last);

}  // namespace vozizu::regex
