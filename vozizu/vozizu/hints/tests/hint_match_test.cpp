// Hint matches on terminals fed with escape sequences: the widened viewport region and its cap,
// post-processing, the text of a match checked again against the screen, hyperlinks, and the hint under
// the mouse with modifiers and mouse reporting.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "hints/tests/screen.h"
#include "support/points.h"
#include "vozizu/base/log_capture.h"
#include "vozizu/hints/hint_match.h"

namespace vozizu::hints {
namespace {

using bindings::ModsWrapper;
using terminal::testing::at;
using testing::HintBuilder;
using testing::link;
using testing::Screen;
namespace modifiers = bindings::modifiers;

// Fails the calling test when the regex does not compile, so an empty result here can only mean no
// visible match.
std::vector<Match> visible(const Screen& screen, const config::Hint& hint) {
  std::vector<Match> matches;
  EXPECT_TRUE(visible_hint_matches(screen.term, hint, matches));
  return matches;
}

config::HintsConfig config_of(std::vector<config::HintPtr> hints) {
  config::HintsConfig config;
  config.enabled = std::move(hints);
  return config;
}

TEST(VisibleHintMatches, UrlWrappedFromFarAboveTheViewport) {
  Screen screen(20, 5);
  screen.feed("http://old.example\r\n");
  // 30 full lines and 15 cells of the next: the URL starts 30 lines above the viewport's first line.
  const std::string url = "https://e.com/" + std::string(30 * 20 + 15 - 14, 'a');
  screen.feed(url + "\r\nx\r\ny\r\nz\r\nw");
  const config::HintPtr hint = config::default_url_hint();
  const std::vector<Match> matches = visible(screen, *hint);
  // The URL on line -31 ends above the viewport and is not offered.
  ASSERT_EQ(matches, (std::vector<Match>{{at(-30, 0), at(0, 14)}}));
  // The text runs across the 30 wrapped line ends and gives back the whole URL.
  EXPECT_EQ(hint_match_at_point(HintMatch{std::nullopt, hint, matches[0]}, screen.term), url);
}

TEST(VisibleHintMatches, WrappedRunSearchedFromAtMostAHundredLinesUp) {
  Screen screen(10, 5);
  screen.feed(std::string(150 * 10 + 5, 'a') + "\r\nb\r\nb\r\nb\r\nb");
  const config::HintPtr hint = HintBuilder("a+");
  // The search region reaches only 100 lines above the viewport, so the match begins at line -100.
  EXPECT_EQ(visible(screen, *hint), (std::vector<Match>{{at(-100, 0), at(0, 4)}}));
}

TEST(VisibleHintMatches, ScrolledViewport) {
  Screen screen(10, 3);
  screen.feed("one\r\ntwo\r\nthree\r\nfour\r\nfive\r\nsix");
  screen.term.scroll_viewport(terminal::ScrollRequest::delta(2));  // shows two, three, four: lines -2 .. 0
  const config::HintPtr hint = HintBuilder("[a-z]+");
  const std::vector<Match> matches = visible(screen, *hint);
  std::vector<std::string> texts;
  for (const Match& match : matches) texts.push_back(screen.text(match));
  EXPECT_EQ(texts, (std::vector<std::string>{"two", "three", "four"}));
}

TEST(VisibleHintMatches, PostProcessingSplitsAMatch) {
  Screen screen(20, 3);
  screen.feed("ab)cd");
  EXPECT_EQ(visible(screen, *config::HintPtr(HintBuilder("[a-z)]+"))), (std::vector<Match>{{at(0, 0), at(0, 4)}}));
  const config::HintPtr hint = HintBuilder("[a-z)]+").post_processing().mouse();
  // Post-processing cuts the unbalanced ')' off, which leaves "ab", and the search then goes on
  // inside the original match after the cut and finds "cd".
  EXPECT_EQ(visible(screen, *hint), (std::vector<Match>{{at(0, 0), at(0, 1)}, {at(0, 3), at(0, 4)}}));

  const config::HintsConfig config = config_of({hint});
  const std::optional<HintMatch> over_c = mouse_hint_match(screen.term, config, at(0, 3), ModsWrapper{});
  ASSERT_TRUE(over_c.has_value());
  EXPECT_EQ(over_c->bounds, (Match{at(0, 3), at(0, 4)}));
  EXPECT_EQ(hint_match_at_point(*over_c, screen.term), "cd");
  // Column 2 holds the cut ')', which belongs to no piece, so the mouse finds nothing there.
  EXPECT_FALSE(mouse_hint_match(screen.term, config, at(0, 2), ModsWrapper{}).has_value());
  const std::optional<HintMatch> over_a = mouse_hint_match(screen.term, config, at(0, 0), ModsWrapper{});
  ASSERT_TRUE(over_a.has_value());
  EXPECT_EQ(hint_match_at_point(*over_a, screen.term), "ab");
}

TEST(VisibleHintMatches, UncompilableRegexFindsNothingAndIsReportedOnce) {
  Screen screen(40, 3);
  // "plain " takes columns 0 .. 5, so the link text "link" covers columns 6 .. 9.
  screen.feed("plain " + link("", "https://u.example/", "link"));
  const config::HintPtr hint = HintBuilder("(").hyperlinks().mouse();
  const config::HintsConfig config = config_of({hint});
  log::ScopedCapture capture;
  std::vector<Match> matches;
  EXPECT_FALSE(visible_hint_matches(screen.term, *hint, matches));
  EXPECT_TRUE(matches.empty());
  EXPECT_FALSE(mouse_hint_match(screen.term, config, at(0, 1), ModsWrapper{}).has_value());
  const std::optional<HintMatch> over_link = mouse_hint_match(screen.term, config, at(0, 7), ModsWrapper{});
  ASSERT_TRUE(over_link.has_value());
  EXPECT_EQ(over_link->bounds, (Match{at(0, 6), at(0, 9)}));
  // The failed compilation is tried in several calls above but logged only once.
  ASSERT_EQ(capture.records().size(), 1u);
  EXPECT_TRUE(capture.records()[0].text.starts_with("could not compile hint regex: "));
}

TEST(HyperlinkExtent, CrossesLineEnds) {
  Screen screen(10, 5);
  // Wrapped: 5 cells on the first line, 3 on the next.
  screen.feed("12345" + link("", "u", "abcdefgh") + "\r\n");
  // A hard line end inside the link.
  screen.feed("1234567\x1b]8;;v\x1b\\abc\r\ndef\x1b]8;;\x1b\\");
  const std::optional<HyperlinkExtent> wrapped = hyperlink_extent(screen.term, at(1, 1));
  ASSERT_TRUE(wrapped.has_value());
  EXPECT_EQ(wrapped->bounds, (Match{at(0, 5), at(1, 2)}));
  EXPECT_EQ(wrapped->hyperlink.uri(), "u");
  const std::optional<HyperlinkExtent> hard = hyperlink_extent(screen.term, at(2, 8));
  ASSERT_TRUE(hard.has_value());
  EXPECT_EQ(hard->bounds, (Match{at(2, 7), at(3, 2)}));
  EXPECT_FALSE(hyperlink_extent(screen.term, at(0, 0)).has_value());
}

// A link whose run fills the history: the extent stops at the viewport's first and last lines, so a
// mouse move never walks the history.
TEST(HyperlinkExtent, StaysWithinTheViewport) {
  Screen screen(10, 3);
  // 400 cells fill 40 lines, most of them in history; the screen shows the last three.
  screen.feed(link("id", "u", std::string(10 * 40, 'x')));
  const std::optional<HyperlinkExtent> extent = hyperlink_extent(screen.term, at(1, 4));
  ASSERT_TRUE(extent.has_value());
  EXPECT_EQ(extent->bounds, (Match{at(0, 0), at(2, 9)}));

  // Scrolled up by 5, the viewport shows lines -5 .. -3 (its bottom is 3 - 1 - 5), and those lines
  // bound the extent.
  screen.term.scroll_viewport(terminal::ScrollRequest::delta(5));
  const std::optional<HyperlinkExtent> scrolled = hyperlink_extent(screen.term, at(-4, 2));
  ASSERT_TRUE(scrolled.has_value());
  EXPECT_EQ(scrolled->bounds, (Match{at(-5, 0), at(-3, 9)}));
}

TEST(HintMatchText, HyperlinkGivesItsUriUntilItsCellsChange) {
  Screen screen(40, 3);
  // The shown text fills columns 0 .. 21 and differs from the URI, so the result shows which of
  // the two is returned.
  screen.feed(link("", "https://uri.example/", "https://shown.example/"));
  const config::HintsConfig config;  // the default URL hint: hyperlinks and a URL regex
  const std::optional<HintMatch> match = mouse_hint_match(screen.term, config, at(0, 3), ModsWrapper{});
  ASSERT_TRUE(match.has_value());
  ASSERT_TRUE(match->hyperlink.has_value());  // the hyperlink wins over the regex match on the same text
  EXPECT_EQ(match->bounds, (Match{at(0, 0), at(0, 21)}));
  EXPECT_EQ(hint_match_at_point(*match, screen.term), "https://uri.example/");

  screen.feed("\x1b[1;5HX");  // text written into the link: its extent changes
  // CSI 1;5H puts an unlinked X at column 4, so the extent found from column 0 now ends at column
  // 3 and no longer equals the stored bounds.
  EXPECT_EQ(hint_match_at_point(*match, screen.term), std::nullopt);
}

TEST(HintMatchText, StaleRegexMatchGivesNoText) {
  Screen screen(20, 3);
  screen.feed("hello world");
  const config::HintsConfig config = config_of({HintBuilder("[a-z]+").mouse()});
  const std::optional<HintMatch> match = mouse_hint_match(screen.term, config, at(0, 1), ModsWrapper{});
  ASSERT_TRUE(match.has_value());
  EXPECT_EQ(hint_match_at_point(*match, screen.term), "hello");

  Screen changed(20, 3);
  changed.feed("hello world\x1b[1;6Hx");  // the match at the start now runs on
  // Overwriting the space with 'x' makes the regex match at column 0 run through column 10 instead
  // of the stored 0 .. 4.
  EXPECT_EQ(hint_match_at_point(*match, changed.term), std::nullopt);

  screen.feed("\r\n\r\n\r\nnew");  // scrolled away: the first line shows other text
  EXPECT_EQ(hint_match_at_point(*match, screen.term), std::nullopt);
}

TEST(MouseHintMatch, ModifiersAndMouseReporting) {
  Screen screen(20, 3);
  screen.feed("word");
  const config::HintsConfig control = config_of({HintBuilder("[a-z]+").mouse(modifiers::kControl)});
  const auto matches = [&](const config::HintsConfig& config, std::uint32_t mods) {
    return mouse_hint_match(screen.term, config, at(0, 1), ModsWrapper{mods}).has_value();
  };
  EXPECT_FALSE(matches(control, 0));
  EXPECT_TRUE(matches(control, modifiers::kControl));
  // Extra modifiers held beyond the hint's own do not matter.
  EXPECT_TRUE(matches(control, modifiers::kControl | modifiers::kAlt));
  EXPECT_FALSE(matches(control, modifiers::kShift));

  const config::HintsConfig plain = config_of({HintBuilder("[a-z]+").mouse()});
  const config::HintsConfig disabled = config_of({HintBuilder("[a-z]+")});
  EXPECT_TRUE(matches(plain, 0));
  // A hint built without `.mouse()` has no enabled mouse setting and is skipped.
  EXPECT_FALSE(matches(disabled, 0));
  EXPECT_FALSE(matches(config_of({}), 0));

  screen.feed("\x1b[?1000h");  // the program takes mouse clicks
  EXPECT_FALSE(matches(control, modifiers::kControl));
  // With mouse reporting on, Shift makes hints reachable again, but the hint's Control is still
  // required.
  EXPECT_TRUE(matches(control, modifiers::kControl | modifiers::kShift));
  EXPECT_FALSE(matches(plain, 0));
  // A hint that needs no modifiers accepts Shift, since nothing it needs is missing.
  EXPECT_TRUE(matches(plain, modifiers::kShift));
}

TEST(MouseHintMatch, EarlierHintWins) {
  Screen screen(20, 3);
  screen.feed("foooo");
  const config::HintPtr short_hint = HintBuilder("fo").mouse();
  const config::HintPtr long_hint = HintBuilder("fo+").mouse();
  // Both hints match at column 0; the one listed first is used, however long its match is.
  const std::optional<HintMatch> first =
      mouse_hint_match(screen.term, config_of({short_hint, long_hint}), at(0, 0), {});
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->hint, short_hint);
  EXPECT_EQ(first->bounds, (Match{at(0, 0), at(0, 1)}));
  const std::optional<HintMatch> second =
      mouse_hint_match(screen.term, config_of({long_hint, short_hint}), at(0, 0), {});
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(second->hint, long_hint);
  EXPECT_EQ(second->bounds, (Match{at(0, 0), at(0, 4)}));
}

TEST(HintMatchCovers, ByHyperlinkOrByBounds) {
  const terminal::CellHyperlink link_a("", "a");
  const terminal::CellHyperlink link_b("", "b");
  const HintMatch regex_match{std::nullopt, nullptr, {at(0, 2), at(1, 3)}};
  // (0,5) comes after the start (0,2) and before the end (1,3) in reading order, so it is inside
  // the match even though column 5 is past the end column 3.
  EXPECT_TRUE(regex_match.covers(at(0, 5), std::nullopt));
  EXPECT_FALSE(regex_match.covers(at(1, 4), std::nullopt));
  EXPECT_FALSE(regex_match.covers(at(0, 5), link_a));
  const HintMatch link_match{link_a, nullptr, {at(0, 2), at(0, 3)}};
  // Links compare by content: a separately built link with the same id and URI counts, and the
  // point need not lie in the bounds.
  EXPECT_TRUE(link_match.covers(at(5, 0), terminal::CellHyperlink("", "a")));  // anywhere, equal link
  EXPECT_FALSE(link_match.covers(at(0, 2), link_b));
  EXPECT_FALSE(link_match.covers(at(0, 2), std::nullopt));
}

}  // namespace
}  // namespace vozizu::hints
