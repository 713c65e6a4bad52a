/*
 * Checks the NFA compiler by running its output through the reference PikeVM. A pattern is
 * compiled, optionally case-insensitive or reversed, and the texts of the successive
 * leftmost-first matches are compared with tables covering literals, classes, set operations,
 * folding, repetition and assertions. Other tests assemble the default URL hint pattern and match
 * it against URL-bearing texts, and compare can_match_empty between the two forms. One checks that
 * the reversed form run over reversed text finds the mirrored start of the forward match. A last
 * test bounds the instruction count and memory of the \w class.
 */
#include "vozizu/regex/nfa.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vozizu/regex/pattern.h"
#include "vozizu/regex/pike_vm.h"

namespace vozizu::regex {
namespace {

using testing::PikeVm;
using testing::Span;

// Uses EXPECT rather than ASSERT, so the test body goes on after a failed build. The error text is
// only formatted when the build failed.
Nfa must_build(std::string_view pattern, bool case_insensitive = false, bool reversed = false) {
  PatternOptions options;
  options.case_insensitive = case_insensitive;
  options.reversed = reversed;
  BuildResult<Nfa> nfa = build_nfa(pattern, options);
  EXPECT_TRUE(nfa.ok()) << pattern << ": " << (nfa.ok() ? "" : nfa.error().to_string());
  return std::move(nfa).value();
}

// Each span is turned into its substring, in the order find_all returns the spans.
std::vector<std::string> matched_texts(std::string_view pattern, bool case_insensitive, std::string_view text) {
  const Nfa nfa = must_build(pattern, case_insensitive);
  std::vector<std::string> out;
  for (const Span& span : PikeVm(nfa).find_all(text)) {
    out.emplace_back(text.substr(span.start, span.end - span.start));
  }
  return out;
}

struct MatchCase {
  const char* pattern;
  bool case_insensitive;
  const char* text;
  // An empty vector means the pattern must find no match at all in the text.
  std::vector<std::string> expected;  // the texts of the successive leftmost-first matches
};

TEST(RegexNfa, MatchesOfThePatternTable) {
  const MatchCase cases[] = {
      // literals, escapes, dot
      {"abc", false, "xabcabd abc", {"abc", "abc"}},
      {"a.c",
       false,
       "abc a\nc a\xc3\xa9"
       "c",
       {"abc",
        "a\xc3\xa9"
        "c"}},
      {"(?s)a.c", false, "a\nc", {"a\nc"}},
      {"\\x41\\u{42}\\x{1F600}", false, "AB\xf0\x9f\x98\x80", {"AB\xf0\x9f\x98\x80"}},
      {"\\t\\n", false, "a\t\nb", {"\t\n"}},
      {"a\\.b\\*", false, "a.b* axb*", {"a.b*"}},
      // classes
      {"[a-c]+", false, "xxabcacbd", {"abcacb"}},
      {"[^a-c\\s]+", false, "ab de\tfa", {"de", "f"}},
      {"[\\d&&[0-4]]+", false, "a123456", {"1234"}},
      {"[a-z--[aeiou]]+", false, "strength", {"str", "ngth"}},
      {"[abc~~bcd]+", false, "abcdx", {"a", "d"}},
      {"[[:alpha:]]+", false, "12ab34", {"ab"}},
      {"[[:^digit:]x]+", false, "12ab34", {"ab"}},
      {"[]a]+", false, "x]a]y", {"]a]"}},
      {"[a-]+", false, "x-a-y", {"-a-"}},
      {"\\p{Greek}+", false, "abc\xce\xb1\xce\xb2\xce\xb3 d", {"\xce\xb1\xce\xb2\xce\xb3"}},
      {"\\p{Lu}", false, "aB\xc3\x89", {"B", "\xc3\x89"}},
      {"\\P{L}+", false, "ab12cd", {"12"}},
      {"\\p{sc=Cyrillic}+", false, "x\xd1\x89\xd0\xb8\xd1\x82y", {"\xd1\x89\xd0\xb8\xd1\x82"}},
      {"\\p{White_Space}",
       false,
       "a\xe2\x80\x83"
       "b",
       {"\xe2\x80\x83"}},
      {"\\w+", false, "caf\xc3\xa9 na\xc3\xafve!", {"caf\xc3\xa9", "na\xc3\xafve"}},
      {"\\d+",
       false,
       "x\xd9\xa3\xd9\xa4"
       "5",
       {"\xd9\xa3\xd9\xa4"
        "5"}},
      {"\\S+",
       false,
       " ab\xc2\xa0"
       "cd ",
       {"ab", "cd"}},
      // case-insensitivity by simple case folding
      {"foo", true, "FOO fOo foo", {"FOO", "fOo", "foo"}},
      {"k", true, "K\xe2\x84\xaa", {"K", "\xe2\x84\xaa"}},               // KELVIN SIGN folds to k
      {"\xcf\x83", true, "\xce\xa3\xcf\x82", {"\xce\xa3", "\xcf\x82"}},  // sigma forms
      {"[a-c]+", true, "xABCy", {"ABC"}},
      {"(?i)a(?-i)b", false, "Ab AB ab", {"Ab", "ab"}},
      {"(?i:a)b", false, "Ab AB", {"Ab"}},
      // repetition, greedy and lazy
      {"a{2}", false, "aaaaa", {"aa", "aa"}},
      {"a{2,}", false, "a aa aaaa", {"aa", "aaaa"}},
      {"a{1,2}", false, "aaa", {"aa", "a"}},
      {"a{0,2}b", false, "aaab", {"aab"}},
      {"a+?", false, "aaa", {"a", "a", "a"}},
      {"a{2,3}?", false, "aaaa", {"aa", "aa"}},
      {"<.*>", false, "<a><b>", {"<a><b>"}},
      {"<.*?>", false, "<a><b>", {"<a>", "<b>"}},
      {"(?U)<.*>", false, "<a><b>", {"<a>", "<b>"}},
      {"(a|ab)(c|bcd)", false, "abcd", {"abcd"}},
      {"(ab|a)(bcd|c)", false, "abcd", {"abc"}},
      {"(?:ab)+", false, "abababa", {"ababab"}},
      {"(?P<x>a)(?<y>b)", false, "ab", {"ab"}},
      {"a|", false, "ba", {"", "a", ""}},
      {"x*", false, "\xc3\xa9x", {"", "x", ""}},
      // assertions
      {"^a", false, "aa", {"a"}},
      {"a$", false, "aa", {"a"}},
      {"(?m)^a$", false, "a\nb\na", {"a", "a"}},
      {"\\Aa|b\\z", false, "aab", {"a", "b"}},
      {"\\bfoo\\b", false, "foo foobar barfoo (foo)", {"foo", "foo"}},
      {"\\Boo\\B", false, "foo zoom", {"oo"}},
      {"\\b\xc3\xa9t\xc3\xa9\\b",
       false,
       "\xc3\xa9t\xc3\xa9s \xc3\xa9t\xc3\xa9 x\xc3\xa9t\xc3\xa9",
       {"\xc3\xa9t\xc3\xa9"}},
      {"\\b", false, "ab cd", {"", "", "", ""}},
      // whitespace-insensitive mode
      {"(?x) a b # comment\n c", false, "abc", {"abc"}},
      {"(?x)[a b]+", false, "ab ba", {"ab", "ba"}},
  };
  // Both the pattern and the text are traced, because several cases share a pattern.
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(c.pattern);
    SCOPED_TRACE(c.text);
    EXPECT_EQ(matched_texts(c.pattern, c.case_insensitive, c.text), c.expected);
  }
}

TEST(RegexNfa, CaseInsensitiveClassOperationsFoldEveryOperand) {
  // However an operand is written (a range, a nested class, an escape), it is closed over case
  // before the operation.
  const MatchCase cases[] = {
      {"[\\w--a-z]", true, "aA1", {"1"}},
      {"[\\w--[a-z]]", true, "aA1", {"1"}},
      {"[a-z&&A-Z]", true, "aA1", {"a", "A"}},
      {"(?i)[a-z&&A-Z]", false, "aA1", {"a", "A"}},
      {"(?i)[a-z&&[A-Z]]", false, "aA1", {"a", "A"}},
      {"(?i)[a-z~~A-Z]", false, "aA1", {}},
      {"(?i)[a-c~~B-D]", false, "aBcDe", {"a", "D"}},
      {"(?i)[k&&\\x{212A}]", false, "kK\xe2\x84\xaa", {"k", "K", "\xe2\x84\xaa"}},  // KELVIN SIGN
      {"(?i)[^a-z--b]", false, "bBc1", {"b", "B", "1"}},
      {"[a-z--b]", false, "bBc", {"c"}},  // case-sensitive: as written
  };
  // The case flag comes from the table, so the inline (?i) cases and the flag cases both go
  // through must_build the same way.
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(matched_texts(c.pattern, c.case_insensitive, c.text), c.expected);
  }
}

// The default URL hint pattern: thirteen schemes, then characters other than controls, white
// space, angle brackets, quotes and a few delimiters.
std::string url_pattern() {
  std::string pattern =
      "(ipfs:|ipns:|magnet:|mailto:|gemini://|gopher://|https://|http://|news:|file:|git://|ssh:|ftp://)[^";
  // The length is given because the range starts with a NUL byte, at which a const char*
  // constructor would stop and lose the rest of the range.
  pattern += std::string("\0-\x1f\x7f-\xc2\x9f", 7);
  pattern += "<>\"\\s{-}\\^\xe2\x9f\xa8\xe2\x9f\xa9`\\\\]+";
  return pattern;
}

TEST(RegexNfa, DefaultUrlHintPatternCompilesAndMatchesUrls) {
  const std::string pattern = url_pattern();
  // Pins the assembled length: a NUL range truncated by the constructor would show up here as a
  // shorter pattern.
  ASSERT_EQ(pattern.size(), 127u);
  const Nfa nfa = must_build(pattern, !has_uppercase(pattern));
  const PikeVm vm(nfa);
  const std::pair<std::string, std::string> cases[] = {
      {"see https://example.org/a?b=c#d now", "https://example.org/a?b=c#d"},
      {"<http://x.y/z>", "http://x.y/z"},
      {"\"mailto:me@example.org\"", "mailto:me@example.org"},
      {"git://host/repo.git{x}", "git://host/repo.git"},
      {"FILE:///tmp/a\tb", "FILE:///tmp/a"},
      {"magnet:?xt=urn:btih:abc\xe2\x9f\xa9", "magnet:?xt=urn:btih:abc"},
      {"ssh:host`cmd`", "ssh:host"},
      {"ftp://h/\xc3\xa9t\xc3\xa9\xc2\x85"
       "x",
       "ftp://h/\xc3\xa9t\xc3\xa9"},
      {std::string("news:a\0b", 8), "news:a"},
      {"gopher://h/x\\y", "gopher://h/x"},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    // An unanchored search from offset 0 returns the leftmost match, and the expected text is that
    // span's substring.
    const auto span = vm.find(text, 0, false);
    ASSERT_TRUE(span.has_value());
    EXPECT_EQ(text.substr(span->start, span->end - span->start), expected);
  }
  EXPECT_FALSE(vm.find("https:// nothing here, http:", 0, false).has_value());
}

TEST(RegexNfa, CanMatchEmptyCountsAssertionsAsZeroWidth) {
  // The last pattern's class excludes every code point and so is empty, yet the * still matches
  // the empty string.
  const std::pair<const char*, bool> cases[] = {
      {"a", false},   {"a*", true},        {"a?b", false},
      {"^$", true},   {"\\b", true},       {"(a|)", true},
      {"a{0}", true}, {"(?:a|b)+", false}, {"[^\\x00-\\x{10FFFF}]*", true},
  };
  for (const auto& [pattern, expected] : cases) {
    EXPECT_EQ(must_build(pattern).can_match_empty(), expected) << pattern;
    // The reversed form must agree, since reversing the order of the parts changes nothing about
    // whether a zero-length match exists.
    EXPECT_EQ(must_build(pattern, false, true).can_match_empty(), expected) << pattern;
  }
}

TEST(RegexNfa, ReversedFormMatchesTheReversedText) {
  // Run the reversed NFA over the reversed text: the matches are those of the forward pattern,
  // mirrored, with ^ and $ swapped and \b unchanged.
  const std::pair<const char*, const char*> cases[] = {
      {"ab+c", "xabbbc"},
      {"^ab", "abab"},
      {"ab$", "abab"},
      {"\\bfo+\\b", "foo fooo-x"},
      {"\xc3\xa9+\\w", "a\xc3\xa9\xc3\xa9z"},
      {"[\xe2\x9f\xa8-\xe2\x9f\xa9]x", "\xe2\x9f\xa9x"},
  };
  for (const auto& [pattern, text] : cases) {
    SCOPED_TRACE(pattern);
    const Nfa forward = must_build(pattern);
    const Nfa reversed = must_build(pattern, false, true);
    const std::string input = text;
    const std::string backwards(input.rbegin(), input.rend());
    const auto expected = PikeVm(forward).match_ends(input, false, MatchKind::All);
    ASSERT_FALSE(expected.empty());
    // Every forward match [s, e) is a reversed match [n - e, n - s).
    const auto forward_match = PikeVm(forward).find(input, 0, false);
    ASSERT_TRUE(forward_match);
    const auto reversed_ends =
        PikeVm(reversed).match_ends(std::string_view(backwards).substr(0), false, MatchKind::All);
    const std::size_t mirrored_end = input.size() - forward_match->start;
    EXPECT_NE(std::find(reversed_ends.begin(), reversed_ends.end(), mirrored_end), reversed_ends.end());
  }
}

TEST(RegexNfa, LargeClassesShareTheirTails) {
  // \w has hundreds of ranges; shared tails keep it to a few thousand instructions.
  const Nfa nfa = must_build("\\w");
  // The bounds are a budget, 4000 instructions and 160 KiB, and not exact sizes; any change to how
  // classes are compiled must stay within them.
  EXPECT_LT(nfa.insts().size(), 4000u);
  EXPECT_LT(nfa.memory_usage(), 160u * 1024u);
}

}  // namespace
}  // namespace vozizu::regex
