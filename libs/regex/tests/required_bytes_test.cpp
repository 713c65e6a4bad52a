// The required bytes of a pattern: which set is found, and that no match of random patterns on
// random texts ever lacks them.

#include "vozizu/regex/required_bytes.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "pattern_generator.h"
#include "vozizu/base/test_rounds.h"
#include "vozizu/regex/pattern.h"
#include "vozizu/regex/pike_vm.h"

namespace vozizu::regex {
namespace {

Nfa must_compile(std::string_view pattern, bool case_insensitive, bool reversed) {
  PatternOptions options;
  options.case_insensitive = case_insensitive;
  options.reversed = reversed;
  BuildResult<Nfa> nfa = build_nfa(pattern, options);
  EXPECT_TRUE(nfa.ok()) << pattern;
  return std::move(nfa).value();
}

std::string listed(const RequiredBytes& required) {
  std::string out;
  for (char32_t c = 0; c < 0x80; ++c) {
    if (required.contains(c)) out += static_cast<char>(c);
  }
  return out;
}

std::string escaped_url_pattern() {
  return "(ipfs:|ipns:|magnet:|mailto:|gemini://|gopher://|https://|http://|news:|file:|git://|ssh:|ftp://)"
         "[^\\x00-\\x1f\\x7f-\\x9f<>\"\\s{-}\\^\xe2\x9f\xa8\xe2\x9f\xa9`\\\\]+";
}

TEST(RegexRequiredBytes, FindsTheRarestByteEveryMatchHolds) {
  struct Case {
    std::string pattern;
    bool case_insensitive;
    std::string expected;  // in byte order
  };
  const std::vector<Case> cases = {
      {"xylophone", false, "x"},
      {"xylophone", true, "Xx"},  // either case
      {"\\w+@\\w+\\.[a-z]{2,}", false, "@"},
      {escaped_url_pattern(), true, ":"},  // the one byte all schemes share
      {"\\bfoo\\b", false, "f"},           // assertions do not hide the bytes around them
      {"e(?:a|b)", false, "e"},            // not a or b alone
      {"a|b", false, ""},                  // neither is in every match
      {"k", true, ""},                     // the Kelvin sign matches without k or K
      {"a*", false, ""},                   // the empty match holds nothing
      {"(?:ab)*c?", false, ""},            // neither does this one's
      {"\xc3\xa9t\xc3\xa9", false, "t"},
      {"\xc3\xa9+", false, ""},        // only non-ASCII bytes
      {"[a-c]x|[a-c]X", false, "Xx"},  // a case pair also in a case-sensitive pattern
  };
  for (const Case& c : cases) {
    for (bool reversed : {false, true}) {
      const Nfa nfa = must_compile(c.pattern, c.case_insensitive, reversed);
      const RequiredBytes required = RequiredBytes::of(nfa);
      EXPECT_EQ(listed(required), c.expected) << c.pattern << " reversed " << reversed;
      EXPECT_EQ(required.any(), !c.expected.empty()) << c.pattern;
      EXPECT_FALSE(required.contains(U'\u00e9')) << c.pattern;
    }
  }
}

// Every match the reference PikeVM finds, from every start and of every length, holds a required
// byte: a search that passes over text without them misses nothing.
TEST(RegexRequiredBytes, NoMatchOfRandomPatternsLacksThem) {
  const std::vector<std::string> atoms = {"a",    "b",      "c",      "x",   "\xc3\xa9", "\xe4\xb8\xad",  ".",   "[ab]",
                                          "[^a]", "\\w",    "\\W",    "\\d", "\\s",      "\\b",           "\\B", "^",
                                          "$",    "(?m:^)", "(?s:.)", "\\n", "(?i:a)",   "(?i:\xc3\x89)", "_",   "-"};
  PatternGenerator generator(20261213, atoms);
  const std::size_t patterns = test_rounds(400);
  std::size_t patterns_with_bytes = 0;
  std::size_t matches_checked = 0;
  for (std::size_t p = 0; p < patterns; ++p) {
    const std::string pattern = generator.pattern();
    const bool case_insensitive = generator.pick(4) == 0;
    for (bool reversed : {false, true}) {
      const Nfa nfa = must_compile(pattern, case_insensitive, reversed);
      const RequiredBytes required = RequiredBytes::of(nfa);
      if (!required.any()) continue;
      ++patterns_with_bytes;
      const testing::PikeVm vm(nfa);
      for (int t = 0; t < 8; ++t) {
        const std::string text = generator.text();
        for (std::size_t from = 0; from < text.size(); ++from) {
          if (!vm.is_char_boundary(text, from)) continue;
          for (std::size_t end : vm.match_ends(text, true, MatchKind::All, from)) {
            if (end == from) continue;  // empty matches are never reported
            ++matches_checked;
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data()) + from;
            ASSERT_TRUE(required.found_in(bytes, end - from))
                << "pattern " << pattern << (case_insensitive ? " (i)" : "") << " reversed " << reversed
                << " required \"" << listed(required) << "\" match \"" << text.substr(from, end - from) << "\"";
          }
        }
      }
    }
  }
  // Enough of the patterns have required bytes, and their matches were checked.
  EXPECT_GT(patterns_with_bytes, patterns * 3 / 8);
  EXPECT_GT(matches_checked, patterns / 2);
}

// found_in, in its one-byte, two-byte and block paths, against a plain look at every byte.
TEST(RegexRequiredBytes, FoundInLooksAtEveryByte) {
  std::mt19937 rng(7);
  for (const char* pattern : {"x", "(?i)x"}) {
    const RequiredBytes required = RequiredBytes::of(must_compile(pattern, false, false));
    for (std::size_t size : {0, 1, 63, 64, 65, 200}) {
      for (int round = 0; round < 50; ++round) {
        std::vector<std::uint8_t> bytes(size);
        for (auto& b : bytes) b = static_cast<std::uint8_t>("abcxX \xc3"[rng() % 7]);
        if (rng() % 2 == 0) {
          for (auto& b : bytes) b = b == 'x' || b == 'X' ? 'a' : b;
        }
        bool expected = false;
        for (std::uint8_t b : bytes) expected |= required.contains(b);
        EXPECT_EQ(required.found_in(bytes.data(), bytes.size()), expected) << pattern << " size " << size;
      }
    }
  }
}

}  // namespace
}  // namespace vozizu::regex
