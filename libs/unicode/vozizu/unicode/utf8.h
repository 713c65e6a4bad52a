#pragma once
// UTF-8 decoding, validation and encoding: the one rule for bad input in the whole program.
//
// Decoding follows the boundaries of the Unicode standard's well-formed byte sequences (no overlongs,
// no surrogates, nothing above U+10FFFF). An ill-formed sequence is reported with the length of its
// "maximal subpart": the longest prefix that could still have begun a well-formed sequence, or 1 when
// the first byte cannot begin one. Text shown to a user replaces each maximal subpart with one U+FFFD
// and resumes right after it, so "\xE2(" becomes U+FFFD followed by '(' and "\xE2\x94A" becomes
// U+FFFD followed by 'A'.
//
// `decode_utf8` is inline: the escape parser calls it on its text path, which streams bytes and
// carries an incomplete sequence across reads itself.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vozizu::unicode {

enum class Utf8Status : std::uint8_t {
  complete,    // `length` bytes encode `code_point`
  invalid,     // the first `length` bytes are a maximal subpart of an ill-formed sequence
  incomplete,  // all `length` bytes given are a valid prefix; more bytes are needed
};

struct Utf8Step {
  Utf8Status status;
  std::uint8_t length;
  char32_t code_point;
};

// Decodes the sequence at the start of `bytes[0, size)`; `size` must be at least 1.
inline Utf8Step decode_utf8(const std::uint8_t* bytes, std::size_t size) {
  const std::uint8_t lead = bytes[0];
  if (lead < 0x80) {
    return {Utf8Status::complete, 1, lead};
  }
  std::size_t needed;
  // The range of the first continuation byte; later ones are always 0x80..0xBF.
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  char32_t code_point;
  if (lead < 0xC2) {  // continuation bytes and the overlong leads C0, C1
    return {Utf8Status::invalid, 1, 0};
  } else if (lead < 0xE0) {
    needed = 1;
    code_point = lead & 0x1Fu;
  } else if (lead < 0xF0) {
    needed = 2;
    code_point = lead & 0x0Fu;
    if (lead == 0xE0) low = 0xA0;   // no overlongs
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead < 0xF5) {
    needed = 3;
    code_point = lead & 0x07u;
    if (lead == 0xF0) low = 0x90;   // no overlongs
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return {Utf8Status::invalid, 1, 0};
  }
  for (std::size_t k = 1; k <= needed; ++k) {
    if (k >= size) {
      return {Utf8Status::incomplete, static_cast<std::uint8_t>(k), 0};
    }
    const std::uint8_t byte = bytes[k];
    if (byte < low || byte > high) {
      return {Utf8Status::invalid, static_cast<std::uint8_t>(k), 0};
    }
    code_point = (code_point << 6) | (byte & 0x3Fu);
    low = 0x80;
    high = 0xBF;
  }
  return {Utf8Status::complete, static_cast<std::uint8_t>(needed + 1), code_point};
}

// The sequence that starts at `pos` of `text` (`pos < text.size()`). At the end of the text an
// unfinished sequence is `incomplete`: a caller that has all of its text treats it as invalid.
inline Utf8Step decode_utf8(std::string_view text, std::size_t pos) {
  return decode_utf8(reinterpret_cast<const std::uint8_t*>(text.data()) + pos, text.size() - pos);
}

// The offset of the first byte that does not start a well-formed sequence (`text.size()` if none).
std::size_t first_invalid_utf8(std::string_view text);

// Well-formed UTF-8 throughout.
inline bool is_valid_utf8(std::string_view text) { return first_invalid_utf8(text) == text.size(); }
inline bool is_valid_utf8(std::span<const std::uint8_t> bytes) {
  return is_valid_utf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// The bytes as text, each maximal subpart of an ill-formed sequence replaced by one U+FFFD.
std::string utf8_lossy(std::span<const std::uint8_t> bytes);

// The scalar values of the text, each maximal subpart of an ill-formed sequence as one U+FFFD.
std::u32string utf32_lossy(std::string_view text);

// The code points as UTF-8, each one that is not a Unicode scalar value (a surrogate, or above
// U+10FFFF) as U+FFFD, so the result is always well-formed.
std::string utf32_to_utf8(std::u32string_view text);

// Writes `c` (a Unicode scalar value) encoded as UTF-8 to `out[0, 4)` and returns the number of
// bytes written.
inline std::size_t encode_utf8(char32_t c, std::uint8_t* out) {
  if (c < 0x80) {
    out[0] = static_cast<std::uint8_t>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<std::uint8_t>(0xC0 | (c >> 6));
    out[1] = static_cast<std::uint8_t>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<std::uint8_t>(0xE0 | (c >> 12));
    out[1] = static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<std::uint8_t>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<std::uint8_t>(0xF0 | (c >> 18));
  out[1] = static_cast<std::uint8_t>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<std::uint8_t>(0x80 | (c & 0x3F));
  return 4;
}

// Appends `c` (a Unicode scalar value) encoded as UTF-8.
inline void append_utf8(std::string& out, char32_t c) {
  std::uint8_t bytes[4];
  const std::size_t length = encode_utf8(c, bytes);
  out.append(reinterpret_cast<const char*>(bytes), length);
}

// `c` itself when it is a Unicode scalar value, else U+FFFD (for code points that came from outside).
constexpr char32_t scalar_or_replacement(char32_t c) {
  return (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) ? U'\uFFFD' : c;
}

}  // namespace vozizu::unicode
