/*
 * Lower-cases UTF-8 one code point at a time. ASCII bytes take a direct path, and other sequences
 * are decoded, mapped through a binary search of the sorted pair table, and encoded again.
 */
#include "vozizu/config/lowercase.h"

#include <algorithm>

#include "vozizu/config/utf8.h"

namespace vozizu::config {

namespace {

constexpr char32_t kCapitalIWithDotAbove = 0x0130;
constexpr char32_t kCombiningDotAbove = 0x0307;

char32_t simple_lowercase(char32_t c) {
  const auto* first = detail::lowercase_pairs;
  const auto* last = first + detail::lowercase_pair_count;
  // `lower_bound` finds the first pair whose `from` is not below `c`, and a code point absent from
  // the table maps to itself.
  const auto* found = std::lower_bound(first, last, c, [](const detail::LowercasePair& pair, char32_t key) {
    return pair.from < key;
  });
  return (found != last && found->from == c) ? found->to : c;
}

}  // namespace

std::string to_lowercase(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const unsigned char byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x80) {
      out.push_back(static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte));
      ++pos;
      continue;
    }
    const auto decoded = utf8::decode(text, pos);
    // An undecodable byte is copied alone and decoding restarts at the very next byte, so one bad
    // byte does not swallow the bytes after it.
    if (!decoded) {
      out.push_back(text[pos]);
      ++pos;
      continue;
    }
    if (decoded->code_point == kCapitalIWithDotAbove) {
      out.push_back('i');
      utf8::append(out, kCombiningDotAbove);
    } else {
      utf8::append(out, simple_lowercase(decoded->code_point));
    }
    pos += decoded->length;
  }
  return out;
}

}  // namespace vozizu::config
