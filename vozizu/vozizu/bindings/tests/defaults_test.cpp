// The shipped key and mouse bindings, entry by entry and in order: trigger and location, modifiers,
// required and excluded modes, and action with its exact bytes.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bindings/tests/bindings_test_support.h"
#include "vozizu/bindings/defaults.h"

namespace vozizu::bindings {
namespace {

using testing::describe;
using testing::Described;

const std::vector<Described>& expected_key_bindings() {
  static const std::vector<Described> kExpected = {
      {"Copy@Any", "0x0", "0x0", "0x0", "Copy"},
      {"Copy@Any", "0x0", "VI", "0x0", "ClearSelection"},
      {"Paste@Any", "0x0", "0x0", "VI", "Paste"},
      {"Paste@Any", "0x0", "VI | SEARCH", "0x0", "Paste"},
      {"'l'@Any", "CONTROL", "0x0", "0x0", "ClearLogNotice"},
      {"'l'@Any", "CONTROL", "0x0", "0x0", "ReceiveChar"},
      {"Home@Any", "SHIFT", "0x0", "ALT_SCREEN", "ScrollToTop"},
      {"End@Any", "SHIFT", "0x0", "ALT_SCREEN", "ScrollToBottom"},
      {"PageUp@Any", "SHIFT", "0x0", "ALT_SCREEN", "ScrollPageUp"},
      {"PageDown@Any", "SHIFT", "0x0", "ALT_SCREEN", "ScrollPageDown"},
      {"Home@Any", "0x0", "APP_CURSOR", "VI | SEARCH", "Esc(\"\\u{1b}OH\")"},
      {"End@Any", "0x0", "APP_CURSOR", "VI | SEARCH", "Esc(\"\\u{1b}OF\")"},
      {"ArrowUp@Any", "0x0", "APP_CURSOR", "VI | SEARCH", "Esc(\"\\u{1b}OA\")"},
      {"ArrowDown@Any", "0x0", "APP_CURSOR", "VI | SEARCH", "Esc(\"\\u{1b}OB\")"},
      {"ArrowRight@Any", "0x0", "APP_CURSOR", "VI | SEARCH", "Esc(\"\\u{1b}OC\")"},
      {"ArrowLeft@Any", "0x0", "APP_CURSOR", "VI | SEARCH", "Esc(\"\\u{1b}OD\")"},
      {"F1@Any", "0x0", "0x0", "VI | SEARCH | DISAMBIGUATE_ESC_CODES | REPORT_ALL_KEYS_AS_ESC", "Esc(\"\\u{1b}OP\")"},
      {"F2@Any", "0x0", "0x0", "VI | SEARCH | DISAMBIGUATE_ESC_CODES | REPORT_ALL_KEYS_AS_ESC", "Esc(\"\\u{1b}OQ\")"},
      {"F3@Any", "0x0", "0x0", "VI | SEARCH | DISAMBIGUATE_ESC_CODES | REPORT_ALL_KEYS_AS_ESC", "Esc(\"\\u{1b}OR\")"},
      {"F4@Any", "0x0", "0x0", "VI | SEARCH | DISAMBIGUATE_ESC_CODES | REPORT_ALL_KEYS_AS_ESC", "Esc(\"\\u{1b}OS\")"},
      {"Tab@Any", "SHIFT", "0x0", "VI | SEARCH | DISAMBIGUATE_ESC_CODES | REPORT_ALL_KEYS_AS_ESC",
       "Esc(\"\\u{1b}[Z\")"},
      {"Tab@Any", "SHIFT | ALT", "0x0", "VI | SEARCH | DISAMBIGUATE_ESC_CODES | REPORT_ALL_KEYS_AS_ESC",
       "Esc(\"\\u{1b}\\u{1b}[Z\")"},
      {"Backspace@Any", "0x0", "0x0", "VI | SEARCH | REPORT_ALL_KEYS_AS_ESC", "Esc(\"\\u{7f}\")"},
      {"Backspace@Any", "ALT", "0x0", "VI | SEARCH | DISAMBIGUATE_ESC_CODES | REPORT_ALL_KEYS_AS_ESC",
       "Esc(\"\\u{1b}\\u{7f}\")"},
      {"Backspace@Any", "SHIFT", "0x0", "VI | SEARCH | DISAMBIGUATE_ESC_CODES | REPORT_ALL_KEYS_AS_ESC",
       "Esc(\"\\u{7f}\")"},
      {"Enter@Numpad", "0x0", "0x0", "VI | SEARCH | DISAMBIGUATE_ESC_CODES | REPORT_ALL_KEYS_AS_ESC", "Esc(\"\\n\")"},
      {"Space@Any", "SHIFT | CONTROL", "0x0", "SEARCH", "ToggleViMode"},
      {"Space@Any", "SHIFT | CONTROL", "VI", "SEARCH", "ScrollToBottom"},
      {"Escape@Any", "0x0", "VI", "SEARCH", "ClearSelection"},
      {"'i'@Any", "0x0", "VI", "SEARCH", "ToggleViMode"},
      {"'i'@Any", "0x0", "VI", "SEARCH", "ScrollToBottom"},
      {"'c'@Any", "CONTROL", "VI", "SEARCH", "ToggleViMode"},
      {"'y'@Any", "CONTROL", "VI", "SEARCH", "ScrollLineUp"},
      {"'e'@Any", "CONTROL", "VI", "SEARCH", "ScrollLineDown"},
      {"'g'@Any", "0x0", "VI", "SEARCH", "ScrollToTop"},
      {"'g'@Any", "SHIFT", "VI", "SEARCH", "ScrollToBottom"},
      {"'b'@Any", "CONTROL", "VI", "SEARCH", "ScrollPageUp"},
      {"'f'@Any", "CONTROL", "VI", "SEARCH", "ScrollPageDown"},
      {"'u'@Any", "CONTROL", "VI", "SEARCH", "ScrollHalfPageUp"},
      {"'d'@Any", "CONTROL", "VI", "SEARCH", "ScrollHalfPageDown"},
      {"'y'@Any", "0x0", "VI", "SEARCH", "Copy"},
      {"'y'@Any", "0x0", "VI", "SEARCH", "ClearSelection"},
      {"'/'@Any", "0x0", "VI", "SEARCH", "SearchForward"},
      {"'?'@Any", "SHIFT", "VI", "SEARCH", "SearchBackward"},
      {"'y'@Any", "SHIFT", "VI", "SEARCH", "Vi(ToggleNormalSelection)"},
      {"'y'@Any", "SHIFT", "VI", "SEARCH", "ViMotion(Last)"},
      {"'y'@Any", "SHIFT", "VI", "SEARCH", "Copy"},
      {"'y'@Any", "SHIFT", "VI", "SEARCH", "ClearSelection"},
      {"'v'@Any", "0x0", "VI", "SEARCH", "Vi(ToggleNormalSelection)"},
      {"'v'@Any", "SHIFT", "VI", "SEARCH", "Vi(ToggleLineSelection)"},
      {"'v'@Any", "CONTROL", "VI", "SEARCH", "Vi(ToggleBlockSelection)"},
      {"'v'@Any", "ALT", "VI", "SEARCH", "Vi(ToggleSemanticSelection)"},
      {"'n'@Any", "0x0", "VI", "SEARCH", "Vi(SearchNext)"},
      {"'n'@Any", "SHIFT", "VI", "SEARCH", "Vi(SearchPrevious)"},
      {"Enter@Any", "0x0", "VI", "SEARCH", "Vi(Open)"},
      {"'z'@Any", "0x0", "VI", "SEARCH", "Vi(CenterAroundViCursor)"},
      {"'f'@Any", "0x0", "VI", "SEARCH", "Vi(InlineSearchForward)"},
      {"'f'@Any", "SHIFT", "VI", "SEARCH", "Vi(InlineSearchBackward)"},
      {"'t'@Any", "0x0", "VI", "SEARCH", "Vi(InlineSearchForwardShort)"},
      {"'t'@Any", "SHIFT", "VI", "SEARCH", "Vi(InlineSearchBackwardShort)"},
      {"';'@Any", "0x0", "VI", "SEARCH", "Vi(InlineSearchNext)"},
      {"','@Any", "0x0", "VI", "SEARCH", "Vi(InlineSearchPrevious)"},
      {"'*'@Any", "SHIFT", "VI", "SEARCH", "Vi(SemanticSearchForward)"},
      {"'#'@Any", "SHIFT", "VI", "SEARCH", "Vi(SemanticSearchBackward)"},
      {"'k'@Any", "0x0", "VI", "SEARCH", "ViMotion(Up)"},
      {"'j'@Any", "0x0", "VI", "SEARCH", "ViMotion(Down)"},
      {"'h'@Any", "0x0", "VI", "SEARCH", "ViMotion(Left)"},
      {"'l'@Any", "0x0", "VI", "SEARCH", "ViMotion(Right)"},
      {"ArrowUp@Any", "0x0", "VI", "SEARCH", "ViMotion(Up)"},
      {"ArrowDown@Any", "0x0", "VI", "SEARCH", "ViMotion(Down)"},
      {"ArrowLeft@Any", "0x0", "VI", "SEARCH", "ViMotion(Left)"},
      {"ArrowRight@Any", "0x0", "VI", "SEARCH", "ViMotion(Right)"},
      {"'0'@Any", "0x0", "VI", "SEARCH", "ViMotion(First)"},
      {"'$'@Any", "SHIFT", "VI", "SEARCH", "ViMotion(Last)"},
      {"Home@Any", "0x0", "VI", "SEARCH", "ViMotion(First)"},
      {"End@Any", "0x0", "VI", "SEARCH", "ViMotion(Last)"},
      {"'^'@Any", "SHIFT", "VI", "SEARCH", "ViMotion(FirstOccupied)"},
      {"'h'@Any", "SHIFT", "VI", "SEARCH", "ViMotion(High)"},
      {"'m'@Any", "SHIFT", "VI", "SEARCH", "ViMotion(Middle)"},
      {"'l'@Any", "SHIFT", "VI", "SEARCH", "ViMotion(Low)"},
      {"'b'@Any", "0x0", "VI", "SEARCH", "ViMotion(SemanticLeft)"},
      {"'w'@Any", "0x0", "VI", "SEARCH", "ViMotion(SemanticRight)"},
      {"'e'@Any", "0x0", "VI", "SEARCH", "ViMotion(SemanticRightEnd)"},
      {"'b'@Any", "SHIFT", "VI", "SEARCH", "ViMotion(WordLeft)"},
      {"'w'@Any", "SHIFT", "VI", "SEARCH", "ViMotion(WordRight)"},
      {"'e'@Any", "SHIFT", "VI", "SEARCH", "ViMotion(WordRightEnd)"},
      {"'%'@Any", "SHIFT", "VI", "SEARCH", "ViMotion(Bracket)"},
      {"'{'@Any", "SHIFT", "VI", "SEARCH", "ViMotion(ParagraphUp)"},
      {"'}'@Any", "SHIFT", "VI", "SEARCH", "ViMotion(ParagraphDown)"},
      {"Enter@Any", "0x0", "VI | SEARCH", "0x0", "Search(SearchConfirm)"},
      {"Escape@Any", "0x0", "SEARCH", "0x0", "Search(SearchCancel)"},
      {"'c'@Any", "CONTROL", "SEARCH", "0x0", "Search(SearchCancel)"},
      {"'u'@Any", "CONTROL", "SEARCH", "0x0", "Search(SearchClear)"},
      {"'w'@Any", "CONTROL", "SEARCH", "0x0", "Search(SearchDeleteWord)"},
      {"'p'@Any", "CONTROL", "SEARCH", "0x0", "Search(SearchHistoryPrevious)"},
      {"'n'@Any", "CONTROL", "SEARCH", "0x0", "Search(SearchHistoryNext)"},
      {"ArrowUp@Any", "0x0", "SEARCH", "0x0", "Search(SearchHistoryPrevious)"},
      {"ArrowDown@Any", "0x0", "SEARCH", "0x0", "Search(SearchHistoryNext)"},
      {"Enter@Any", "0x0", "SEARCH", "VI", "Search(SearchFocusNext)"},
      {"Enter@Any", "SHIFT", "SEARCH", "VI", "Search(SearchFocusPrevious)"},
      {"Enter@Any", "ALT", "0x0", "0x0", "ToggleFullscreen"},
      {"'v'@Any", "SHIFT | CONTROL", "0x0", "VI", "Paste"},
      {"'v'@Any", "SHIFT | CONTROL", "VI | SEARCH", "0x0", "Paste"},
      {"'f'@Any", "SHIFT | CONTROL", "0x0", "SEARCH", "SearchForward"},
      {"'b'@Any", "SHIFT | CONTROL", "0x0", "SEARCH", "SearchBackward"},
      {"Insert@Any", "SHIFT", "0x0", "VI", "PasteSelection"},
      {"'c'@Any", "SHIFT | CONTROL", "0x0", "0x0", "Copy"},
      {"'c'@Any", "SHIFT | CONTROL", "VI", "SEARCH", "ClearSelection"},
      {"'0'@Any", "CONTROL", "0x0", "0x0", "ResetFontSize"},
      {"'='@Any", "CONTROL", "0x0", "0x0", "IncreaseFontSize"},
      {"'+'@Any", "CONTROL", "0x0", "0x0", "IncreaseFontSize"},
      {"'-'@Any", "CONTROL", "0x0", "0x0", "DecreaseFontSize"},
      {"'+'@Numpad", "CONTROL", "0x0", "0x0", "IncreaseFontSize"},
      {"'-'@Numpad", "CONTROL", "0x0", "0x0", "DecreaseFontSize"},
  };
  return kExpected;
}

template <typename BindingT>
void expect_entries(const std::vector<BindingT>& actual, const std::vector<Described>& expected, std::size_t first) {
  ASSERT_LE(first + actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_EQ(describe(actual[i]), expected[first + i]) << "entry " << (first + i + 1);
  }
}

TEST(DefaultBindings, KeyListEntryByEntry) {
  const std::vector<KeyBinding> bindings = default_key_bindings();
  ASSERT_EQ(bindings.size(), 114u);
  expect_entries(bindings, expected_key_bindings(), 0);
}

TEST(DefaultBindings, ShortcutAndClipboardFontListsAreTheKeyListsTail) {
  const std::vector<KeyBinding> all = default_key_bindings();
  const std::vector<KeyBinding> shortcut = default_shortcut_bindings();
  const std::vector<KeyBinding> clipboard_font = default_clipboard_font_bindings();
  ASSERT_EQ(shortcut.size(), 14u);
  ASSERT_EQ(clipboard_font.size(), 13u);
  EXPECT_EQ(std::vector<KeyBinding>(all.begin() + 100, all.end()), shortcut);
  EXPECT_EQ(std::vector<KeyBinding>(all.begin() + 101, all.end()), clipboard_font);
}

TEST(DefaultBindings, EscEntriesHoldExactlyTheirBytes) {
  struct Case {
    std::size_t entry;  // 1-based
    std::string bytes;
  };
  const Case cases[] = {
      {11, "\x1bOH"},     {16, std::string("\x1b") + "OD"},
      {17, "\x1bOP"},     {21, "\x1b[Z"},
      {22, "\x1b\x1b[Z"}, {23, "\x7f"},
      {24, "\x1b\x7f"},   {25, "\x7f"},
      {26, "\n"},
  };
  const std::vector<KeyBinding> bindings = default_key_bindings();
  for (const Case& c : cases) {
    const Esc* esc = bindings.at(c.entry - 1).action.get_if<Esc>();
    ASSERT_NE(esc, nullptr) << "entry " << c.entry;
    EXPECT_EQ(esc->text, c.bytes) << "entry " << c.entry;
  }
}

TEST(DefaultBindings, MouseListEntryByEntry) {
  const std::vector<Described> expected = {
      {"Right", "0x0", "0x0", "0x0", "Mouse(ExpandSelection)"},
      {"Right", "CONTROL", "0x0", "0x0", "Mouse(ExpandSelection)"},
      {"Middle", "0x0", "0x0", "VI", "PasteSelection"},
  };
  const std::vector<MouseBinding> bindings = default_mouse_bindings();
  ASSERT_EQ(bindings.size(), 3u);
  expect_entries(bindings, expected, 0);
}

}  // namespace
}  // namespace vozizu::bindings
