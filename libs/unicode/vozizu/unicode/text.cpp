/*
 * Implements the text helpers on top of decode_utf8 and append_utf8. It trims White_Space at both
 * ends, lower-cases text using the sorted lowercase_pairs table, and folds ASCII-only case byte by
 * byte. Ill-formed bytes are never changed: trimming stops at them, and lower-casing copies them
 * one byte at a time.
 */
#include "vozizu/unicode/text.h"

#include <algorithm>

#include "vozizu/unicode/utf8.h"

namespace vozizu::unicode {

std::string_view trim_white_space(std::string_view text) {
  // From the front: decode forward.
  while (!text.empty()) {
    const Utf8Step step = decode_utf8(text, 0);
    // An incomplete or invalid sequence at the front ends trimming, so leading white space after
    // such a byte stays in the result.
    if (step.status != Utf8Status::complete || !is_white_space(step.code_point)) break;
    text.remove_prefix(step.length);
  }
  // From the back: find the start of the last code point (at most 4 bytes back).
  while (!text.empty()) {
    std::size_t start = text.size() - 1;
    // Steps back over at most three continuation bytes (10xxxxxx) to reach a possible lead byte.
    // For text ending in E3 80 80 (U+3000), start becomes size - 3.
    while (start > 0 && text.size() - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
      --start;
    }
    const Utf8Step step = decode_utf8(text, start);
    // The decoded sequence must end exactly at the end of the text. Otherwise stray continuation
    // bytes or a cut-off sequence are there, and trimming stops.
    if (step.status != Utf8Status::complete || start + step.length != text.size() || !is_white_space(step.code_point)) {
      break;
    }
    text.remove_suffix(step.length);
  }
  return text;
}

char32_t simple_lowercase(char32_t c) {
  const auto* first = detail::lowercase_pairs;
  const auto* last = first + detail::lowercase_pair_count;
  const auto* found =
      std::lower_bound(first, last, c, [](const detail::LowercasePair& pair, char32_t key) { return pair.from < key; });
  return (found != last && found->from == c) ? found->to : c;
}

std::string to_lowercase(std::string_view text) {
  constexpr char32_t kCapitalIWithDotAbove = 0x0130;
  constexpr char32_t kCombiningDotAbove = 0x0307;
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const unsigned char byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x80) {
      out.push_back(ascii_lowercase(static_cast<char>(byte)));
      ++pos;
      continue;
    }
    const Utf8Step step = decode_utf8(text, pos);
    if (step.status != Utf8Status::complete) {
      // Copies only the current byte and resumes at the next one, so every bad byte is kept. For
      // example "a\xFFB" becomes "a\xFFb".
      out.push_back(text[pos]);
      ++pos;
      continue;
    }
    // U+0130 is the one code point handled here whose lower-case form is two code points, so it
    // bypasses the single-code-point table.
    if (step.code_point == kCapitalIWithDotAbove) {
      out.push_back('i');
      append_utf8(out, kCombiningDotAbove);
    } else {
      append_utf8(out, simple_lowercase(step.code_point));
    }
    pos += step.length;
  }
  return out;
}

std::string ascii_lowercase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ascii_lowercase(c);
  return out;
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return ascii_lowercase(x) == ascii_lowercase(y); });
}

}  // namespace vozizu::unicode
