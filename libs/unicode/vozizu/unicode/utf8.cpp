/*
 * Whole-text UTF-8 operations built on decode_utf8. Each loop advances by the step length, which
 * is at least 1 for complete, invalid and incomplete steps alike, so every loop ends. Because the
 * whole text is given, an unfinished sequence at the end is treated like an invalid one, and each
 * maximal subpart becomes one U+FFFD.
 */
#include "vozizu/unicode/utf8.h"

namespace vozizu::unicode {

std::size_t first_invalid_utf8(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const Utf8Step step = decode_utf8(text, pos);
    // An unfinished sequence at the end also stops validation at its start, so "ab\xE2\x94" gives
    // 2.
    if (step.status != Utf8Status::complete) return pos;
    pos += step.length;
  }
  return text.size();
}

std::string utf8_lossy(std::span<const std::uint8_t> bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const Utf8Step step = decode_utf8(bytes.data() + pos, bytes.size() - pos);
    if (step.status == Utf8Status::complete) {
      // Copies the original bytes of a well-formed sequence instead of decoding and re-encoding
      // them.
      out.append(reinterpret_cast<const char*>(bytes.data() + pos), step.length);
    } else {
      append_utf8(out, U'\uFFFD');
    }
    // For an ill-formed step the length is its maximal subpart. "\xE2\x94A" gives one U+FFFD and
    // then 'A'; "\xC0\xAF" gives two, because C0 cannot start a sequence and each byte is a
    // subpart of its own.
    pos += step.length;
  }
  return out;
}

std::string utf32_to_utf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  // scalar_or_replacement runs first, so surrogates and values above U+10FFFF never reach
  // append_utf8. Every result therefore stays well-formed.
  for (const char32_t c : text) append_utf8(out, scalar_or_replacement(c));
  return out;
}

std::u32string utf32_lossy(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const Utf8Step step = decode_utf8(text, pos);
    out.push_back(step.status == Utf8Status::complete ? step.code_point : U'\uFFFD');
    pos += step.length;
  }
  return out;
}

}  // namespace vozizu::unicode
