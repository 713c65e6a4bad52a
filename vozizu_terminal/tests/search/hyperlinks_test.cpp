// The viewport's hyperlinks as hint matches.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "search/search_fixture.h"
#include "support/term_test_peer.h"
#include "vozizu/terminal/search/hyperlinks.h"

namespace vozizu::terminal {
namespace {

using testing::pt;
using testing::SearchFixture;

// Prints with a hyperlink in the cursor's template (none: without a link).
void print_link(SearchFixture& f, std::optional<CellHyperlink> link, std::u32string_view text) {
  // Setting the hyperlink on the cursor's template makes every cell printed next carry it.
  // Clearing the template after printing keeps later plain `f.print` calls link-free, which the
  // "interrupted by a cell without a link" case relies on.
  TermTestPeer::grid(f.term).cursor.template_.set_hyperlink(std::move(link));
  f.print(text);
  TermTestPeer::grid(f.term).cursor.template_.set_hyperlink(std::nullopt);
}

// Each call builds a separate CellHyperlink value from its id and URI.
CellHyperlink link(const char* id, const char* uri) { return CellHyperlink(id, uri); }

struct LinkCase {
  const char* name;
  std::function<void(SearchFixture&)> lay_out;  // on a 10-column, 4-line screen
  std::vector<Match> expected;
};

TEST(VisibleHyperlinksTest, OneMatchPerDistinctLinkItsFirstRun) {
  const LinkCase cases[] = {
      {"a link over a soft wrap is one match",
       [](SearchFixture& f) {
         f.print(U"see ");
         print_link(f, link("1", "u"), U"0123456789");
       },
       {{pt(0, 4), pt(1, 3)}}},
      {"a link over a hard line end is one match",
       [](SearchFixture& f) {
         f.print(U"see ");
         print_link(f, link("1", "u"), U"abcdef\nxy");
       },
       {{pt(0, 4), pt(1, 1)}}},
      {"the same link at two places gives its first place",
       [](SearchFixture& f) {
         print_link(f, link("1", "u"), U"ab");
         f.print(U"\n");
         // The second place is longer, yet only the first place (0,0)-(0,1) is reported, because a
         // link already collected gives no further match.
         print_link(f, link("1", "u"), U"longer");
       },
       {{pt(0, 0), pt(0, 1)}}},
      {"same URI, different ids: two matches",
       [](SearchFixture& f) {
         print_link(f, link("1", "u"), U"ab");
         f.print(U" ");
         print_link(f, link("2", "u"), U"cd");
       },
       {{pt(0, 0), pt(0, 1)}, {pt(0, 3), pt(0, 4)}}},
      {"interrupted by a cell without a link: the cells before",
       [](SearchFixture& f) {
         print_link(f, link("1", "u"), U"ab");
         f.print(U" ");
         print_link(f, link("1", "u"), U"cd");
       },
       {{pt(0, 0), pt(0, 1)}}},
      {"interrupted by another link: one each, the first link's second run gives none",
       [](SearchFixture& f) {
         print_link(f, link("1", "u"), U"ab");
         // Link "2" follows directly with no blank cell between. The third print reuses link "1",
         // whose second run adds nothing.
         print_link(f, link("2", "v"), U"cd");
         print_link(f, link("1", "u"), U"ef");
       },
       {{pt(0, 0), pt(0, 1)}, {pt(0, 2), pt(0, 3)}}},
      {"a wide character is covered with its spacer",
       [](SearchFixture& f) {
         f.print(U"x");
         // 中 takes column 1 and its spacer column 2, so the match ends on the spacer.
         print_link(f, link("1", "u"), U"\u4e2d");
       },
       {{pt(0, 1), pt(0, 2)}}},
      {"a link ending on the last cell of the viewport",
       [](SearchFixture& f) {
         f.print(U"\n\n\n123456");
         print_link(f, link("1", "u"), U"abcd");
       },
       {{pt(3, 6), pt(3, 9)}}},
  };
  for (const LinkCase& c : cases) {
    SearchFixture f(10, 4);
    c.lay_out(f);
    std::vector<Match> matches;
    // visible_hyperlinks appends to the vector it is given.
    visible_hyperlinks(f.term, matches);
    EXPECT_EQ(matches, c.expected) << c.name;
  }
}

TEST(VisibleHyperlinksTest, LinksShareDataOrCompareByIdAndUri) {
  SearchFixture f(10, 2);
  const CellHyperlink shared = link("", "u");
  print_link(f, shared, U"ab");
  // Both prints use the same `shared` value, so the four cells form one run (0,0)-(0,3).
  print_link(f, shared, U"cd");  // the same data: one run
  f.print(U" ");
  // A newly built link with the same empty id and the same URI counts as the link already
  // collected, so "ef" adds no match.
  print_link(f, link("", "u"), U"ef");  // equal id and URI: the same link, already collected
  std::vector<Match> matches;
  visible_hyperlinks(f.term, matches);
  EXPECT_EQ(matches, (std::vector<Match>{{pt(0, 0), pt(0, 3)}}));
}

TEST(VisibleHyperlinksTest, ScrolledBackViewportClipsRunsAtItsEdges) {
  // 3 screen lines; a link over five lines; the viewport scrolled back shows its middle three.
  SearchFixture f(4, 3, 10);
  f.print(U"top\n");
  // On 4 columns the 20 letters fill five lines, one letter group per line.
  print_link(f, link("1", "u"), U"aaaabbbbccccddddeeee");
  f.print(U"\nend\nx\nx");
  // Scrolling back by history_size() - 2 puts the "bbbb" line at the viewport's top, as the
  // assertion checks.
  TermTestPeer::grid(f.term).set_display_offset(f.term.grid().history_size() - 2);
  const Line top(-static_cast<std::int32_t>(f.term.grid().display_offset()));
  ASSERT_EQ(f.term.grid()[Point(top, Column(0))].c, U'b');
  std::vector<Match> matches;
  visible_hyperlinks(f.term, matches);
  // The match is clipped to the viewport, from its top-left cell to column 3 two lines below,
  // although the link runs on past both edges.
  EXPECT_EQ(matches, (std::vector<Match>{{Point(top, Column(0)), Point(top + 2, Column(3))}}));
}

TEST(VisibleHyperlinksTest, NoLinksAppendNothingAndKeepTheList) {
  SearchFixture f(10, 2);
  f.print(U"plain");
  // The pre-filled entry checks that existing contents are kept and not cleared.
  std::vector<Match> matches{{pt(1, 1), pt(1, 2)}};
  visible_hyperlinks(f.term, matches);
  EXPECT_EQ(matches, (std::vector<Match>{{pt(1, 1), pt(1, 2)}}));
  print_link(f, link("1", "u"), U"x");
  visible_hyperlinks(f.term, matches);
  // "x" lands after "plain" at (0,5), and its match is appended after the earlier entry.
  EXPECT_EQ(matches, (std::vector<Match>{{pt(1, 1), pt(1, 2)}, {pt(0, 5), pt(0, 5)}}));
}

}  // namespace
}  // namespace vozizu::terminal
