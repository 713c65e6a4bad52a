// Matches around the viewport and the clean-up of hint matches.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "search/search_fixture.h"
#include "support/term_test_peer.h"
#include "vozizu/terminal/search/regex_search.h"
#include "vozizu/terminal/selection/selection_text.h"

namespace vozizu::terminal {
namespace {

using testing::compile;
using testing::pt;
using testing::SearchFixture;

// The cleaned pieces of the first match of `pattern` on a one-line screen holding `text`.
std::vector<std::string> pieces(std::u32string_view text, const char* pattern) {
  SearchFixture f(40, 2);
  f.print(text);
  RegexSearch regex = compile(pattern);
  RegexIter iter(f.first_cell(), f.last_cell(), Direction::Right, f.term, regex);
  const std::optional<Match> raw = iter.next();
  EXPECT_TRUE(raw.has_value()) << pattern;
  std::vector<std::string> out;
  if (!raw) return out;
  HintPostProcessor processor(f.term, regex, *raw);
  while (const std::optional<Match> piece = processor.next()) {
    out.push_back(bounds_to_string(f.term, piece->start, piece->end));
  }
  return out;
}

TEST(TrimMatchEndTest, CutsUnbalancedBracketsAndTrailingPunctuation) {
  struct Case {
    std::u32string text;
    const char* pattern;
    std::vector<std::string> expected;
  };
  // URL-like: a match begins with a letter or '(' (so bare punctuation between pieces matches nothing).
  const char* const url = "[a-z(][^ ]*";
  const Case cases[] = {
      {U"abc).", url, {"abc"}},                  // cut before the unbalanced ')'
      {U"abc.).", url, {"abc."}},                // no trailing trim after a cut
      {U"abc.,", url, {"abc"}},                  // trailing punctuation goes
      {U"(abc)", url, {"(abc)"}},                // a balanced pair stays
      {U"abc!'(,.:;?[", "[a-z][^ ]*", {"abc"}},  // the whole trailing set
      {U"x.y", url, {"x.y"}},                    // punctuation inside stays
      {U"a[b]c]x", url, {"a[b]c", "x"}},         // brackets counted on their own; the search goes on after a cut
      {U"a(b]c", url, {"a(b", "c"}},             // a '(' does not balance a ']'
      {U" ).x", "[^ ]+", {".x"}},                // nothing left at first: the next match after the start
      {U").x", "[^ ]+", {")", ".x"}},            // a bracket in the grid's first cell has no cell before it
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pieces(c.text, c.pattern), c.expected) << c.pattern;
  }
}

TEST(TrimMatchEndTest, PiecesAfterACutAreFoundInsideTheRegion) {
  // The region is the raw match "a)b.c)" of [a-z)(.]+; after the cut at the first ')' the search goes
  // on inside it: "b.c)" is cut to "b.c".
  SearchFixture f(40, 2);
  f.print(U"a)b.c) tail");
  RegexSearch regex = compile("[a-z)(.]+");
  HintPostProcessor processor(f.term, regex, Match{pt(0, 0), pt(0, 5)});
  EXPECT_EQ(processor.next(), (Match{pt(0, 0), pt(0, 0)}));
  EXPECT_EQ(processor.next(), (Match{pt(0, 2), pt(0, 4)}));
  EXPECT_EQ(processor.next(), std::nullopt);  // "tail" lies outside the region
}

TEST(ViewportIterTest, WidensTheViewportOverWrappedRunsByAtMost100Lines) {
  // 5 screen lines, 300 lines of history, scrolled back 150 lines: the viewport is lines -150..-146.
  SearchFixture f(10, 5, 300);
  for (int i = 0; i < 304; ++i) f.print(U"x\n");
  TermTestPeer::grid(f.term).set_display_offset(150);
  RegexSearch regex = compile("x");
  {
    ViewportIter viewport = regex_iter_over_viewport(f.term, regex);
    EXPECT_EQ(viewport.viewport_start, Line(-150));
    EXPECT_EQ(viewport.viewport_end, Line(-146));
    EXPECT_EQ(viewport.iter.next(), (Match{pt(-150, 0), pt(-150, 0)}));
  }
  // Make lines -260..-140 one wrapped run: the region reaches 100 lines beyond each edge.
  for (int line = -260; line < -140; ++line)
    TermTestPeer::grid(f.term).cell_mut(pt(line, 9)).flags |= CellFlags::WRAPLINE;
  ViewportIter viewport = regex_iter_over_viewport(f.term, regex);
  std::vector<Match> found;
  while (const std::optional<Match> match = viewport.iter.next()) found.push_back(*match);
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(found.front(), (Match{pt(-250, 0), pt(-250, 0)}));
  EXPECT_EQ(found.back(), (Match{pt(-140, 0), pt(-140, 0)}));
}

TEST(VisibleRegexMatchesTest, TheMatchUnderThePoint) {
  SearchFixture f(20, 3);
  f.print(U"see http://a.b/c). x\nfoo");
  RegexSearch url = compile("https?://[^ ]+");
  // Without post-processing the raw match, with it the cleaned piece.
  EXPECT_EQ(visible_regex_matches(f.term, pt(0, 6), url, false), (Match{pt(0, 4), pt(0, 17)}));
  EXPECT_EQ(visible_regex_matches(f.term, pt(0, 6), url, true), (Match{pt(0, 4), pt(0, 15)}));
  // On the cut-off ')' the raw match contains the point but no cleaned piece does.
  EXPECT_EQ(visible_regex_matches(f.term, pt(0, 16), url, true), std::nullopt);
  EXPECT_EQ(visible_regex_matches(f.term, pt(0, 16), url, false), (Match{pt(0, 4), pt(0, 17)}));
  // Outside every match.
  EXPECT_EQ(visible_regex_matches(f.term, pt(0, 1), url, false), std::nullopt);
  RegexSearch word = compile("foo");
  EXPECT_EQ(visible_regex_matches(f.term, pt(1, 2), word, false), (Match{pt(1, 0), pt(1, 2)}));
}

TEST(VisibleRegexMatchesTest, MatchesOutsideTheViewportAreNotConsidered) {
  // A 3-line screen scrolled back by 3: the viewport shows lines -3..-1; "x" on line 1 lies below it.
  SearchFixture f(10, 3, 10);
  f.print(U"a\nb\nc\nd\nx\nf");
  ASSERT_EQ(f.term.grid().history_size(), 3u);
  TermTestPeer::grid(f.term).set_display_offset(3);
  RegexSearch regex = compile("x");
  EXPECT_EQ(visible_regex_matches(f.term, pt(1, 0), regex, false), std::nullopt);
  TermTestPeer::grid(f.term).set_display_offset(0);
  EXPECT_EQ(visible_regex_matches(f.term, pt(1, 0), regex, false), (Match{pt(1, 0), pt(1, 0)}));
  // A run that starts above the viewport is searched from its start, but a match that ends above
  // the viewport's top line is passed over.
  TermTestPeer::grid(f.term).cell_mut(pt(-1, 9)).flags |= CellFlags::WRAPLINE;
  RegexSearch c = compile("c");
  EXPECT_EQ(visible_regex_matches(f.term, pt(-1, 0), c, false), std::nullopt);
  RegexSearch across = compile("c +d");
  EXPECT_EQ(visible_regex_matches(f.term, pt(0, 0), across, false), (Match{pt(-1, 0), pt(0, 0)}));
}

}  // namespace
}  // namespace vozizu::terminal
