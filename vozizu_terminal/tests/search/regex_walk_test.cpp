// The compiled search, the walk over the cells and the match iterator.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "search/search_fixture.h"
#include "support/term_test_peer.h"
#include "vozizu/base/log_capture.h"
#include "vozizu/terminal/search/regex_search.h"

namespace vozizu::terminal {
namespace {

using testing::compile;
using testing::pt;
using testing::SearchFixture;
using Texts = std::vector<std::string>;

TEST(RegexSearchTest, BuildsFourAutomataWithTheirDirectionsAndKinds) {
  struct Case {
    const char* pattern;
    bool empty;  // the pattern can match the empty string
  };
  // "x|" and "^" can match the empty string through an empty alternative or a zero-width anchor.
  // "a*" can through zero repetitions.
  for (const Case c : {Case{"abc", false}, Case{"a*", true}, Case{"x|", true}, Case{"^", true}}) {
    const RegexSearch search = compile(c.pattern);
    // The names cross over: left_rdfa walks rightward and right_rdfa leftward. Both rdfa always
    // use match_all, while each fdfa's match_all follows whether the pattern can match empty.
    EXPECT_EQ(search.left_rdfa.direction, Direction::Right) << c.pattern;
    EXPECT_TRUE(search.left_rdfa.match_all) << c.pattern;
    EXPECT_EQ(search.right_rdfa.direction, Direction::Left) << c.pattern;
    EXPECT_TRUE(search.right_rdfa.match_all) << c.pattern;
    EXPECT_EQ(search.left_fdfa.direction, Direction::Left) << c.pattern;
    EXPECT_EQ(search.left_fdfa.match_all, c.empty) << c.pattern;
    EXPECT_EQ(search.right_fdfa.direction, Direction::Right) << c.pattern;
    EXPECT_EQ(search.right_fdfa.match_all, c.empty) << c.pattern;
    // Leftward automata read the reversed pattern.
    EXPECT_TRUE(search.left_fdfa.dfa.nfa().reversed());
    EXPECT_TRUE(search.right_rdfa.dfa.nfa().reversed());
    // The rightward fdfa reads the pattern as written.
    EXPECT_FALSE(search.right_fdfa.dfa.nfa().reversed());
  }
}

TEST(RegexSearchTest, PrintsItsFourAutomataInOrder) {
  // The all-lower-case pattern turns on case-insensitive matching, as the printed
  // `case_insensitive: true` shows.
  RegexSearch search = compile("a+");
  auto automaton = [](const LazyDfa& dfa, const char* direction, const char* match_all) {
    return "LazyDfa { dfa: " + regex::automaton_to_string(dfa.dfa) + ", cache: " + regex::cache_to_string(dfa.dfa) +
           ", direction: " + direction + ", match_all: " + match_all + " }";
  };
  // The printed order is left_fdfa, left_rdfa, right_rdfa, right_fdfa, each with its direction and
  // match_all flag.
  const std::string expected = "RegexSearch { left_fdfa: " + automaton(search.left_fdfa, "Left", "false") +
                               ", left_rdfa: " + automaton(search.left_rdfa, "Right", "true") +
                               ", right_rdfa: " + automaton(search.right_rdfa, "Left", "true") +
                               ", right_fdfa: " + automaton(search.right_fdfa, "Right", "false") + " }";
  EXPECT_EQ(to_string(search), expected);
  // Formatting through fmt must give exactly the same text as to_string.
  EXPECT_EQ(fmt::format("{}", search), expected);
  // Only a prefix is checked. It shows the reversed flag of the leftward fdfa, the LeftmostFirst
  // kind and that "a+" cannot match empty.
  EXPECT_NE(to_string(search).find("left_fdfa: LazyDfa { dfa: Dfa { pattern: \"a+\", case_insensitive: true, "
                                   "reversed: true, match_kind: LeftmostFirst, can_match_empty: false"),
            std::string::npos);

  // Control characters of a pattern are escaped: the default URL hint holds U+0000 and U+009F.
  std::string url = "(ipfs:|mailto:)[^";
  // The length 7 is given explicitly because the literal begins with a NUL byte, which would
  // otherwise end the string at once.
  url += std::string("\0-\x1f\x7f-\xc2\x9f", 7);
  url += "<>\"\\s{-}\\^\xe2\x9f\xa8\xe2\x9f\xa9`\\\\]+";
  EXPECT_NE(to_string(compile(url))
                .find("pattern: "
                      "\"(ipfs:|mailto:)[^\\u{00}-\\u{1F}\\u{7F}-\\u{9F}<>\\\"\\\\s{-}\\\\^\xe2\x9f\xa8\xe2\x9f\xa9`"
                      "\\\\\\\\]+\""),
            std::string::npos);
}

TEST(RegexSearchTest, ReportsTheEnginesBuildError) {
  // An unclosed group, a repetition whose minimum exceeds its maximum, and a class range whose
  // ends are reversed each fail to build.
  for (const char* pattern : {"(ab", "a{3,1}", "[z-a]"}) {
    regex::BuildResult<RegexSearch> search = RegexSearch::create(pattern);
    EXPECT_FALSE(search.ok()) << pattern;
  }
  // Three hundred nested groups around one letter must fail with the nesting-limit error, not just
  // fail.
  std::string deep;
  for (int i = 0; i < 300; ++i) deep += '(';
  deep += 'a';
  for (int i = 0; i < 300; ++i) deep += ')';
  regex::BuildResult<RegexSearch> nested = RegexSearch::create(deep);
  ASSERT_FALSE(nested.ok());
  EXPECT_EQ(nested.error().kind, regex::ErrorKind::NestingLimit);
  // Repeating a thousand-fold repetition a thousand times trips the size limit rather than the
  // nesting limit.
  regex::BuildResult<RegexSearch> huge = RegexSearch::create("\\w{1000}{1000}");
  ASSERT_FALSE(huge.ok());
  EXPECT_EQ(huge.error().kind, regex::ErrorKind::SizeLimit);
}

struct IterCase {
  const char* name;
  std::u32string screen;
  const char* pattern;
  Texts right;                  // matches over the whole grid, rightward
  std::optional<Texts> left{};  // leftward, in reading order, when they differ from `right`
};

TEST(RegexIterTest, FindsEveryMatchOnceInBothDirections) {
  // A 10-column screen; text longer than a line soft-wraps, '\n' is a hard line end.
  const IterCase cases[] = {
      {"smart case: lower-case pattern ignores case", U"Foo foo FOO", "foo", {"Foo", "foo", "FOO"}},
      {"smart case: upper-case pattern is exact", U"Foo foo FOO", "Foo", {"Foo"}},
      {"smart case: lower-case escapes ignore case", U"xb xB", "\\wb", {"xb", "xB"}},
      {"smart case: an escape with an upper-case letter counts", U"xb xB", "\\Sb", {"xb"}},
      {"smart case: non-ASCII lower case", U"\u00c9 \u00e9", "\u00e9", {"\u00c9", "\u00e9"}},
      {"smart case: non-ASCII upper case", U"\u00c9 \u00e9", "\u00c9", {"\u00c9"}},
      {"a word broken by the right margin is found whole", U"12345678 wrapped", "wrapped", {"wrapped"}},
      {"no match across a hard line end", U"abc\ndef", "cd", {}},
      {"dot does not match across a hard end", U"ab\ncd", "b.c", {}},
      {"^ at the start of each run only", U"aaaaaaaaaaaa\naa", "^a", {"a", "a"}},
      {"^a in aaa gives one match", U"aaa", "^a", {"a"}},
      {"$ not at a soft wrap", U"abcdefghijklm", "j$", {}},
      {"\\b sees the character before a restart", U"aaa a", "\\ba", {"a", "a"}},
      {"\\B inside words", U"abc", "\\B\\w", {"b", "c"}},
      {"leftmost-first alternative; leftward the rightmost end wins", U"abcd", "ab|abcd", {"ab"}, Texts{"abcd"}},
      {"greedy repetition", U"xaaay", "a+", {"aaa"}},
      {"empty-matchable pattern finds non-empty matches only", U"baaab", "a*", {"aaa"}},
      {"a failed attempt that read several characters", U"ababc abc", "(abc)*", {"abc", "abc"}},
      {"optional character", U"xyz", "y?", {"y"}},
      {"an empty pass ends a greedy loop; leftward the longest end wins", U"baa", "b(?:|a)*", {"b"}, Texts{"baa"}},
      {"wide characters are one character", U"a\u4e2d\u6587b", "\u4e2d\u6587", {"\u4e2d\u6587"}},
      {"dot matches a wide character once", U"\u4e2d\u4e2dx", "^..x", {"\u4e2d\u4e2dx"}},
      {"zero-width characters are not fed", U"e\u0301x", "ex", {"e\u0301x"}},
  };
  for (const IterCase& c : cases) {
    // Each case gets a fresh 10-column, 4-line screen, so nothing printed by one case leaks into
    // the next.
    SearchFixture f(10, 4);
    f.print(c.screen);
    EXPECT_EQ(f.texts(c.pattern), c.right) << c.name;
    Texts left = f.texts(c.pattern, Direction::Left);
    // Leftward matches arrive in reverse reading order, so they are reversed before being compared
    // in reading order.
    std::reverse(left.begin(), left.end());
    // When `left` is unset, the leftward matches must equal the rightward ones.
    EXPECT_EQ(left, c.left.value_or(c.right)) << c.name << " (leftward)";
  }
}

TEST(RegexIterTest, DollarMatchesAfterTheTrailingBlanksOfEachRun) {
  SearchFixture f(10, 2);
  f.print(U"ab\nab");
  // After "ab" the cells up to column 9 are blank, and $ sits after them. So "b *$" spans from b
  // to column 9 on each line, while plain "b$" finds nothing.
  EXPECT_EQ(f.matches("b *$"), (std::vector<Match>{{pt(0, 1), pt(0, 9)}, {pt(1, 1), pt(1, 9)}}));
  EXPECT_EQ(f.matches("b$"), std::vector<Match>{});
}

TEST(RegexIterTest, WideCharacterMatchEndsOnItsSpacer) {
  SearchFixture f(10, 3);
  // "ab" takes columns 0..1, 中 takes column 2 with its spacer in column 3, and 'c' takes column 4.
  f.print(U"ab中c");
  // A match whose last character is wide ends on that character's spacer.
  EXPECT_EQ(f.matches("b中"), (std::vector<Match>{{pt(0, 1), pt(0, 3)}}));
  EXPECT_EQ(f.matches("中"), (std::vector<Match>{{pt(0, 2), pt(0, 3)}}));
  EXPECT_EQ(f.matches("中", Direction::Left), (std::vector<Match>{{pt(0, 2), pt(0, 3)}}));
  // A match starting on a wide character starts at its first cell, not at its spacer.
  EXPECT_EQ(f.matches("中c"), (std::vector<Match>{{pt(0, 2), pt(0, 4)}}));
}

TEST(RegexIterTest, WideCharacterMovedToTheNextLineIsReadOnce) {
  // Nine letters leave one column: 中 does not fit, a leading spacer takes it and 中 wraps.
  SearchFixture f(10, 3);
  f.print(U"abcdefghi中x");
  ASSERT_TRUE(contains(f.term.grid()[pt(0, 9)].flags, CellFlags::LEADING_WIDE_CHAR_SPACER));
  // The match runs from 'i' at (0,8) across the leading spacer at (0,9) and 中 at (1,0)-(1,1) to
  // 'x' at (1,2). The spacer is not read as a character, or "i中x" would fail.
  EXPECT_EQ(f.matches("i中x"), (std::vector<Match>{{pt(0, 8), pt(1, 2)}}));
  EXPECT_EQ(f.matches("i中x", Direction::Left), (std::vector<Match>{{pt(0, 8), pt(1, 2)}}));
  // The dot consumes 中 once and not the leading spacer before it.
  EXPECT_EQ(f.matches("i.x"), (std::vector<Match>{{pt(0, 8), pt(1, 2)}}));
}

TEST(RegexIterTest, LeftwardIterationFindsShorterMatchesWithTheSameStartOnce) {
  SearchFixture f(20, 2);
  f.print(U"aaa b aa");
  // Leftward, the later run "aa" at columns 6..7 comes first. Each run is reported once, as its
  // whole extent, and not again as shorter matches with the same start.
  EXPECT_EQ(f.texts("a+", Direction::Left), (Texts{"aa", "aaa"}));
  EXPECT_EQ(f.matches("a+", Direction::Left), (std::vector<Match>{{pt(0, 6), pt(0, 7)}, {pt(0, 0), pt(0, 2)}}));
}

TEST(RegexIterTest, RegionsWrapAroundTheGrid) {
  SearchFixture f(10, 3);
  f.print(U"one\ntwo\nthree");
  RegexSearch regex = compile("o");
  // From line 1 to line 0, through the bottom line and the top.
  RegexIter iter(pt(1, 0), pt(0, 9), Direction::Right, f.term, regex);
  std::vector<Match> found;
  while (std::optional<Match> match = iter.next()) found.push_back(*match);
  // "two" gives its 'o' at (1,2), "three" has none, and "one" gives (0,0) after the wrap.
  EXPECT_EQ(found, (std::vector<Match>{{pt(1, 2), pt(1, 2)}, {pt(0, 0), pt(0, 0)}}));
}

TEST(RegexIterTest, RegionCutInsideARunKeepsTheRunsAnchors) {
  // One run over three lines; regions that begin and end inside it see the run's text around them.
  SearchFixture f(4, 3);
  // Twelve letters on 4 columns give the lines "abca", "bcab" and "cabc", one soft-wrapped run.
  f.print(U"abcabcabcabc");
  RegexSearch dollar = compile("c$");
  RegexIter ends(pt(0, 0), pt(1, 1), Direction::Right, f.term, dollar);
  EXPECT_FALSE(ends.next());  // "c" at (1, 1) is not at the run's end
  RegexIter whole(pt(0, 0), pt(2, 3), Direction::Right, f.term, dollar);
  EXPECT_EQ(whole.next(), (Match{pt(2, 3), pt(2, 3)}));
  RegexSearch caret = compile("^a");
  RegexIter starts(pt(1, 2), pt(2, 3), Direction::Right, f.term, caret);
  EXPECT_FALSE(starts.next());  // (1, 2) is not the run's start
  RegexIter back(pt(2, 3), pt(1, 2), Direction::Left, f.term, caret);
  EXPECT_FALSE(back.next());
  RegexSearch boundary = compile("\\bc");
  // The region starts at the 'c' at (0,2), and the run's earlier 'b' is a word character. So \b
  // holds before no 'c', since every cell is a letter.
  RegexIter words(pt(0, 2), pt(2, 3), Direction::Right, f.term, boundary);
  EXPECT_FALSE(words.next());
}

TEST(RegexWalkTest, GivesUpOnACacheThatThrashesAndTriesAgainNextTime) {
  // A pattern whose DFA needs a state per 2^20 recent histories, over text that keeps making new ones.
  SearchFixture f(200, 300);
  // The fixed seed makes the random text the same on each run.
  std::mt19937 rng(7);
  std::u32string text;
  // The 59800 random letters fill 299 of the 300 lines and soft-wrap into one long run. It holds
  // no 'c', so the pattern cannot match.
  for (int i = 0; i < 200 * 299; ++i) text += (rng() & 1) != 0 ? U'a' : U'b';
  f.print(text);
  RegexSearch regex = compile("a[ab]{20}c");
  log::ScopedCapture capture;
  // When the cache gives up, the walk returns no point at all instead of a partial result.
  EXPECT_EQ(regex_search_walk(f.term, f.first_cell(), f.last_cell(), regex.right_fdfa), std::nullopt);
  const auto records = capture.records();
  // The walk logs at least a warning first, then a debug record that is indented by four spaces
  // and mentions "gave up".
  ASSERT_GE(records.size(), 2u);
  EXPECT_EQ(records[0].level, log::Level::Warn);
  EXPECT_EQ(records[0].target, "vozizu_terminal::term::search");
  EXPECT_EQ(records[0].text, "Regex exceeded complexity limit");
  EXPECT_EQ(records[1].level, log::Level::Debug);
  EXPECT_EQ(records[1].text.substr(0, 4), "    ");
  EXPECT_NE(records[1].text.find("gave up"), std::string::npos);

  // A short walk afterwards works again.
  TermTestPeer::grid(f.term).cell_mut(pt(0, 9)).c = U'a';
  TermTestPeer::grid(f.term).cell_mut(pt(0, 30)).c = U'c';
  // Limited to the first line, the same search now returns the match's end point. A walk that gave
  // up before does not stop a later walk from working.
  EXPECT_EQ(regex_search_walk(f.term, f.first_cell(), pt(0, 199), regex.right_fdfa), pt(0, 30));
}

}  // namespace
}  // namespace vozizu::terminal
