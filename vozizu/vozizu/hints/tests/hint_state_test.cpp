// Hint selection: matches sorted and deduplicated by start, labels from the bottom match up, typing,
// backspace, escape, persist, and selection ending when no match is left.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hints/tests/screen.h"
#include "support/points.h"
#include "vozizu/hints/hint_labels.h"
#include "vozizu/hints/hint_state.h"

namespace vozizu::hints {
namespace {

using terminal::testing::at;
using testing::HintBuilder;
using testing::link;
using testing::Screen;

std::vector<std::string> labels_of(const HintState& state) {
  std::vector<std::string> out;
  for (const std::vector<char32_t>& label : state.labels()) out.push_back(label_text(label));
  return out;
}

// A screen of `count` lines "w0", "w1", ... and a selection of the word hint started and updated.
struct Selection {
  explicit Selection(std::size_t count, bool persist = false) : screen(10, 12) {
    for (std::size_t i = 0; i < count; ++i) screen.feed((i > 0 ? "\r\nw" : "w") + std::to_string(i));
    HintBuilder hint("w[0-9]+");
    if (persist) hint.persist();
    state.start(hint);
    state.update_matches(screen.term);
  }
  std::optional<HintMatch> type(char32_t c) { return state.keyboard_input(screen.term, c); }

  Screen screen;
  HintState state{std::string(config::kDefaultHintsAlphabet)};
};

TEST(HintState, ThreeMatchesLabelledFromTheBottom) {
  Selection s(3);
  ASSERT_TRUE(s.state.active());
  EXPECT_EQ(s.state.matches(), (std::vector<Match>{{at(0, 0), at(0, 1)}, {at(1, 0), at(1, 1)}, {at(2, 0), at(2, 1)}}));
  EXPECT_EQ(labels_of(s.state), (std::vector<std::string>{"k", "f", "j"}));
}

TEST(HintState, TypingATwoCharacterLabel) {
  Selection s(10);
  ASSERT_EQ(s.state.labels().size(), 10u);
  EXPECT_EQ(labels_of(s.state).front(), "gj");
  EXPECT_EQ(labels_of(s.state).back(), "j");

  EXPECT_FALSE(s.type(U'z').has_value());  // begins no label: not stored
  EXPECT_TRUE(s.state.keys().empty());
  EXPECT_FALSE(s.type(U'g').has_value());
  EXPECT_EQ(labels_of(s.state), (std::vector<std::string>{"j", "", "", "", "", "", "", "", "", ""}));
  EXPECT_FALSE(s.type(U'\x08').has_value());  // backspace
  EXPECT_TRUE(s.state.keys().empty());
  EXPECT_EQ(labels_of(s.state).back(), "j");

  EXPECT_FALSE(s.type(U'g').has_value());
  const std::optional<HintMatch> chosen = s.type(U'j');
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(chosen->bounds, (Match{at(0, 0), at(0, 1)}));
  ASSERT_NE(chosen->hint, nullptr);
  EXPECT_TRUE(chosen->hint->content.regex.has_value());
  EXPECT_FALSE(chosen->hyperlink.has_value());
  EXPECT_FALSE(s.state.active());  // not persistent: selection ends
  EXPECT_TRUE(s.state.matches().empty());
}

TEST(HintState, PersistKeepsSelectingWithKeysCleared) {
  Selection s(10, /*persist=*/true);
  EXPECT_FALSE(s.type(U'g').has_value());
  ASSERT_TRUE(s.type(U'j').has_value());
  EXPECT_TRUE(s.state.active());
  EXPECT_TRUE(s.state.keys().empty());
  ASSERT_TRUE(s.type(U'f').has_value());  // the second match from the bottom
}

TEST(HintState, EscapeAndCtrlCEndSelection) {
  for (const char32_t key : {U'\x1b', U'\x03'}) {
    Selection s(3);
    EXPECT_FALSE(s.type(key).has_value());
    EXPECT_FALSE(s.state.active());
  }
}

TEST(HintState, SelectionEndsWhenOutputScrollsEveryMatchAway) {
  Selection s(3);
  s.screen.feed("\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\nnothing here");
  s.state.update_matches(s.screen.term);
  EXPECT_FALSE(s.state.active());
  EXPECT_TRUE(s.state.labels().empty());
}

// Every frame updates the matches before it draws the labels. Output that moves the text between two
// frames relabels the matches, and a label typed after such a frame picks the match that frame drew
// with it, not the one that had the label before.
TEST(HintState, ATypedLabelPicksTheMatchTheLatestUpdateLabelled) {
  const std::string new_match = "\r\nw2";
  const std::string scrolled = "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\nw2";
  const struct {
    const char* name;
    std::string output;
    char32_t key;
    const char* expected;
  } cases[] = {
      // A new match below: "j" moves to it, "f" to the match that had "j".
      {"new match, j", new_match, U'j', "w2"},
      {"new match, f", new_match, U'f', "w1"},
      // The screen scrolls by a line: w0 leaves it, w1 moves to the top line and takes "f".
      {"scrolled, f", scrolled, U'f', "w1"},
      {"scrolled, k", scrolled, U'k', nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Selection s(2);
    ASSERT_EQ(labels_of(s.state), (std::vector<std::string>{"f", "j"}));
    s.screen.feed(c.output);
    s.state.update_matches(s.screen.term);  // the next frame
    const std::optional<HintMatch> chosen = s.type(c.key);
    if (c.expected == nullptr) {
      EXPECT_FALSE(chosen.has_value());
    } else {
      ASSERT_TRUE(chosen.has_value());
      EXPECT_EQ(s.screen.text(chosen->bounds), c.expected);
    }
  }
}

TEST(HintState, LongestOfSeveralMatchesAtOneStart) {
  Screen screen(40, 3);
  // A link over "ab" and, from the same cell, the regex match "abcd"; a second link elsewhere.
  screen.feed(link("", "one", "ab") + "cd " + link("x", "two", "zz"));
  HintState state{"ab"};
  state.start(HintBuilder("abcd").hyperlinks());
  state.update_matches(screen.term);
  EXPECT_EQ(state.matches(), (std::vector<Match>{{at(0, 0), at(0, 3)}, {at(0, 5), at(0, 6)}}));
  EXPECT_EQ(labels_of(state), (std::vector<std::string>{"ba", "a"}));

  // The link's match carries its hyperlink when chosen.
  const std::optional<HintMatch> chosen = state.keyboard_input(screen.term, U'a');
  ASSERT_TRUE(chosen.has_value());
  ASSERT_TRUE(chosen->hyperlink.has_value());
  EXPECT_EQ(chosen->hyperlink->uri(), "two");
}

TEST(HintState, SelectionKeepsItsHintAcrossAReload) {
  Screen screen(40, 3);
  screen.feed("https://a.example/ and https://b.example/");
  auto config = std::make_unique<config::HintsConfig>();
  const std::weak_ptr<const config::Hint> url_hint = config->enabled[0];
  HintState state{config->alphabet};
  state.start(config->enabled[0]);
  state.update_matches(screen.term);
  config.reset();  // a reload: the selection still shares the old hint
  ASSERT_FALSE(url_hint.expired());
  EXPECT_EQ(labels_of(state), (std::vector<std::string>{"f", "j"}));

  state.update_alphabet("xy");  // the typed keys go; labels follow at the next update
  state.update_matches(screen.term);
  EXPECT_EQ(labels_of(state), (std::vector<std::string>{"yx", "x"}));
  const std::optional<HintMatch> chosen = state.keyboard_input(screen.term, U'x');
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(hint_match_at_point(*chosen, screen.term), "https://b.example/");
  EXPECT_FALSE(state.active());
  const config::HintPtr kept = chosen->hint;
  EXPECT_FALSE(url_hint.expired());  // the chosen match holds the hint until it is acted on
}

TEST(HintState, InactiveWithoutAHint) {
  Screen screen(10, 3);
  HintState state{"ab"};
  state.update_matches(screen.term);
  EXPECT_FALSE(state.active());
  EXPECT_FALSE(state.keyboard_input(screen.term, U'a').has_value());
}

}  // namespace
}  // namespace vozizu::hints
