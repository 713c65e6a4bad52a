#pragma once
// Decoding of one UTF-8 sequence, with the boundaries of the Unicode standard's well-formed byte
// sequences (no overlongs, no surrogates, nothing above U+10FFFF).
//
// An ill-formed sequence is reported with the length of its "maximal subpart": the longest prefix
// that could still have begun a well-formed sequence, or 1 when the first byte cannot begin one. The
// caller replaces each maximal subpart with one U+FFFD and resumes right after it, so "\xE2(" becomes
// U+FFFD followed by '(' and "\xE2\x94A" becomes U+FFFD followed by 'A'.

#include <cstddef>
#include <cstdint>

namespace vozizu::vtparse {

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

}  // namespace vozizu::vtparse
