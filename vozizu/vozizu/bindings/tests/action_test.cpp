// Action names as the `action` field reads them: which reader takes a name, case handling, the error
// texts, and the printed forms.

#include <string>

#include <gtest/gtest.h>

#include "config/core/tests/config_test_support.h"
#include "vozizu/bindings/action.h"

namespace vozizu::bindings {
namespace {

using config::testing::value_of;

// The expected-variant list that ends every unit-reader error; it is shared by the integer type
// error and the unknown-variant error, so both tests change together if the unit names change. It
// stops at `SelectTab9` and ends with `None`.
constexpr const char* kUnitList =
    "one of `Paste`, `Copy`, `CopySelection`, `PasteSelection`, `IncreaseFontSize`, `DecreaseFontSize`, "
    "`ResetFontSize`, `ScrollPageUp`, `ScrollPageDown`, `ScrollHalfPageUp`, `ScrollHalfPageDown`, `ScrollLineUp`, "
    "`ScrollLineDown`, `ScrollToTop`, `ScrollToBottom`, `ClearHistory`, `Hide`, `HideOtherApplications`, "
    "`Minimize`, `Quit`, `ClearLogNotice`, `SpawnNewInstance`, `SelectNextTab`, `SelectPreviousTab`, `SelectTab1`, "
    "`SelectTab2`, `SelectTab3`, `SelectTab4`, `SelectTab5`, `SelectTab6`, `SelectTab7`, `SelectTab8`, "
    "`SelectTab9`, `SelectLastTab`, `CreateNewWindow`, `CreateNewTab`, `ToggleFullscreen`, `ToggleMaximized`, "
    "`ToggleSimpleFullscreen`, `ClearSelection`, `ToggleViMode`, `ReceiveChar`, `SearchForward`, "
    "`SearchBackward`, `None`";

// Each case reads one value through read_action. A name matches case-insensitively and prints in
// its canonical spelling, so "scrolltobottom" and "SCROLLTOBOTTOM" both print "ScrollToBottom". An
// unknown string gives the generic "unknown keyboard action" message rather than any single
// reader's list.
TEST(ActionReader, NamesToActionsOrErrors) {
  struct Case {
    const char* toml;      // the `action` value
    const char* expected;  // the printed action, or the error text
    bool ok;
  };
  // For a non-string value the error reported is the unit reader's type error, so integer 5 is
  // answered with the unit list, not the vi, search or mouse list.
  const std::string unit_type_error = std::string("invalid type: integer `5`, expected ") + kUnitList;
  const Case cases[] = {
      {R"("ScrollToBottom")", "ScrollToBottom", true},
      {R"("scrolltobottom")", "ScrollToBottom", true},
      {R"("SCROLLTOBOTTOM")", "ScrollToBottom", true},
      {R"("None")", "None", true},
      {R"("nONe")", "None", true},
      {R"("SelectTab9")", "SelectTab9", true},
      // Reader order: vi actions, motions, search actions, mouse actions, unit actions.
      {R"("Open")", "Vi(Open)", true},
      {R"("searchnext")", "Vi(SearchNext)", true},
      {R"("SearchForward")", "SearchForward", true},
      {R"("SearchFocusNext")", "Search(SearchFocusNext)", true},
      {R"("SearchCancel")", "Search(SearchCancel)", true},
      {R"("up")", "ViMotion(Up)", true},
      {R"("SemanticLeftEnd")", "ViMotion(SemanticLeftEnd)", true},
      {R"("EXPANDSELECTION")", "Mouse(ExpandSelection)", true},
      // Whole names only: no trimming, no blanks between words.
      {R"("Scroll To Bottom")", "unknown keyboard action `Scroll To Bottom`", false},
      {R"(" Copy")", "unknown keyboard action ` Copy`", false},
      {R"("SelectTab0")", "unknown keyboard action `SelectTab0`", false},
      {R"("SelectTab10")", "unknown keyboard action `SelectTab10`", false},
      {R"("Foo")", "unknown keyboard action `Foo`", false},
      {"5", unit_type_error.c_str(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toml);
    Result<Action> action = read_action(value_of(c.toml));
    ASSERT_EQ(action.ok(), c.ok) << (action.ok() ? action->to_string() : action.error().message);
    EXPECT_EQ(c.ok ? action->to_string() : action.error().message, c.expected);
  }
}

// Called directly, each reader reports only its own variants. The vi reader rejects the unit name
// SearchForward and the unit reader rejects ExpandSelection, which is why read_action must try the
// readers in turn.
TEST(ActionReader, EachNameReaderReportsItsOwnList) {
  const std::string unit_error = std::string("unknown variant `SelectTab0`, expected ") + kUnitList;
  EXPECT_EQ(read_unit_action(value_of(R"("SelectTab0")")).error().message, unit_error);
  EXPECT_EQ(read_mouse_action(value_of(R"("Copy")")).error().message,
            "unknown variant `Copy`, expected one of `ExpandSelection`");
  EXPECT_EQ(read_search_action(value_of("true")).error().message,
            "invalid type: boolean `true`, expected one of `SearchFocusNext`, `SearchFocusPrevious`, `SearchConfirm`, "
            "`SearchCancel`, `SearchClear`, `SearchDeleteWord`, `SearchHistoryPrevious`, `SearchHistoryNext`");
  EXPECT_FALSE(read_vi_action(value_of(R"("SearchForward")")).ok());
  EXPECT_FALSE(read_unit_action(value_of(R"("ExpandSelection")")).ok());
}

TEST(ActionPrinting, FullAndShortForms) {
  struct Case {
    Action action;
    const char* full;
    const char* short_form;
  };
  const Case cases[] = {
      {UnitAction::Copy, "Copy", "Copy"},
      {ViAction::SearchNext, "Vi(SearchNext)", "SearchNext"},
      {ViMotion::Up, "ViMotion(Up)", "Up"},
      {MouseAction::ExpandSelection, "Mouse(ExpandSelection)", "ExpandSelection"},
      {SearchAction::SearchClear, "Search(SearchClear)", "Search(SearchClear)"},
      {Esc{"\x1b[A\"\\"}, R"(Esc("\u{1b}[A\"\\"))", R"(Esc("\u{1b}[A\"\\"))"},
      {config::Program::just("ls"), R"(Command(Just("ls")))", R"(Command(Just("ls")))"},
      {config::Program::with_args("git", {"log", "-1"}), R"(Command(WithArgs { program: "git", args: ["log", "-1"] }))",
       R"(Command(WithArgs { program: "git", args: ["log", "-1"] }))"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.action.to_string(), c.full);
    EXPECT_EQ(c.action.to_short_string(), c.short_form);
  }
}

}  // namespace
}  // namespace vozizu::bindings
