#pragma once
// Test helper: random patterns built from a list of atoms (groups, alternations, repetitions) and
// random texts from a fixed set of characters, for the differential tests.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace vozizu::regex {

// Characters of the random texts: ASCII, white space, two-, three- and four-byte characters.
inline const char* const kTextChars[] = {
    "a",        "b", "c", " ", "\n", "\xc3\xa9",     "\xc3\x89", "\xe4\xb8\xad", "\xf0\x9f\x98\x80",
    "\xce\xb1", "1", "_", "-", "x",  "\xe2\x80\x83",
};

class PatternGenerator {
 public:
  PatternGenerator(std::uint32_t seed, std::vector<std::string> atoms) : atoms_(std::move(atoms)), rng_(seed) {}

  std::string pattern(int depth = 0) {
    const int pieces = 1 + static_cast<int>(pick(3));
    std::string out;
    for (int i = 0; i < pieces; ++i) {
      out += piece(depth);
    }
    if (depth < 2 && pick(6) == 0) {
      out += "|" + pattern(depth + 1);
    }
    return out;
  }

  std::string text() {
    std::string out;
    const std::size_t length = pick(14);
    for (std::size_t i = 0; i < length; ++i) {
      out += kTextChars[pick(std::size(kTextChars))];
    }
    return out;
  }

  std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }

 private:
  std::string piece(int depth) {
    std::string item;
    if (depth < 2 && pick(5) == 0) {
      item = (pick(2) == 0 ? "(" : "(?:") + pattern(depth + 1) + ")";
    } else {
      item = atoms_[pick(atoms_.size())];
    }
    static const char* const kRepeats[] = {"",      "",      "",   "*",  "+",  "?",     "{2}",
                                           "{1,3}", "{0,2}", "*?", "+?", "??", "{1,2}?"};
    return item + kRepeats[pick(std::size(kRepeats))];
  }

  std::vector<std::string> atoms_;
  std::mt19937 rng_;
};

}  // namespace vozizu::regex
