#include "vozizu/regex/regex.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "dfa_walk.h"
#include "vozizu/regex/pattern.h"
#include "vozizu/regex/pike_vm.h"

namespace vozizu::regex {
namespace {

LazyDfa must_build_dfa(std::string_view pattern, DfaOptions options = {}) {
  BuildResult<LazyDfa> dfa = LazyDfa::build(pattern, options);
  EXPECT_TRUE(dfa.ok()) << pattern;
  return std::move(dfa).value();
}

LazyDfa::State feed(LazyDfa& dfa, LazyDfa::State state, std::string_view bytes) {
  for (char byte : bytes) {
    state = *dfa.next(state, static_cast<std::uint8_t>(byte));
  }
  return state;
}

TEST(RegexLazyDfa, MatchIsReportedOneByteLate) {
  LazyDfa dfa = must_build_dfa("abc");
  LazyDfa::State s = *dfa.start(false);
  s = feed(dfa, s, "xabc");
  EXPECT_FALSE(dfa.is_match(s));
  const LazyDfa::State after = *dfa.next(s, 'd');
  EXPECT_TRUE(dfa.is_match(after));
  // Leftmost-first: once matched, nothing else can follow.
  EXPECT_TRUE(dfa.is_dead(*dfa.next(after, 'a')));
  // At the end of the text, the end-of-input step reveals the match.
  EXPECT_TRUE(dfa.is_match(*dfa.next_eoi(s)));
  EXPECT_FALSE(dfa.is_match(*dfa.next_eoi(feed(dfa, *dfa.start(false), "ab"))));
}

TEST(RegexLazyDfa, StartAfterACharacterSeesItThroughTheAssertions) {
  // Each case: pattern, text, offset where the search begins (after the character before it).
  // The automaton started after that character must report the ends the PikeVM reports when it
  // runs over the whole text from that offset.
  struct Case {
    const char* pattern;
    const char* text;
    std::size_t from;
  };
  const Case cases[] = {
      {"^a", "aaa", 1},
      {"\\ba", "aaa", 1},
      {"\\ba", " aa", 1},
      {"\\Ba", "aaa", 1},
      {"(?m)^a", "x\na", 2},
      {"\\Aa|b", "ab", 1},
      {"a$", "aa", 1},
      {"\\b\xc3\xa9", "\xc3\xa9\xc3\xa9", 2},
      {"\\b\xc3\xa9", "-\xc3\xa9", 1},
      {"x*", "ax", 1},
  };
  for (const Case& c : cases) {
    for (bool reversed : {false, true}) {
      for (MatchKind kind : {MatchKind::LeftmostFirst, MatchKind::All}) {
        for (bool anchored : {false, true}) {
          DfaOptions options;
          options.reversed = reversed;
          options.match_kind = kind;
          LazyDfa dfa = must_build_dfa(c.pattern, options);
          std::string text = c.text;
          std::size_t from = c.from;
          if (reversed) {
            text.assign(text.rbegin(), text.rend());
            from = text.size() - from;
          }
          // The character before `from`, decoded in reading order.
          std::size_t begin = character_start(text, from - 1, reversed);
          std::string previous = text.substr(begin, from - begin);
          if (reversed) previous.assign(previous.rbegin(), previous.rend());
          std::size_t length = 0;
          const char32_t before = decode_utf8(previous, length);

          std::vector<std::size_t> ends;
          LazyDfa::State s = *dfa.start_after(anchored, before);
          for (std::size_t i = from; i < text.size() && !dfa.is_dead(s); ++i) {
            s = *dfa.next(s, static_cast<std::uint8_t>(text[i]));
            if (dfa.is_match(s)) ends.push_back(character_start(text, i, reversed));
          }
          if (!dfa.is_dead(s) && dfa.is_match(*dfa.next_eoi(s))) ends.push_back(text.size());
          // The walk stops at the first dead state, as the PikeVM does for anchored and LeftmostFirst.
          const testing::PikeVm vm(dfa.nfa());
          EXPECT_EQ(ends, vm.match_ends(text, anchored, kind, from))
              << c.pattern << " on \"" << c.text << "\" from " << c.from << " reversed " << reversed << " kind "
              << static_cast<int>(kind) << " anchored " << anchored;
        }
      }
    }
  }
}

TEST(RegexLazyDfa, UnanchoredSearchStepsOverInvalidUtf8) {
  // Each text holds one match, at `start`..`end`; the bytes around it are not valid UTF-8.
  struct Case {
    const char* pattern;
    std::string text;
    std::size_t start;
    std::size_t end;
  };
  const Case cases[] = {
      {"b",
       "\xff"
       "b",
       1, 2},
      {"b",
       "\x80"
       "b",
       1, 2},
      {"b",
       "\xe4\xb8"
       "b",
       2, 3},                    // a truncated sequence before the match
      {"b", "b\xe4\xb8", 0, 1},  // ... and after it (found by the reversed search)
      {"ab",
       "\xf0\x9f"
       "ab\xc3",
       2, 4},
      {"\xc3\xa9", "\xc3\xc3\xa9", 1, 3},  // a lone lead byte, then the same lead byte in é
      {"\\w+",
       "\xc0\xaf"
       "ab\xff",
       2, 4},
      {"\\bb",
       "\xff"
       "b",
       1, 2},  // settled per character
      {"(?m)^b",
       "\n\xff\n"
       "b",
       3, 4},
      {"b$",
       "\xed\xa0\x80"
       "b",
       3, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    // The last end the automaton reports before it dies is the match's end, or read backwards
    // its start.
    LazyDfa forward = must_build_dfa(c.pattern);
    const std::vector<std::size_t> ends = walk_dfa(forward, c.text, false).ends;
    ASSERT_FALSE(ends.empty());
    EXPECT_EQ(ends.back(), c.end);
    DfaOptions options;
    options.reversed = true;
    LazyDfa reversed = must_build_dfa(c.pattern, options);
    const std::string backwards(c.text.rbegin(), c.text.rend());
    const std::vector<std::size_t> starts = walk_dfa(reversed, backwards, false).ends;
    ASSERT_FALSE(starts.empty());
    EXPECT_EQ(starts.back(), c.text.size() - c.start);
    const auto span = testing::PikeVm(forward.nfa()).find(c.text, 0, false);
    ASSERT_TRUE(span.has_value());
    EXPECT_EQ(span->start, c.start);
    EXPECT_EQ(span->end, c.end);
  }
}

TEST(RegexLazyDfa, AnchoredStartDiesWhereUnanchoredGoesOn) {
  LazyDfa dfa = must_build_dfa("ab");
  EXPECT_TRUE(dfa.is_dead(feed(dfa, *dfa.start(true), "x")));
  EXPECT_FALSE(dfa.is_dead(feed(dfa, *dfa.start(false), "x")));
  EXPECT_TRUE(dfa.is_match(feed(dfa, *dfa.start(false), "xab!")));
}

TEST(RegexLazyDfa, AllMatchKeepsGoingForTheLongestMatch) {
  DfaOptions options;
  options.match_kind = MatchKind::All;
  LazyDfa all = must_build_dfa("a|ab|abcd", options);
  EXPECT_EQ(walk_dfa(all, "abcde", true).ends, (std::vector<std::size_t>{1, 2, 4}));
  LazyDfa first = must_build_dfa("a|ab|abcd");
  EXPECT_EQ(walk_dfa(first, "abcde", true).ends, (std::vector<std::size_t>{1}));
}

TEST(RegexLazyDfa, ReversedAutomatonReadsBytesBackwards) {
  DfaOptions options;
  options.reversed = true;
  options.match_kind = MatchKind::All;
  LazyDfa dfa = must_build_dfa("^\xc3\xa9t\xc3\xa9", options);  // ^été
  // Walking left from the end of "xété" finds the start of été but ^ does not hold there...
  std::string text = "x\xc3\xa9t\xc3\xa9";
  std::string backwards(text.rbegin(), text.rend());
  EXPECT_TRUE(walk_dfa(dfa, backwards, true).ends.empty());
  // ...while from the end of "été" it does (end of input = start of the text).
  text = "\xc3\xa9t\xc3\xa9";
  backwards.assign(text.rbegin(), text.rend());
  EXPECT_EQ(walk_dfa(dfa, backwards, true).ends, (std::vector<std::size_t>{5}));
}

TEST(RegexLazyDfa, UnicodeWordBoundaryIsSettledWhenTheNextCharacterIsComplete) {
  LazyDfa dfa = must_build_dfa("\xc3\xa9\\b");  // é\b
  EXPECT_TRUE(dfa.reports_by_character());
  EXPECT_FALSE(must_build_dfa("\xc3\xa9").reports_by_character());
  const std::pair<std::string, std::vector<std::size_t>> cases[] = {
      {"\xc3\xa9!", {2}},
      {"\xc3\xa9"
       "a",
       {}},
      {"\xc3\xa9\xc3\xa9", {4}},      // é is a word character: only the second matches
      {"\xc3\xa9\xe2\x80\x83", {2}},  // EM SPACE is not
      {"\xc3\xa9\xe4\xb8\xad", {}},   // 中 is
      {"\xc3\xa9", {2}},
  };
  for (const auto& [text, ends] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(walk_dfa(dfa, text, false).ends, ends);
  }
  // The match before "!" is revealed by the byte of "!", the one before EM SPACE by its last byte.
  LazyDfa::State s = feed(dfa, *dfa.start(false), "\xc3\xa9\xe2\x80");
  EXPECT_FALSE(dfa.is_match(s));
  EXPECT_TRUE(dfa.is_match(*dfa.next(s, 0x83)));
}

TEST(RegexLazyDfa, WordBoundaryOnMultiByteTextKeepsTheCacheSmall) {
  // Pending bytes live in the states; byte classes keep their number down on CJK text.
  std::mt19937 rng(5);
  std::string text;
  while (text.size() < 300000) {
    const auto pick = rng() % 8;
    if (pick == 0) {
      text += ' ';
    } else {
      append_utf8(text, static_cast<char32_t>(pick < 6 ? 0x4E00 + rng() % 0x5000 : 0x1F300 + rng() % 0x200));
    }
  }
  DfaOptions options;
  options.match_kind = MatchKind::All;
  LazyDfa dfa = must_build_dfa("\\b\\w+\\b", options);
  const DfaWalk walk = walk_dfa(dfa, text, false);
  EXPECT_FALSE(walk.gave_up);
  EXPECT_EQ(dfa.cache_clears(), 0u);
  EXPECT_LT(dfa.state_count(), 200u);
}

TEST(RegexLazyDfa, ByteClassesMergeBytesThePatternDoesNotTellApart) {
  // a, b and c each get a class; the UTF-8 structure of the unanchored loop adds a few more.
  const std::size_t classes = must_build_dfa("abc").byte_class_count();
  EXPECT_GE(classes, 5u);
  EXPECT_LE(classes, 20u);
}

// A pattern whose DFA needs 2^13 states on random a/b text.
constexpr const char* kPathological = "[ab]*a[ab]{12}";

std::string random_ab(std::size_t length, unsigned seed) {
  std::mt19937 rng(seed);
  std::string text;
  for (std::size_t i = 0; i < length; ++i) {
    text.push_back((rng() & 1) != 0 ? 'a' : 'b');
  }
  return text;
}

TEST(RegexLazyDfa, GivesUpWhenTheCacheThrashesAndTriesAgainOnTheNextSearch) {
  DfaOptions options;
  options.cache_capacity = 16 * 1024;
  LazyDfa dfa = must_build_dfa(kPathological, options);
  const DfaWalk thrash = walk_dfa(dfa, random_ab(200000, 7), false);
  EXPECT_TRUE(thrash.gave_up);
  EXPECT_GE(dfa.cache_clears(), 3u);
  Result<LazyDfa::State> failed = dfa.start(false);
  // Without a reset the counters still say "thrashing"; a new search starts them afresh.
  dfa.reset_search_counters();
  const DfaWalk again = walk_dfa(dfa, "bbba" + std::string(12, 'b') + "x", false);
  EXPECT_FALSE(again.gave_up);
  EXPECT_EQ(again.ends, (std::vector<std::size_t>{16}));
  (void)failed;
}

TEST(RegexLazyDfa, GiveUpErrorSaysWhy) {
  DfaOptions options;
  options.cache_capacity = 8 * 1024;
  LazyDfa dfa = must_build_dfa(kPathological, options);
  const std::string text = random_ab(100000, 3);
  Result<LazyDfa::State> state = dfa.start(false);
  for (char c : text) {
    state = dfa.next(*state, static_cast<std::uint8_t>(c));
    if (!state) {
      break;
    }
  }
  ASSERT_FALSE(state.ok());
  EXPECT_EQ(state.error().message,
            "gave up: the lazy DFA cache was cleared 3 times and fewer than 10 bytes were searched per cached state");
}

TEST(RegexLazyDfa, SmallCacheThatClearsStillFindsTheRightMatches) {
  DfaOptions options;
  options.cache_capacity = 2 * 1024;   // a handful of states: clears all the time
  options.min_cache_clears = 1000000;  // and never gives up
  options.match_kind = MatchKind::All;
  LazyDfa dfa = must_build_dfa("[ab]*a[ab]{3}", options);
  const std::string text = random_ab(20000, 11);
  const DfaWalk walk = walk_dfa(dfa, text, false);
  EXPECT_FALSE(walk.gave_up);
  EXPECT_GT(dfa.cache_clears(), 100u);
  BuildResult<Nfa> nfa = build_nfa("[ab]*a[ab]{3}", PatternOptions{});
  EXPECT_EQ(walk.ends, testing::PikeVm(nfa.value()).match_ends(text, false, MatchKind::All));
}

// Feeds `text` to two equal automata, one byte at a time with `next` and in bulk with `run` (in
// random slices, some cut short by a refused byte that is then fed with `next`, as the search walk
// does with the cells it cannot feed in bulk), and checks that they agree after every call: where
// `run` stopped, the state, the cache and the give-up.
void expect_run_agrees_with_next(std::string_view pattern, const DfaOptions& options, std::string_view text,
                                 std::mt19937& rng) {
  SCOPED_TRACE(std::string(pattern));
  LazyDfa stepped = must_build_dfa(pattern, options);
  LazyDfa bulk = must_build_dfa(pattern, options);
  for (bool anchored : {false, true}) {
    stepped.reset_search_counters();
    bulk.reset_search_counters();
    LazyDfa::State by_step = *stepped.start(anchored);
    LazyDfa::State by_run = *bulk.start(anchored);
    std::size_t at = 0;
    while (at < text.size()) {
      const std::size_t slice = 1 + rng() % (text.size() - at);
      const std::size_t refused = rng() % 3 == 0 ? rng() % slice : slice;  // index of a refused byte
      Result<std::size_t> fed = bulk.run(by_run, slice, [&](std::size_t i) {
        return i == refused ? -1 : int{static_cast<std::uint8_t>(text[at + i])};
      });
      // The same bytes one by one, up to the first match or dead state.
      std::size_t expected = 0;
      bool failed = false;
      while (expected < std::min(slice, refused)) {
        Result<LazyDfa::State> next = stepped.next(by_step, static_cast<std::uint8_t>(text[at + expected]));
        ++expected;
        if (!next) {
          failed = true;
          break;
        }
        by_step = *next;
        if (stepped.is_match(by_step) || stepped.is_dead(by_step)) break;
      }
      ASSERT_EQ(fed.ok(), !failed) << "at " << at;
      if (failed) {
        EXPECT_EQ(fed.error().message,
                  "gave up: the lazy DFA cache was cleared 3 times and fewer than 10 bytes "
                  "were searched per cached state");
        break;
      }
      ASSERT_EQ(*fed, expected) << "at " << at;
      ASSERT_EQ(by_run, by_step) << "at " << at;
      ASSERT_EQ(bulk.state_count(), stepped.state_count());
      ASSERT_EQ(bulk.cache_clears(), stepped.cache_clears());
      at += *fed;
      if (bulk.is_match(by_run) || bulk.is_dead(by_run)) {
        by_step = *stepped.start(anchored);
        by_run = *bulk.start(anchored);
      } else if (*fed == refused && at < text.size()) {
        by_step = *stepped.next(by_step, static_cast<std::uint8_t>(text[at]));
        by_run = *bulk.next(by_run, static_cast<std::uint8_t>(text[at]));
        ++at;
      }
    }
  }
}

TEST(RegexLazyDfa, RunFeedsBytesInBulkExactlyAsNextDoes) {
  std::mt19937 rng(20261213);
  const std::string prose = "see https://example.org/a?b=c, caf\xc3\xa9 \xe4\xb8\xad mail me@x.org ok\n";
  std::string text;
  for (int i = 0; i < 40; ++i) text += prose.substr(rng() % prose.size()) + prose;
  for (const char* pattern : {"xylophone", "mail", "\\w+@\\w+\\.[a-z]{2,}", "\\b\\w+\\b", "https?://[^ ]+", "[a-z]*",
                              "(?m)^\\w", "a|\\xc3\\xa9$", "\\B."}) {
    for (MatchKind kind : {MatchKind::LeftmostFirst, MatchKind::All}) {
      DfaOptions options;
      options.match_kind = kind;
      expect_run_agrees_with_next(pattern, options, text, rng);
      options.reversed = true;
      expect_run_agrees_with_next(pattern, options, text, rng);
    }
  }
}

TEST(RegexLazyDfa, RunClearsTheCacheAndGivesUpExactlyAsNextDoes) {
  std::mt19937 rng(5);
  DfaOptions clearing;
  clearing.cache_capacity = 2 * 1024;
  clearing.min_cache_clears = 1000000;
  expect_run_agrees_with_next("[ab]*a[ab]{3}", clearing, random_ab(20000, 11), rng);
  DfaOptions giving_up;
  giving_up.cache_capacity = 8 * 1024;
  expect_run_agrees_with_next(kPathological, giving_up, random_ab(100000, 3), rng);
}

// Passing over text is only allowed to automata whose states all fit in the cache: the answer must
// be no where the cache would clear (too many states, or too small a cache), and asking must leave
// the automaton's own cache as it was.
TEST(RegexLazyDfa, NeverGivesUpOnlyWhenEveryStateFitsInTheCache) {
  struct Case {
    const char* pattern;
    std::size_t cache_capacity;
    bool expected;
  };
  const Case cases[] = {
      {"xylophone", DfaOptions{}.cache_capacity, true},
      {"(?i)xylophone", DfaOptions{}.cache_capacity, true},
      {"(https?|ftp)://[^ ]+", DfaOptions{}.cache_capacity, true},
      {"\\bfoo\\b", DfaOptions{}.cache_capacity, false},   // a byte class per word range: not explored
      {"a[ab]{14}a", DfaOptions{}.cache_capacity, false},  // a state per recent history of a and b
      {"xylophone", 2 * 1024, false},                      // ten states that do not fit together
  };
  for (const Case& c : cases) {
    for (bool reversed : {false, true}) {
      DfaOptions options;
      options.cache_capacity = c.cache_capacity;
      options.reversed = reversed;
      LazyDfa dfa = must_build_dfa(c.pattern, options);
      const LazyDfa::State start = *dfa.start(false);
      const std::size_t states = dfa.state_count();
      EXPECT_EQ(dfa.never_gives_up(), c.expected) << c.pattern << " reversed " << reversed;
      EXPECT_EQ(dfa.state_count(), states);
      EXPECT_EQ(*dfa.start(false), start);
    }
  }
}

}  // namespace
}  // namespace vozizu::regex
