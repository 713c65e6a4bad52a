/*
 * Drives the action layer through a fake window. Each test builds a FakeActionContext around a
 * real Term, runs actions with execute or with the selection, paste and hint helpers, and then
 * checks what the fake recorded: PTY writes, clipboard stores, notices, launcher calls and the
 * font size. Some tests check the terminal's own state instead, such as the selection, the display
 * offset or the vi cursor. The paste_writes and stepped_font_size tests call those functions
 * directly, without a context. Every execute call gets the context both as the window and through
 * its searches member, so all search state lives in the fake.
 */
#include "vozizu/actions/execute.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "actions/tests/fake_clipboard.h"
#include "actions/tests/fake_launcher.h"
#include "actions/tests/points.h"
#include "support/null_listener.h"
#include "vozizu/base/log_capture.h"
#include "vozizu/config/sections/font.h"
#include "vozizu/terminal/selection/selection_text.h"

namespace vozizu::actions {
namespace {

using bindings::Action;
using bindings::SearchAction;
using bindings::UnitAction;
using fakes::FakeClipboardProvider;
using fakes::FakeClipboardState;
using fakes::FakeLauncher;
using terminal::Column;
using terminal::Line;
using terminal::SelectionKind;
using testing::ElementsAre;
using testing::HasSubstr;

using fakes::pt;

// A window around a real terminal: records what reaches the PTY, the notices and the font size.
class FakeActionContext final : public ActionContext {
 public:
  // Only the clipboard is wired in the initializer list; the Term is made in the body once its
  // options are set. A 100-line scrollback covers the scroll tests, which print at most 60 lines.
  FakeActionContext(std::size_t columns, std::size_t lines)
      : system_clipboard(std::make_shared<FakeClipboardState>()),
        clipboard_(std::make_unique<FakeClipboardProvider>(system_clipboard)) {
    terminal::TermOptions options;
    options.scrolling_history = 100;
    term = std::make_unique<Term>(terminal::TermSize{columns, lines}, options,
                                  std::make_shared<terminal::testing::NullListener>());
  }

  // Feeds the text one code point at a time. Each newline becomes a carriage return followed by a
  // line feed, so the next printed text starts at column 0 of the following line, as the tests'
  // column numbers assume.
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

  Term& terminal() override { return *term; }
  Clipboard& clipboard() override { return clipboard_; }
  Launcher& launcher() override { return launcher_; }
  // Each write is kept as its own element, so a test can see how a bracketed paste splits into
  // start marker, body and end marker.
  void notify_pty(std::string bytes) override { pty.push_back(std::move(bytes)); }
  // Collects the feedback text, such as "COPIED" after a copy or "PASTED" after PasteSelection.
  void copy_feedback(std::string_view text) override { notices.emplace_back(text); }
  void on_typing_start() override { ++typing_starts; }
  // The size is held as raw millionths of a point, and set_font_size keeps only that field, so a
  // test compares plain integers.
  config::FontSize font_size() const override { return config::FontSize{font}; }
  void set_font_size(config::FontSize size) override { font = size.millionths; }
  // ResetFontSize is computed from this configured size and scale_factor; the font test changes
  // both between resets.
  config::FontSize configured_font_size() const override { return configured; }
  double scale_factor() const override { return scale; }
  // Decides whether a new selection is also stored in the system clipboard; tests flip
  // save_selection_to_clipboard to choose.
  bool save_to_clipboard() const override { return save_selection_to_clipboard; }
  // The mouse state is fixed: no held button, no click selection kind and no control key. A
  // selection therefore comes only from the explicit selection calls the tests make.
  Point mouse_point() const override { return {}; }
  Side mouse_side() const override { return Side::Left; }
  bool mouse_selecting_button_held() const override { return false; }
  std::optional<SelectionKind> click_selection_kind() const override { return std::nullopt; }
  bool control_held() const override { return false; }
  void start_hint(const config::HintPtr& hint) override { started_hint = hint; }
  void open_vi_highlighted_hint() override {}
  void set_visible(bool shown) override { visible = shown; }
  void minimize() override {}
  void toggle_fullscreen() override {}
  void toggle_maximized() override {}
  void close_window() override { quit_requested = true; }
  void clear_log_notice() override {}
  void create_new_window() override {}
  std::string own_executable() const override { return "C:\\Programs\\vozizu.exe"; }
  // SpawnNewInstance is expected to pass on only "-o x=1": the "-e cmd" pair given here does not
  // reach the launcher.
  std::vector<std::string> own_arguments() const override { return {"-o", "x=1", "-e", "cmd"}; }
  // SearchHost
  void set_ime_inhibitor_vi(bool inhibit) override { ime_inhibited = inhibit; }
  void redraw_fully() override {}
  void request_display_update() override {}
  // The page-scroll test clears this flag before each action, then expects the action to set it.
  void mark_dirty() override { dirty = true; }
  bool hide_mouse_when_typing() const override { return false; }
  void set_mouse_visible(bool) override {}
  bool delayed_search_scheduled() const override { return false; }
  void schedule_delayed_search() override {}
  void cancel_delayed_search() override {}
  // Makes the match a simple selection from the left side of its start to the right side of its
  // end, then copies it to the selection clipboard.
  void select_match(const Match& match) override {
    start_selection(*this, SelectionKind::Simple, match.start, Side::Left);
    update_selection(*this, searches, match.end, Side::Right);
    copy_selection(*this, ClipboardType::Selection);
  }

  // Public so that tests can drive the terminal directly, setting private modes, the viewport and
  // the vi cursor.
  std::unique_ptr<Term> term;
  Searches searches;
  // These references bind into searches. They must be declared after it, or they would bind to
  // members that are not yet constructed.
  SearchState& search = searches.bar;
  InlineSearchState& inline_state = searches.inline_search;
  std::shared_ptr<FakeClipboardState> system_clipboard;
  FakeLauncher launcher_;
  std::vector<std::string> pty;
  std::vector<std::string> notices;
  int typing_starts = 0;
  // 12'000'000 millionths is 12 pt, the size that IncreaseFontSize steps up from.
  std::uint32_t font = 12'000'000;
  // 11.25 pt; reset multiplies it by scale, so scale 2 gives 22'500'000.
  config::FontSize configured{11'250'000};
  double scale = 2.0;
  bool save_selection_to_clipboard = false;
  config::HintPtr started_hint;
  bool visible = true;
  bool quit_requested = false;
  bool ime_inhibited = false;
  bool dirty = false;

 private:
  // Declared after system_clipboard, so the initializer list can build its provider on that
  // already-initialised shared state. The provider's stores and loads stay visible to tests
  // through system_clipboard.
  Clipboard clipboard_;
};

// Bracketed mode always makes exactly three writes: start marker, body and end marker. An empty
// paste still writes both markers, so the receiver always sees a closed bracket.
TEST(PasteWrites, BracketedPasteDropsEscAndEtxAndAlwaysWritesTheMarkers) {
  EXPECT_THAT(paste_writes("a\x1b"
                           "b\x03"
                           "c",
                           true),
              ElementsAre("\x1b[200~", "abc", "\x1b[201~"));
  EXPECT_THAT(paste_writes("", true), ElementsAre("\x1b[200~", "", "\x1b[201~"));
  // An embedded end marker cannot close the bracket early.
  EXPECT_THAT(paste_writes("x\x1b[201~rm -rf ~\n", true), ElementsAre("\x1b[200~", "x[201~rm -rf ~\n", "\x1b[201~"));
}

// Every form of the end marker a peer may parse, and what reaches it of each.
TEST(PasteWrites, BracketedPasteLeavesNoFormOfTheEndMarker) {
  // Each row pairs the pasted bytes with the body expected between the markers. In these rows
  // every invalid UTF-8 byte comes back as one U+FFFD.
  const struct {
    std::string_view text;
    std::string_view sent;
  } cases[] = {
      {"x\xc2\x9b"
       "201~y",
       "x201~y"},  // C1 CSI (U+009B) in UTF-8
      {"x\x9b"
       "201~y",
       "x\uFFFD"
       "201~y"},                                   // a raw 8-bit CSI byte
      {"x\xc0\x9b[201~y", "x\uFFFD\uFFFD[201~y"},  // an overlong ESC
      {"x\xe0\x82\x9b"
       "201~y",
       "x\uFFFD\uFFFD\uFFFD"
       "201~y"},             // an overlong CSI
      {"x\xc2", "x\uFFFD"},  // an unfinished sequence cannot take in the end marker's ESC
      {"\x1b\x1b[201~\x03\xc2\x9b\x9b"
       "201~",
       "[201~\uFFFD"
       "201~"},
      // Other text, C1 controls and the continuation byte 0x9B inside characters stay as they are.
      {"\xc3\x9b \xe2\x80\x9b \xc2\x9d \xf0\x9f\x98\x80\t\r\n",
       "\xc3\x9b \xe2\x80\x9b \xc2\x9d \xf0\x9f\x98\x80\t\r\n"},
  };
  // The trace prints the row's input, so a failure names the case that broke.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    EXPECT_THAT(paste_writes(c.text, true), ElementsAre("\x1b[200~", std::string(c.sent), "\x1b[201~"));
  }
}

// Plain mode makes a single write and maps every line end to a carriage return.
TEST(PasteWrites, PlainPasteTurnsLineEndsIntoCarriageReturns) {
  EXPECT_THAT(paste_writes("a\r\nb\nc", false), ElementsAre("a\rb\rc"));
  // Traced: "\n" becomes "\r", "\n" becomes "\r", then "\r" and "\r" stay, and "\r\n" becomes one
  // "\r", which is four carriage returns in all.
  EXPECT_THAT(paste_writes("\n\n\r\r\n", false), ElementsAre("\r\r\r\r"));
}

TEST(Execute, PasteAndPasteSelectionReadTheSystemClipboard) {
  FakeActionContext context(20, 5);
  // Bracketed paste is switched on, so both pastes below are wrapped in markers.
  context.term->set_private_mode(2004);  // bracketed paste
  // The clipboard text starts empty, so only the two markers and an empty body are written; Paste
  // gives no notice.
  execute(Action(UnitAction::Paste), context, context.searches);
  EXPECT_THAT(context.pty, ElementsAre("\x1b[200~", "", "\x1b[201~"));
  EXPECT_TRUE(context.notices.empty());

  context.pty.clear();
  context.system_clipboard->text = "ls\x1b\n";
  // "ls\x1b\n" arrives as "ls\n": the ESC is dropped, and the newline stays because bracketed mode
  // does not map line ends.
  execute(Action(UnitAction::PasteSelection), context, context.searches);
  EXPECT_THAT(context.pty, ElementsAre("\x1b[200~", "ls\n", "\x1b[201~"));
  EXPECT_THAT(context.notices, ElementsAre("PASTED"));
}

TEST(Execute, EscWritesItsTextUnchanged) {
  FakeActionContext context(20, 5);
  execute(Action(bindings::Esc{"\x1b[A\n"}), context, context.searches);
  EXPECT_THAT(context.pty, ElementsAre("\x1b[A\n"));
}

TEST(Execute, CopyStoresOnlyANonEmptySelection) {
  FakeActionContext context(20, 5);
  context.print(U"hello world");
  // With nothing selected, Copy makes no clipboard store at all (stores stays 0) and gives no
  // notice.
  execute(Action(UnitAction::Copy), context, context.searches);
  EXPECT_EQ(context.system_clipboard->stores, 0);
  EXPECT_TRUE(context.notices.empty());

  start_selection(context, SelectionKind::Simple, pt(0, 0), Side::Left);
  // Columns 0 to 4 of "hello world" cover "hello".
  update_selection(context, context.searches, pt(0, 4), Side::Right);
  execute(Action(UnitAction::Copy), context, context.searches);
  EXPECT_EQ(context.system_clipboard->text, "hello");
  EXPECT_THAT(context.notices, ElementsAre("COPIED"));
}

TEST(Execute, SelectionsGoToTheSystemClipboardOnlyWhenConfigured) {
  FakeActionContext context(20, 5);
  context.print(U"hello world");
  // A semantic selection at column 7 of "hello world" takes the whole word "world".
  start_selection(context, SelectionKind::Semantic, pt(0, 7), Side::Left);
  EXPECT_EQ(context.system_clipboard->stores, 0);  // no selection clipboard on this system
  context.save_selection_to_clipboard = true;
  start_selection(context, SelectionKind::Semantic, pt(0, 7), Side::Left);
  EXPECT_EQ(context.system_clipboard->text, "world");
}

TEST(Execute, ToggleSelectionReanchorsAnEmptySelectionOfTheSameKind) {
  FakeActionContext context(20, 5);
  context.print(U"abcdef");
  start_selection(context, SelectionKind::Simple, pt(0, 1), Side::Left);
  // The selection is still empty because it has no second point yet, so toggling the same kind
  // moves its anchor to column 4 instead of removing it.
  toggle_selection(context, SelectionKind::Simple, pt(0, 4), Side::Left);
  ASSERT_TRUE(context.term->selection());
  EXPECT_EQ(context.term->selection()->start().point, pt(0, 4));
  update_selection(context, context.searches, pt(0, 5), Side::Right);
  // Not empty now: the same kind removes it.
  toggle_selection(context, SelectionKind::Simple, pt(0, 0), Side::Left);
  EXPECT_FALSE(context.term->selection());
}

TEST(FontSize, StepsAreThreeQuartersOfAPointWithinTheLimits) {
  struct Case {
    std::uint32_t from;
    float delta;
    std::uint32_t expected;
  };
  // Sizes are millionths of a point, and one step is a pixel at 4/3 px per point. So 12 pt is 16
  // px, and one step up gives 17 px, which is 12.75 pt. Results are whole pixels turned back into
  // points, clamped between 1 pt and the upper limit.
  const Case cases[] = {
      {12'000'000, 1.0F, 12'750'000},                                        // 16 px + 1
      {12'000'000, -1.0F, 11'250'000},      {1'000'000, -1.0F, 1'000'000},   // clamped at 1 pt
      {3'999'000'000, 1.0F, 3'999'000'000}, {11'000'000, 1.0F, 12'000'000},  // 14.67 px rounds to 15
      {1'125'000, 0.0F, 1'500'000},                                          // 1.5 px: halves round away from zero
  };
  for (const Case& c : cases) {
    // The failing row's starting size and delta are printed with the mismatch.
    EXPECT_EQ(stepped_font_size(config::FontSize{c.from}, c.delta).millionths, c.expected) << c.from << " " << c.delta;
  }
  FakeActionContext context(20, 5);
  execute(Action(UnitAction::IncreaseFontSize), context, context.searches);
  EXPECT_EQ(context.font, 12'750'000U);
  execute(Action(UnitAction::ResetFontSize), context, context.searches);
  EXPECT_EQ(context.font, 22'500'000U);  // configured 11.25 pt at scale 2
  // The reset size is the one the window started with (truncated to millionths, not rounded), so a
  // reload can tell it from a size the user chose.
  context.configured = config::FontSize{11'300'000};
  context.scale = 1.5;
  execute(Action(UnitAction::ResetFontSize), context, context.searches);
  // The result is checked against both the config helper and the literal value: 11.3 pt × 1.5 =
  // 16.95 pt.
  EXPECT_EQ(context.font, config::scaled_font_size(config::FontSize{11'300'000}, 1.5).millionths);
  EXPECT_EQ(context.font, 16'950'000U);
}

TEST(Execute, HalfPageScrollsByHalfTheScreenRoundedDown) {
  // With 25 screen lines, half a page is 12 lines. The 60 printed lines leave enough history to
  // scroll up that far.
  FakeActionContext context(10, 25);
  for (int i = 0; i < 60; ++i) {
    context.print(U"x\n");
  }
  execute(Action(UnitAction::ScrollHalfPageUp), context, context.searches);
  EXPECT_EQ(context.term->grid().display_offset(), 12U);
  execute(Action(UnitAction::ScrollLineUp), context, context.searches);
  // ScrollLineUp adds one line to the offset: 12 + 1 = 13.
  EXPECT_EQ(context.term->grid().display_offset(), 13U);
  // Typing returns to the bottom.
  paste(context, context.searches, "a", false);
  EXPECT_EQ(context.term->grid().display_offset(), 0U);
}

TEST(Execute, CommandAndNewInstanceLaunchDetached) {
  FakeActionContext context(20, 5);
  // A configured command is spawned with its own arguments; "a b" stays one argument.
  execute(Action(config::Program::with_args("notepad", {"a b"})), context, context.searches);
  execute(Action(UnitAction::SpawnNewInstance), context, context.searches);
  EXPECT_THAT(
      context.launcher_.calls,
      ElementsAre(FakeLauncher::Call{FakeLauncher::Kind::Spawn, "notepad", {"a b"}, {}},
                  FakeLauncher::Call{FakeLauncher::Kind::Spawn, "C:\\Programs\\vozizu.exe", {"-o", "x=1"}, {}}));
}

TEST(Execute, SearchAndViActionsOutsideTheirModesAreOnlyLogged) {
  FakeActionContext context(20, 5);
  // Debug logging is captured so the test can show that each action only logged and did nothing
  // else.
  log::ScopedCapture capture;
  execute(Action(SearchAction::SearchConfirm), context, context.searches);
  execute(Action(bindings::ViAction::ToggleNormalSelection), context, context.searches);
  const auto records = capture.sink().records_at(log::Level::Debug);
  ASSERT_EQ(records.size(), 2U);
  EXPECT_THAT(records[0].text, HasSubstr("Search mode inactive"));
  EXPECT_THAT(records[1].text, HasSubstr("Vi mode inactive"));
  EXPECT_FALSE(context.term->selection());
}

TEST(Execute, PasteGoesIntoTheOpenSearchOrTheWaitingInlineSearch) {
  FakeActionContext context(20, 5);
  context.print(U"one two");
  // SearchForward opens the search bar, so the paste below becomes the search text, not PTY input.
  execute(Action(UnitAction::SearchForward), context, context.searches);
  paste(context, context.searches, "two", true);
  EXPECT_EQ(context.search.history[0], "two");
  EXPECT_TRUE(context.pty.empty());
  execute(Action(SearchAction::SearchCancel), context, context.searches);
  // Outside vi mode the focused match is left selected.
  EXPECT_EQ(terminal::selection_to_string(*context.term), "two");

  execute(Action(UnitAction::ToggleViMode), context, context.searches);
  context.term->set_vi_mode_cursor(terminal::ViModeCursor{pt(0, 0)});
  execute(Action(bindings::ViAction::InlineSearchForward), context, context.searches);
  // In vi mode the waiting inline search takes the pasted 't' and moves to the 't' of "two" at
  // column 4; no pasted byte reaches the PTY.
  paste(context, context.searches, "tx", true);
  EXPECT_EQ(context.term->vi_mode_cursor().point, pt(0, 4));
  EXPECT_TRUE(context.ime_inhibited);
  EXPECT_TRUE(context.pty.empty());
}

TEST(Execute, WordSearchFindsTheWordLiterally) {
  FakeActionContext context(30, 5);
  context.print(U"a+b aab a+b");
  execute(Action(UnitAction::ToggleViMode), context, context.searches);
  context.term->set_vi_mode_cursor(terminal::ViModeCursor{pt(0, 0)});
  // Read as a regular expression, "a+b" would first match "aab" at column 4. Landing at column 8
  // shows the word is searched as plain text.
  execute(Action(bindings::ViAction::SemanticSearchForward), context, context.searches);
  EXPECT_EQ(context.term->vi_mode_cursor().point, pt(0, 8));
  execute(Action(bindings::ViAction::SemanticSearchForward), context, context.searches);
  EXPECT_EQ(context.term->vi_mode_cursor().point, pt(0, 0));  // wraps around
}

TEST(Execute, WordSearchFromAnEscapeCharacterTakesTheNextWord) {
  FakeActionContext context(30, 5);
  context.print(U"(foo) bar foo");
  execute(Action(UnitAction::ToggleViMode), context, context.searches);
  context.term->set_vi_mode_cursor(terminal::ViModeCursor{pt(0, 0)});
  execute(Action(bindings::ViAction::SemanticSearchForward), context, context.searches);
  // Starting on '(', the search takes the next word, "foo", and finds its next occurrence at
  // column 10.
  EXPECT_EQ(context.term->vi_mode_cursor().point, pt(0, 10));
  // A grid of nothing but escape characters and blanks has no word: nothing moves.
  FakeActionContext empty(10, 2);
  empty.print(U"(( ))");
  execute(Action(UnitAction::ToggleViMode), empty, empty.searches);
  empty.term->set_vi_mode_cursor(terminal::ViModeCursor{pt(0, 1)});
  // No word can be found, so the cursor stays at column 1 and no search is opened.
  execute(Action(bindings::ViAction::SemanticSearchForward), empty, empty.searches);
  EXPECT_EQ(empty.term->vi_mode_cursor().point, pt(0, 1));
  EXPECT_FALSE(empty.search.active());
}

TEST(Execute, ToggleViModeAndScrollToTheEnds) {
  FakeActionContext context(10, 5);
  for (int i = 0; i < 20; ++i) {
    context.print(U"  x\n");
  }
  context.print(U"last");
  execute(Action(UnitAction::ScrollPageUp), context, context.searches);
  // The 21 printed lines do not fit the 5-line screen, and a page up of 5 lines gives offset 5.
  ASSERT_EQ(context.term->grid().display_offset(), 5U);
  // The terminal cursor lies below the viewport: the vi cursor starts at its top-left cell.
  execute(Action(UnitAction::ToggleViMode), context, context.searches);
  EXPECT_TRUE(terminal::contains(context.term->mode(), terminal::TermMode::VI));
  EXPECT_TRUE(context.ime_inhibited);
  EXPECT_EQ(context.term->vi_mode_cursor().point, pt(-5, 0));

  execute(Action(UnitAction::ScrollToTop), context, context.searches);
  EXPECT_EQ(context.term->grid().display_offset(), context.term->grid().history_size());
  // On the topmost line, at its first occupied cell.
  EXPECT_EQ(context.term->vi_mode_cursor().point, Point(context.term->grid().topmost_line(), Column(2)));
  execute(Action(UnitAction::ScrollToBottom), context, context.searches);
  EXPECT_EQ(context.term->grid().display_offset(), 0U);
  // Back at the bottom, the cursor sits on the last screen line, "last", at column 0.
  EXPECT_EQ(context.term->vi_mode_cursor().point, pt(4, 0));

  execute(Action(UnitAction::ToggleViMode), context, context.searches);
  EXPECT_FALSE(terminal::contains(context.term->mode(), terminal::TermMode::VI));
  EXPECT_FALSE(context.ime_inhibited);
}

TEST(Execute, PageScrollsPutTheViCursorOnTheFirstOccupiedColumn) {
  struct Case {
    const char* name;
    UnitAction action;
    std::int32_t display_offset;
    Point start;
    Point expected;
  };
  // Lines -25 to 4 are "    indented" but for the blank line -5; line 5 is "last".
  const Case cases[] = {
      {"page up", UnitAction::ScrollPageUp, 0, pt(4, 9), pt(-2, 4)},
      {"half page up", UnitAction::ScrollHalfPageUp, 0, pt(4, 9), pt(1, 4)},
      {"page down", UnitAction::ScrollPageDown, 12, pt(-10, 0), pt(-4, 4)},
      {"half page down onto a blank line", UnitAction::ScrollHalfPageDown, 12, pt(-8, 7), pt(-5, 0)},
      {"page up at the topmost line", UnitAction::ScrollPageUp, 25, pt(-25, 9), pt(-25, 4)},
      {"page down past the bottom line", UnitAction::ScrollPageDown, 0, pt(2, 9), pt(5, 0)},
  };
  // With 6 screen lines, a page moves the cursor 6 lines and half a page 3 lines: 4 − 6 = −2, 4 −
  // 3 = 1, −10 + 6 = −4 and −8 + 3 = −5. Moves stop at the topmost line, −25, and at the bottom
  // line, 5. The column is the line's first occupied cell: 4, or 0 on the blank line and on
  // "last".
  for (const Case& c : cases) {
    FakeActionContext context(20, 6);
    for (int i = 0; i < 30; ++i) {
      context.print(i == 20 ? U"\n" : U"    indented\n");
    }
    context.print(U"last");
    execute(Action(UnitAction::ToggleViMode), context, context.searches);
    // The viewport is scrolled before the cursor is placed, so each case starts from its own
    // offset.
    context.term->scroll_viewport(terminal::ScrollRequest::delta(c.display_offset));
    context.term->set_vi_mode_cursor(terminal::ViModeCursor{c.start});
    // Cleared here so that only the action under test can set it.
    context.dirty = false;
    execute(Action(c.action), context, context.searches);
    EXPECT_EQ(context.term->vi_mode_cursor().point, c.expected) << c.name;
    EXPECT_TRUE(context.dirty) << c.name;
  }
}

TEST(Execute, WindowActionsAndClearHistory) {
  FakeActionContext context(10, 3);
  // Ten lines in a 3-line screen push lines into history, so ClearHistory has something to remove.
  for (int i = 0; i < 10; ++i) {
    context.print(U"x\n");
  }
  ASSERT_GT(context.term->grid().history_size(), 0U);
  execute(Action(UnitAction::ClearHistory), context, context.searches);
  EXPECT_EQ(context.term->grid().history_size(), 0U);
  execute(Action(UnitAction::Hide), context, context.searches);
  EXPECT_FALSE(context.visible);
  execute(Action(UnitAction::Quit), context, context.searches);
  EXPECT_TRUE(context.quit_requested);
  // Actions without an effect on this system change nothing.
  for (const UnitAction action : {UnitAction::CopySelection, UnitAction::SelectTab3, UnitAction::CreateNewTab,
                                  UnitAction::ToggleSimpleFullscreen, UnitAction::ReceiveChar, UnitAction::None}) {
    execute(Action(action), context, context.searches);
  }
  EXPECT_TRUE(context.pty.empty());
  EXPECT_EQ(context.system_clipboard->stores, 0);
}

TEST(Execute, HintSelectAndMoveViModeCursor) {
  FakeActionContext context(20, 3);
  context.print(U"see https://x.example now");
  config::Hint select_hint;
  select_hint.action = config::HintInternalAction::Select;
  // Turned on so that the select hint's selection also reaches the system clipboard.
  context.save_selection_to_clipboard = true;
  // The URL wraps after "https://x.exampl".
  trigger_hint_action(context, context.searches, select_hint, Match{pt(0, 4), pt(1, 0)}, "https://x.example",
                      HintTextSource::Screen);
  EXPECT_EQ(terminal::selection_to_string(*context.term), "https://x.example");
  EXPECT_EQ(context.system_clipboard->text, "https://x.example");

  config::Hint move_hint;
  move_hint.action = config::HintInternalAction::MoveViModeCursor;
  // "now" sits at columns 2 to 4 of the second line, after the wrapped 'e' and a space. The move
  // hint enters vi mode and puts the cursor on the match start.
  trigger_hint_action(context, context.searches, move_hint, Match{pt(1, 2), pt(1, 4)}, "now", HintTextSource::Screen);
  EXPECT_TRUE(terminal::contains(context.term->mode(), terminal::TermMode::VI));
  EXPECT_EQ(context.term->vi_mode_cursor().point, pt(1, 2));
}

TEST(Execute, HintTextGoesThroughTheCheckedLaunch) {
  FakeActionContext context(20, 5);
  const config::HintPtr hint = config::default_url_hint();
  const Match match{pt(0, 0), pt(0, 10)};
  // Of the four launching triggers only two calls are recorded. The URL is opened, while
  // "calc.exe", which has no scheme, and the hyperlink target that is a plain path reach no
  // launcher.
  trigger_hint_action(context, context.searches, *hint, match, "https://a.example/&calc", HintTextSource::Screen);
  trigger_hint_action(context, context.searches, *hint, match, "calc.exe", HintTextSource::Screen);
  // A hyperlink's target that is a plain path reaches no program; the same text on the screen does.
  config::Hint explorer_hint;
  explorer_hint.action = config::Program::just("explorer");
  trigger_hint_action(context, context.searches, explorer_hint, match, "C:\\x\\tool.exe",
                      HintTextSource::HyperlinkTarget);
  trigger_hint_action(context, context.searches, explorer_hint, match, "C:\\x\\tool.exe", HintTextSource::Screen);
  EXPECT_THAT(context.launcher_.calls,
              ElementsAre(FakeLauncher::Call{FakeLauncher::Kind::OpenUrl, "https://a.example/&calc", {}, {}},
                          FakeLauncher::Call{FakeLauncher::Kind::SpawnWithText, "explorer", {}, "C:\\x\\tool.exe"}));

  config::Hint copy_hint;
  copy_hint.action = config::HintInternalAction::Copy;
  // A copy hint stores the given text itself, not the cells of the match.
  trigger_hint_action(context, context.searches, copy_hint, Match{pt(0, 0), pt(0, 2)}, "abc", HintTextSource::Screen);
  EXPECT_EQ(context.system_clipboard->text, "abc");
}

}  // namespace
}  // namespace vozizu::actions
