/*
 * Checks that utf8_sequences covers exactly the requested code point range by encoding probe code
 * points with append_utf8 and counting how many sequences accept their bytes. It also checks that
 * decode_utf8 accepts well-formed input and rejects overlong, surrogate, out-of-range, truncated
 * and stray-continuation bytes, and that first_invalid_utf8 reports the offset of the first bad
 * byte.
 */
#include "vozizu/regex/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace vozizu::regex {
namespace {

// A sequence accepts the bytes only when the byte count equals its length and each byte lies
// inside the inclusive range for its position.
bool sequence_matches(const Utf8Sequence& sequence, const std::string& bytes) {
  if (bytes.size() != sequence.length) {
    return false;
  }
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<std::uint8_t>(bytes[i]);
    if (b < sequence.ranges[i].first || b > sequence.ranges[i].last) {
      return false;
    }
  }
  return true;
}

TEST(RegexUtf8, SequencesEncodeExactlyTheRange) {
  const std::pair<char32_t, char32_t> ranges[] = {
      {0, 0x10FFFF},     {0x7F, 0x80},   {0x7FF, 0x801},      {0xD000, 0xE100},
      {0xFFFF, 0x10000}, {0x3B1, 0x3C9}, {0x10F00, 0x10FFFF},
  };
  for (const auto& [first, last] : ranges) {
    SCOPED_TRACE(static_cast<unsigned>(first));
    const auto sequences = utf8_sequences(first, last);
    // Probe every code point of a window around the range and a stride through the rest.
    const char32_t begin = first > 0x200 ? first - 0x200 : 0;
    const char32_t end = std::min<char32_t>(last + 0x200, 0x10FFFF);
    auto near = [](char32_t c, char32_t edge) { return c + 0x400 > edge && c < edge + 0x400; };
    for (char32_t c = begin; c <= end; c += (near(c, first) || near(c, last)) ? 1 : 97) {
      // Surrogates are not scalar values and have no UTF-8 form, so they are not probed.
      if (c >= 0xD800 && c <= 0xDFFF) {
        continue;
      }
      std::string bytes;
      append_utf8(bytes, c);
      int hits = 0;
      for (const Utf8Sequence& s : sequences) {
        hits += sequence_matches(s, bytes) ? 1 : 0;
      }
      // An in-range code point must be accepted by exactly one sequence, so overlapping sequences
      // fail here too.
      ASSERT_EQ(hits, (c >= first && c <= last) ? 1 : 0) << static_cast<unsigned>(c);
    }
  }
}

TEST(RegexUtf8, DecodeRejectsMalformedSequences) {
  const std::pair<std::string, char32_t> cases[] = {
      {"a", U'a'},
      {"\xc3\xa9", 0xE9},
      {"\xf0\x9f\x98\x80", 0x1F600},
      {"\xc0\xaf", kInvalidCodePoint},          // overlong
      {"\xed\xa0\x80", kInvalidCodePoint},      // surrogate
      {"\xf4\x90\x80\x80", kInvalidCodePoint},  // above U+10FFFF
      {"\xe2\x82", kInvalidCodePoint},          // truncated
      {"\x80", kInvalidCodePoint},
  };
  for (const auto& [bytes, expected] : cases) {
    std::size_t length = 0;
    EXPECT_EQ(decode_utf8(bytes, length), expected);
  }
  // "ab" is two bytes and U+00E9 is two more, so the stray 0xFF sits at offset 4.
  EXPECT_EQ(first_invalid_utf8("ab\xc3\xa9\xff"), 4u);
}

}  // namespace
}  // namespace vozizu::regex
