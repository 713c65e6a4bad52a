#pragma once
// The required bytes of a pattern: a small set of ASCII bytes such that every match holds at least
// one of them. A text (or a stretch of one that a match would have to lie in) without any of them
// holds no match, so a search can pass over it without running the automaton.
//
// Found on the compiled NFA, so it is exact for whatever the compiler made of the pattern (case
// folding, UTF-8 sequences, reversal): a candidate set is required when no path from the start to
// a Match avoids consuming one of its bytes, with every assertion taken as holding. The candidates
// are one ASCII byte, or a letter together with its other case; the one least likely in ordinary
// text wins. A pattern that can match the empty string requires nothing.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "vozizu/regex/nfa.h"

namespace vozizu::regex {

class RequiredBytes {
 public:
  // Whether any byte is required; without, `contains` is false for everything and nothing can be
  // passed over.
  bool any() const { return count_ > 0; }
  std::size_t count() const { return count_; }

  // Whether the character `c` is (the one byte of) a required byte. Non-ASCII characters never are.
  bool contains(char32_t c) const { return table_[std::min<char32_t>(c, kNonAscii)]; }

  // Whether one of `size` bytes at `bytes` is required. Without required bytes: true.
  bool found_in(const std::uint8_t* bytes, std::size_t size) const;

  // The required bytes of `nfa`'s matches (forward or reversed, the bytes are the same).
  static RequiredBytes of(const Nfa& nfa);

 private:
  static constexpr char32_t kNonAscii = 0x80;

  std::array<bool, kNonAscii + 1> table_{};  // index 0x80 stands for every non-ASCII character
  std::array<std::uint8_t, 2> bytes_{};
  std::size_t count_ = 0;
};

}  // namespace vozizu::regex
