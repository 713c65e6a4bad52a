/*
 * Checks the text forms used to inspect the regex engine. debug_quoted escapes a string so it
 * reads back; automaton_to_string prints a LazyDfa's options and its NFA and byte-class counts as
 * one record. cache_to_string prints the cache's states, clears and memory, and to_string joins
 * both records. The automaton's record must stay the same while the cache grows with use.
 */
#include "vozizu/regex/printing.h"

#include <gtest/gtest.h>

#include <string>

#include "dfa_walk.h"
#include "vozizu/regex/pattern.h"

namespace vozizu::regex {
namespace {

TEST(RegexPrinting, DebugQuotedEscapesWhatWouldNotReadBack) {
  const std::pair<std::string, std::string> cases[] = {
      {"a+", "\"a+\""},
      {"\\w\"x\"", "\"\\\\w\\\"x\\\"\""},
      {"\n\r\t", "\"\\n\\r\\t\""},
      {std::string("\0-\x1f\x7f-\xc2\x9f", 7), "\"\\u{00}-\\u{1F}\\u{7F}-\\u{9F}\""},
      {"\xc3\xa9\xe2\x9f\xa8", "\"\xc3\xa9\xe2\x9f\xa8\""},  // printable non-ASCII stays
      {"a\xff"
       "b\xc3",
       "\"a\\x{FF}b\\x{C3}\""},
      {"", "\"\""},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(debug_quoted(text), expected);
  }
}

TEST(RegexPrinting, AutomatonAndCacheReadAsRecords) {
  DfaOptions options;
  options.case_insensitive = true;
  options.reversed = true;
  options.match_kind = MatchKind::All;
  // A DFA built from a pattern keeps that pattern, and the record prints it through the same
  // escaping as debug_quoted.
  BuildResult<LazyDfa> built = LazyDfa::build("\\bfo\"o", options);
  ASSERT_TRUE(built.ok());
  LazyDfa& dfa = built.value();
  const std::string instructions = std::to_string(dfa.nfa().insts().size());
  const std::string classes = std::to_string(dfa.byte_class_count());
  EXPECT_EQ(automaton_to_string(dfa),
            "Dfa { pattern: \"\\\\bfo\\\"o\", case_insensitive: true, reversed: true, match_kind: All, "
            "can_match_empty: false, reports_by_character: true, nfa_instructions: " +
                instructions + ", byte_classes: " + classes + " }");
  // Freshly built, the cache holds exactly one state and has not been cleared.
  EXPECT_EQ(cache_to_string(dfa), "Cache { states: 1, clears: 0, memory: " + std::to_string(dfa.cache_memory()) + " }");
  // The cache grows as the automaton is used; the automaton's own form does not change.
  const std::string before = automaton_to_string(dfa);
  walk_dfa(dfa, "o\"of", true);
  EXPECT_GT(dfa.state_count(), 1u);
  // State count and memory are read after the walk, so the expected record matches the grown
  // cache.
  EXPECT_EQ(cache_to_string(dfa), "Cache { states: " + std::to_string(dfa.state_count()) +
                                      ", clears: 0, memory: " + std::to_string(dfa.cache_memory()) + " }");
  EXPECT_EQ(automaton_to_string(dfa), before);
  EXPECT_EQ(to_string(dfa), "LazyDfa { dfa: " + before + ", cache: " + cache_to_string(dfa) + " }");

  // An automaton made from an NFA has no pattern to show.
  const LazyDfa from_nfa(build_nfa("x*", PatternOptions{}).value(), DfaOptions{});
  // Built from an NFA, the record has no pattern and no case_insensitive field.
  EXPECT_EQ(automaton_to_string(from_nfa),
            "Dfa { reversed: false, match_kind: LeftmostFirst, can_match_empty: true, reports_by_character: false, "
            "nfa_instructions: " +
                std::to_string(from_nfa.nfa().insts().size()) +
                ", byte_classes: " + std::to_string(from_nfa.byte_class_count()) + " }");
}

}  // namespace
}  // namespace vozizu::regex
