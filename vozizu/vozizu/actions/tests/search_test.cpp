#include "vozizu/actions/search.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "actions/tests/points.h"
#include "support/null_listener.h"
#include "support/term_test_peer.h"
#include "vozizu/terminal/selection/selection.h"

namespace vozizu::actions {
namespace {

using terminal::Column;
using terminal::Line;

class FakeSearchHost final : public SearchHost {
 public:
  void set_ime_inhibitor_vi(bool inhibit) override { ime_inhibited = inhibit; }
  void redraw_fully() override { ++full_redraws; }
  void request_display_update() override { ++display_updates; }
  void mark_dirty() override { dirty = true; }
  bool hide_mouse_when_typing() const override { return false; }
  void set_mouse_visible(bool visible) override { mouse_visible = visible; }
  bool delayed_search_scheduled() const override { return delayed; }
  void schedule_delayed_search() override {
    delayed = true;
    ++delayed_schedules;
  }
  void cancel_delayed_search() override { delayed = false; }
  void select_match(const Match& match) override { selected = match; }

  bool ime_inhibited = true;
  int full_redraws = 0;
  int display_updates = 0;
  bool dirty = false;
  bool mouse_visible = true;
  bool delayed = false;
  int delayed_schedules = 0;
  std::optional<Match> selected;
};

using fakes::pt;

// A terminal of `columns` x `lines` with room for `history` lines of scrollback.
struct SearchTest : ::testing::Test {
  void make_term(std::size_t columns, std::size_t lines, std::size_t history = 100) {
    terminal::TermOptions options;
    options.scrolling_history = history;
    term = std::make_unique<Term>(terminal::TermSize{columns, lines}, options,
                                  std::make_shared<terminal::testing::NullListener>());
  }
  // Prints `text` as the peer would, "\n" starting a new line.
  void print(std::u32string_view text) {
    for (const char32_t c : text) {
      if (c == U'\n') {
        term->carriage_return();
        term->linefeed();
      } else {
        term->input(c);
      }
    }
  }
  void type(std::u32string_view text) {
    for (const char32_t c : text) {
      search_input(*term, state, host, c);
    }
  }
  void enter_vi_mode() { term->toggle_vi_mode(); }

  std::unique_ptr<Term> term;
  SearchState state;
  FakeSearchHost host;
};

TEST_F(SearchTest, HistoryKeepsOneEmptyEntryAndAtMost255) {
  make_term(20, 5);
  start_search(*term, state, host, Direction::Right);
  start_search(*term, state, host, Direction::Right);
  EXPECT_EQ(state.history.size(), 1U);
  EXPECT_FALSE(host.ime_inhibited);
  EXPECT_EQ(host.full_redraws, 2);

  for (int i = 0; i < 300; ++i) {
    start_search(*term, state, host, Direction::Right);
    type(U"x");
    exit_search(*term, state, host);
  }
  EXPECT_EQ(state.history.size(), kMaxSearchHistory);
  EXPECT_FALSE(state.active());
}

// The bar takes the grid's last line while it is open: opening it and every way of closing it ask the
// display to lay the window out again.
TEST_F(SearchTest, OpeningAndClosingTheBarAskForADisplayUpdate) {
  const struct {
    const char* name;
    bool vi;
    void (*close)(Term&, SearchState&, SearchHost&);
  } closers[] = {
      {"exit", false, exit_search},
      {"cancel", false, cancel_search},
      {"confirm", false, confirm_search},
      {"cancel in vi", true, cancel_search},
      {"confirm in vi", true, confirm_search},
  };
  for (const auto& c : closers) {
    SCOPED_TRACE(c.name);
    make_term(20, 5);
    state = SearchState{};
    host = FakeSearchHost{};
    if (c.vi) enter_vi_mode();
    start_search(*term, state, host, Direction::Right);
    EXPECT_EQ(host.display_updates, 1);
    type(U"x");
    EXPECT_EQ(host.display_updates, 1);  // typing changes the text, not the layout
    c.close(*term, state, host);
    EXPECT_FALSE(state.active());
    EXPECT_EQ(host.display_updates, 2);
  }
}

// Opening the bar shrinks the terminal by one line; the viewport then moves by one line as the
// search's origin needs: up when the cursor was on the last line of a viewport at the bottom and the
// search starts above the screen, down when a scrolled-back viewport searches from the bottom.
TEST_F(SearchTest, OpeningTheBarScrollsTheViewportByOneLine) {
  const struct {
    const char* name;
    bool vi;
    Direction direction;
    bool cursor_on_last_line;
    bool vi_cursor_on_last_line;
    std::size_t scrolled_back;
    std::int32_t expected_shift;  // display offset after the scroll minus after the shrink
  } cases[] = {
      {"rightward at the bottom", false, Direction::Right, true, false, 0, 1},
      {"leftward at the bottom", false, Direction::Left, true, false, 0, 0},
      {"cursor above the last line", false, Direction::Right, false, false, 0, 0},
      {"leftward scrolled back", false, Direction::Left, true, false, 3, -1},
      {"rightward scrolled back", false, Direction::Right, true, false, 3, 0},
      {"vi cursor on the last line", true, Direction::Right, true, true, 0, 0},
      {"vi cursor above the last line", true, Direction::Right, true, false, 0, 1},
      {"vi cursor on the last line scrolled back", true, Direction::Right, true, true, 3, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    make_term(20, 5);
    state = SearchState{};
    for (int i = 0; i < 12; ++i) print(i == 0 ? U"l" : U"\nl");
    if (!c.cursor_on_last_line) term->goto_line(Line(1));
    if (c.vi) enter_vi_mode();
    term->scroll_viewport(terminal::ScrollRequest::delta(static_cast<std::int32_t>(c.scrolled_back)));
    if (c.vi) term->set_vi_mode_cursor(terminal::ViModeCursor{pt(c.vi_cursor_on_last_line ? 4 : 2, 0)});

    start_search(*term, state, host, c.direction);
    const SearchBarOpening noted = note_search_bar_opening(*term, state);
    term->resize(terminal::TermSize{20, 4});  // the display update gives the bar the last line
    const auto shrunk = static_cast<std::int32_t>(term->grid().display_offset());
    scroll_for_opened_search_bar(*term, noted);
    EXPECT_EQ(static_cast<std::int32_t>(term->grid().display_offset()) - shrunk, c.expected_shift);
  }
}

TEST_F(SearchTest, TypingIntoARecalledEntryEditsACopy) {
  make_term(20, 5);
  start_search(*term, state, host, Direction::Right);
  type(U"old");
  exit_search(*term, state, host);
  start_search(*term, state, host, Direction::Right);
  search_history_previous(*term, state, host);
  EXPECT_EQ(*state.current_text(), "old");
  type(U"er");
  EXPECT_EQ(state.history_index, 0U);
  EXPECT_EQ(state.history[0], "older");
  EXPECT_EQ(state.history[1], "old");
  search_history_next(*term, state, host);  // already the newest: nothing
  EXPECT_EQ(state.history_index, 0U);
}

TEST_F(SearchTest, EditingCharacters) {
  make_term(20, 5);
  start_search(*term, state, host, Direction::Right);
  type(U"ab\u00e9\u4f60");
  EXPECT_EQ(state.history[0], "ab\xc3\xa9\xe4\xbd\xa0");
  type(U"\x08");
  EXPECT_EQ(state.history[0], "ab\xc3\xa9");
  type(U"\x7f");
  EXPECT_EQ(state.history[0], "ab");
  // Other controls (C0 and C1) change nothing and do not search.
  host.dirty = false;
  type(U"\x1b\t\u0085");
  EXPECT_EQ(state.history[0], "ab");
  EXPECT_FALSE(host.dirty);
  type(U"  cd  ef  ");
  search_pop_word(*term, state, host);
  EXPECT_EQ(state.history[0], "ab  cd  ");
  search_pop_word(*term, state, host);
  EXPECT_EQ(state.history[0], "ab  ");
  search_pop_word(*term, state, host);
  EXPECT_EQ(state.history[0], "");
}

TEST_F(SearchTest, TypingSearchIsBoundedOnALongHistoryAndTheDelayedSearchFindsTheMatch) {
  make_term(20, 10, 6000);
  print(U"needle at the top\n");
  for (int i = 0; i < 5000; ++i) {
    print(U"hay\n");
  }
  ASSERT_GE(term->grid().total_lines(), 5000U);
  start_search(*term, state, host, Direction::Left);
  type(U"needle");
  // More than 1000 lines away: the typing search gives up and asks for the delayed one.
  EXPECT_EQ(state.focused_match, std::nullopt);
  EXPECT_TRUE(host.delayed);
  EXPECT_EQ(host.delayed_schedules, 1);
  // Another miss keeps the pending retry instead of scheduling a second one.
  type(U"\x08");
  type(U"e");
  EXPECT_EQ(host.delayed_schedules, 1);

  // The timer fires: the unbounded search.
  goto_match(*term, state, host, false);
  ASSERT_TRUE(state.focused_match.has_value());
  const Line top = term->grid().topmost_line();
  EXPECT_EQ(state.focused_match->start, Point(top, Column(0)));
  EXPECT_EQ(state.focused_match->end, Point(top, Column(5)));
  EXPECT_FALSE(host.delayed);
  // The viewport scrolled to show it.
  EXPECT_EQ(term->grid().display_offset(), term->grid().history_size());
  EXPECT_EQ(state.offset_shift, -static_cast<std::int32_t>(term->grid().history_size()));
}

TEST_F(SearchTest, NearMatchIsFoundWhileTyping) {
  make_term(20, 10, 6000);
  for (int i = 0; i < 5000; ++i) {
    print(U"hay\n");
  }
  print(U"a needle\n");
  start_search(*term, state, host, Direction::Left);
  type(U"needle");
  ASSERT_TRUE(state.focused_match.has_value());
  EXPECT_EQ(state.focused_match->start.column, Column(2));
  EXPECT_FALSE(host.delayed);
}

TEST_F(SearchTest, BothDirectionsWrapAroundTheGrid) {
  make_term(20, 5);
  print(U"one x\nxx two x\nthree");
  // Matches of "x": (0,4), (1,0), (1,1), (1,7).
  start_search(*term, state, host, Direction::Right);
  type(U"x");
  ASSERT_TRUE(state.focused_match);
  EXPECT_EQ(state.focused_match->start, pt(0, 4));
  const std::vector<Point> forward = {pt(1, 0), pt(1, 1), pt(1, 7), pt(0, 4)};
  for (const Point& expected : forward) {
    advance_search_origin(*term, state, host, Direction::Right);
    ASSERT_TRUE(state.focused_match);
    EXPECT_EQ(state.focused_match->start, expected);
  }
  const std::vector<Point> backward = {pt(1, 7), pt(1, 1), pt(1, 0), pt(0, 4), pt(1, 7)};
  for (const Point& expected : backward) {
    advance_search_origin(*term, state, host, Direction::Left);
    ASSERT_TRUE(state.focused_match);
    EXPECT_EQ(state.focused_match->start, expected);
  }
  // A leftward search bar starts below the viewport and finds the last match first.
  exit_search(*term, state, host);
  start_search(*term, state, host, Direction::Left);
  type(U"x");
  ASSERT_TRUE(state.focused_match);
  EXPECT_EQ(state.focused_match->start, pt(1, 7));
}

TEST_F(SearchTest, CancelOutsideViModeSelectsTheFocusedMatch) {
  make_term(20, 5);
  print(U"find me");
  start_search(*term, state, host, Direction::Right);
  type(U"me");
  cancel_search(*term, state, host);
  EXPECT_EQ(host.selected, (Match{pt(0, 5), pt(0, 6)}));
  EXPECT_FALSE(state.active());
  EXPECT_FALSE(state.compiled_search.has_value());
}

TEST_F(SearchTest, ClearingTheTextInViModeRestoresTheCursorAndTheViewport) {
  make_term(20, 5, 100);
  print(U"target\n");
  for (int i = 0; i < 30; ++i) {
    print(U"line\n");
  }
  enter_vi_mode();
  const Point cursor_before = term->vi_mode_cursor().point;
  start_search(*term, state, host, Direction::Left);
  type(U"target");
  ASSERT_TRUE(state.focused_match);
  EXPECT_EQ(term->vi_mode_cursor().point, state.focused_match->start);
  EXPECT_GT(term->grid().display_offset(), 0U);
  type(std::u32string(6, U'\x08'));
  EXPECT_EQ(term->grid().display_offset(), 0U);
  EXPECT_EQ(state.offset_shift, 0);
  EXPECT_EQ(term->vi_mode_cursor().point, state.origin);
  // The terminal cursor is on the last screen line: the search starts one line above the vi cursor.
  EXPECT_EQ(state.origin, Point(cursor_before.line - 1, cursor_before.column));
}

TEST_F(SearchTest, ConfirmInViModeKeepsTheCompiledSearch) {
  make_term(20, 5);
  print(U"abc abc");
  enter_vi_mode();
  start_search(*term, state, host, Direction::Right);
  type(U"abc");
  confirm_search(*term, state, host);
  EXPECT_FALSE(state.active());
  ASSERT_TRUE(state.compiled_search);
  EXPECT_TRUE(host.ime_inhibited);  // vi mode: input methods stay off
  EXPECT_EQ(search_next(*term, state, pt(0, 1), Direction::Right, Side::Left), (Match{pt(0, 4), pt(0, 6)}));
}

TEST(WordSearchPattern, EscapesEveryMetacharacter) {
  EXPECT_EQ(word_search_pattern("a+b"), "a\\+b");
  EXPECT_EQ(word_search_pattern("x.y"), "x\\.y");
  EXPECT_EQ(word_search_pattern("f(a[1]|b{2})*?^$\\#&-~"), "f\\(a\\[1\\]\\|b\\{2\\}\\)\\*\\?\\^\\$\\\\\\#\\&\\-\\~");
  EXPECT_EQ(word_search_pattern("plain_w0rd"), "plain_w0rd");
}

TEST_F(SearchTest, WordPatternFindsOnlyThatWord) {
  make_term(40, 3);
  print(U"axb aab a+b xay x.y");
  for (const auto& [word, match] :
       {std::pair{"a+b", Match{pt(0, 8), pt(0, 10)}}, std::pair{"x.y", Match{pt(0, 16), pt(0, 18)}}}) {
    auto compiled = terminal::RegexSearch::create(word_search_pattern(word));
    ASSERT_TRUE(compiled.ok());
    state.compiled_search.emplace(std::move(compiled).value());
    EXPECT_EQ(search_next(*term, state, pt(0, 0), Direction::Right, Side::Left), match) << word;
  }
}

TEST_F(SearchTest, InlineSearchMovesTheViCursorOnOrBeforeTheCharacter) {
  make_term(20, 3);
  print(U"hello world");
  enter_vi_mode();
  struct Case {
    Point from;
    Direction direction;
    bool stop_short;
    Point expected;
  };
  const Case cases[] = {
      {pt(0, 0), Direction::Right, false, pt(0, 4)}, {pt(0, 0), Direction::Right, true, pt(0, 3)},
      {pt(0, 10), Direction::Left, false, pt(0, 7)}, {pt(0, 10), Direction::Left, true, pt(0, 8)},
      {pt(0, 8), Direction::Right, false, pt(0, 8)},  // no 'o' further right: the cursor stays
  };
  for (const Case& c : cases) {
    term->set_vi_mode_cursor(terminal::ViModeCursor{c.from});
    InlineSearchState inline_state;
    inline_state.inline_char = U'o';
    inline_state.stop_short = c.stop_short;
    inline_search(*term, inline_state, host, c.direction);
    EXPECT_EQ(term->vi_mode_cursor().point, c.expected);
  }
}

// Arming waits for a character and forgets the last one; the character received (by a key or a
// paste; a paste without text brings none) ends the wait, keeps input methods off and runs the search.
TEST_F(SearchTest, ArmedInlineSearchRunsWithTheCharacterItReceives) {
  make_term(20, 3);
  print(U"hello world");
  enter_vi_mode();
  struct Case {
    const char* name;
    bool rearm;  // armed again before the second character
    std::optional<char32_t> second;
    Point expected;
  };
  const Case cases[] = {
      {"a new character", true, U'r', pt(0, 8)},
      {"none after rearming: nothing to find", true, std::nullopt, pt(0, 4)},
      {"none without rearming: the last character again", false, std::nullopt, pt(0, 7)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    term->set_vi_mode_cursor(terminal::ViModeCursor{pt(0, 0)});
    InlineSearchState inline_state;
    arm_inline_search(inline_state, Direction::Right, false);
    EXPECT_TRUE(inline_state.awaiting_char);
    host.ime_inhibited = false;
    receive_inline_search_char(*term, inline_state, host, U'o');
    EXPECT_FALSE(inline_state.awaiting_char);
    EXPECT_TRUE(host.ime_inhibited);
    EXPECT_EQ(term->vi_mode_cursor().point, pt(0, 4));

    if (c.rearm) arm_inline_search(inline_state, Direction::Right, false);
    receive_inline_search_char(*term, inline_state, host, c.second);
    EXPECT_FALSE(inline_state.awaiting_char);
    EXPECT_EQ(term->vi_mode_cursor().point, c.expected);
  }
}

}  // namespace
}  // namespace vozizu::actions
