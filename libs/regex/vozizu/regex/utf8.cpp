#include "vozizu/regex/utf8.h"

namespace vozizu::regex {

namespace {

constexpr char32_t kMaxScalar = 0x10FFFF;

// The largest code point encoded with `bytes` bytes.
constexpr char32_t max_for_length(int bytes) {
  switch (bytes) {
    case 1: return 0x7F;
    case 2: return 0x7FF;
    case 3: return 0xFFFF;
    default: return kMaxScalar;
  }
}

int encoded_length(char32_t c) { return c <= 0x7F ? 1 : c <= 0x7FF ? 2 : c <= 0xFFFF ? 3 : 4; }

// The UTF-8 bytes of `c`.
std::array<std::uint8_t, 4> encode(char32_t c) {
  std::array<std::uint8_t, 4> bytes{};
  unicode::encode_utf8(c, bytes.data());
  return bytes;
}

// Splits [first, last] (same encoded length, no surrogates) until every piece is one sequence:
// a piece is a sequence when, at each byte position after the first that differs, the range of
// the remaining bytes is full (0x80..0xBF).
void split(char32_t first, char32_t last, std::vector<Utf8Sequence>& out) {
  const int length = encoded_length(first);
  for (int i = 1; i < length; ++i) {
    const char32_t mask = (char32_t{1} << (6 * i)) - 1;
    if ((first & ~mask) != (last & ~mask)) {
      if ((first & mask) != 0) {
        split(first, first | mask, out);
        split((first | mask) + 1, last, out);
        return;
      }
      if ((last & mask) != mask) {
        split(first, (last & ~mask) - 1, out);
        split(last & ~mask, last, out);
        return;
      }
    }
  }
  const auto a = encode(first);
  const auto b = encode(last);
  Utf8Sequence sequence;
  sequence.length = static_cast<std::uint8_t>(length);
  for (int i = 0; i < length; ++i) {
    sequence.ranges[static_cast<std::size_t>(i)] = {a[static_cast<std::size_t>(i)], b[static_cast<std::size_t>(i)]};
  }
  out.push_back(sequence);
}

}  // namespace

char32_t decode_utf8(std::string_view text, std::size_t& length) {
  length = 1;
  if (text.empty()) {
    return kInvalidCodePoint;
  }
  const unicode::Utf8Step step = unicode::decode_utf8(text, 0);
  if (step.status != unicode::Utf8Status::complete) {
    return kInvalidCodePoint;
  }
  length = step.length;
  return step.code_point;
}

int utf8_sequence_length(std::uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

std::vector<Utf8Sequence> utf8_sequences(char32_t first, char32_t last) {
  std::vector<Utf8Sequence> out;
  last = std::min(last, kMaxScalar);
  // Cut out the surrogates, then cut at the encoded-length boundaries.
  std::vector<std::pair<char32_t, char32_t>> pieces;
  if (first <= 0xDFFF && last >= 0xD800) {
    if (first < 0xD800) pieces.emplace_back(first, 0xD7FF);
    if (last > 0xDFFF) pieces.emplace_back(0xE000, last);
  } else if (first <= last) {
    pieces.emplace_back(first, last);
  }
  for (auto [a, b] : pieces) {
    while (a <= b) {
      const char32_t end = std::min(b, max_for_length(encoded_length(a)));
      split(a, end, out);
      a = end + 1;
    }
  }
  return out;
}

}  // namespace vozizu::regex
