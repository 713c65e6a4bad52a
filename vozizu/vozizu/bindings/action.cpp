/*
 * Maps each binding action enum to its configuration name and back, and renders an Action as text
 * for logs. Each name array is indexed by the enum's underlying value. The name functions look
 * names up with `at`, and the readers hand the same arrays to the config enum readers, which match
 * a value's text against them. `read_action` tries the five readers in a fixed order and keeps the
 * first success. `Action::to_string` visits the variant with one printer per alternative.
 */
#include "vozizu/bindings/action.h"
#include "vozizu/base/quoted.h"

#include <fmt/format.h>
#include <array>

#include "vozizu/config/core/errors.h"
#include "vozizu/config/core/readers.h"

namespace vozizu::bindings {
namespace {

// Position i holds the name of the UnitAction whose value is i, and both `unit_action_name` and
// `read_unit_action` rely on that, so a new enumerator needs its name at the same index. An
// enumerator past the end of this array would make `at` throw.
constexpr std::array<std::string_view, 45> kUnitActionNames = {
    "Paste",
    "Copy",
    "CopySelection",
    "PasteSelection",
    "IncreaseFontSize",
    "DecreaseFontSize",
    "ResetFontSize",
    "ScrollPageUp",
    "ScrollPageDown",
    "ScrollHalfPageUp",
    "ScrollHalfPageDown",
    "ScrollLineUp",
    "ScrollLineDown",
    "ScrollToTop",
    "ScrollToBottom",
    "ClearHistory",
    "Hide",
    "HideOtherApplications",
    "Minimize",
    "Quit",
    "ClearLogNotice",
    "SpawnNewInstance",
    "SelectNextTab",
    "SelectPreviousTab",
    "SelectTab1",
    "SelectTab2",
    "SelectTab3",
    "SelectTab4",
    "SelectTab5",
    "SelectTab6",
    "SelectTab7",
    "SelectTab8",
    "SelectTab9",
    "SelectLastTab",
    "CreateNewWindow",
    "CreateNewTab",
    "ToggleFullscreen",
    "ToggleMaximized",
    "ToggleSimpleFullscreen",
    "ClearSelection",
    "ToggleViMode",
    "ReceiveChar",
    "SearchForward",
    "SearchBackward",
    "None",
};

// Indexed by ViAction value, in enumerator order, under the same rule as the unit names.
constexpr std::array<std::string_view, 18> kViActionNames = {
    "ToggleNormalSelection",
    "ToggleLineSelection",
    "ToggleBlockSelection",
    "ToggleSemanticSelection",
    "SearchNext",
    "SearchPrevious",
    "SearchStart",
    "SearchEnd",
    "Open",
    "CenterAroundViCursor",
    "InlineSearchForward",
    "InlineSearchBackward",
    "InlineSearchForwardShort",
    "InlineSearchBackwardShort",
    "InlineSearchNext",
    "InlineSearchPrevious",
    "SemanticSearchForward",
    "SemanticSearchBackward",
};

// Indexed by SearchAction value; none of these equals a unit name such as `SearchForward` or a vi
// name such as `SearchNext`.
constexpr std::array<std::string_view, 8> kSearchActionNames = {
    "SearchFocusNext", "SearchFocusPrevious", "SearchConfirm",         "SearchCancel",
    "SearchClear",     "SearchDeleteWord",    "SearchHistoryPrevious", "SearchHistoryNext",
};

// Indexed by MouseAction value; with one enumerator, index 0 is the only valid entry.
constexpr std::array<std::string_view, 1> kMouseActionNames = {"ExpandSelection"};

// The motion names as the motion reader compares them (already lower-cased).
constexpr std::array<std::string_view, terminal::kViMotionCount> kLowercaseMotionNames = {
    "up",
    "down",
    "left",
    "right",
    "first",
    "last",
    "firstoccupied",
    "high",
    "middle",
    "low",
    "semanticleft",
    "semanticright",
    "semanticleftend",
    "semanticrightend",
    "wordleft",
    "wordright",
    "wordleftend",
    "wordrightend",
    "bracket",
    "paragraphup",
    "paragraphdown",
};

// Renders a Program for the `Command(...)` log form: a bare program prints as `Just(<quoted
// program>)`, one with arguments as `WithArgs { program: ..., args: [...] }`, the doubled braces
// being fmt's escape for literal braces.
std::string program_to_string(const config::Program& program) {
  if (program.is_just()) {
    return fmt::format("Just({})", vozizu::quoted(program.program()));
  }
  std::string args;
  for (const std::string& arg : program.args()) {
    // Adds the separator only once `args` already holds text, so a lone argument gets none and two
    // arguments get exactly one between them.
    args += args.empty() ? "" : ", ";
    args += vozizu::quoted(arg);
  }
  return fmt::format("WithArgs {{ program: {}, args: [{}] }}", vozizu::quoted(program.program()), args);
}

}  // namespace

// Each lookup casts the enum to its index; `at` throws std::out_of_range for a value beyond the
// table instead of reading past it.
std::string_view unit_action_name(UnitAction action) { return kUnitActionNames.at(static_cast<std::size_t>(action)); }
std::string_view vi_action_name(ViAction action) { return kViActionNames.at(static_cast<std::size_t>(action)); }
std::string_view search_action_name(SearchAction action) {
  return kSearchActionNames.at(static_cast<std::size_t>(action));
}
std::string_view mouse_action_name(MouseAction action) {
  return kMouseActionNames.at(static_cast<std::size_t>(action));
}

// Printer has one overload per Variant alternative, so adding an alternative without an overload
// stops std::visit from compiling; Esc and Command wrap their content, unit actions print their
// bare name.
std::string Action::to_string() const {
  struct Printer {
    std::string operator()(const Esc& esc) const { return fmt::format("Esc({})", vozizu::quoted(esc.text)); }
    std::string operator()(const config::Program& program) const {
      return fmt::format("Command({})", program_to_string(program));
    }
    // A HintRef prints no hint details, only whether the weak pointer still reaches a live hint.
    std::string operator()(const HintRef& hint) const { return hint.hint.expired() ? "Hint(<released>)" : "Hint(..)"; }
    std::string operator()(ViMotion motion) const {
      return fmt::format("ViMotion({})", terminal::vi_motion_name(motion));
    }
    std::string operator()(ViAction action) const { return fmt::format("Vi({})", vi_action_name(action)); }
    std::string operator()(SearchAction action) const { return fmt::format("Search({})", search_action_name(action)); }
    std::string operator()(MouseAction action) const { return fmt::format("Mouse({})", mouse_action_name(action)); }
    std::string operator()(UnitAction action) const { return std::string(unit_action_name(action)); }
  };
  return std::visit(Printer{}, value_);
}

// Strips the wrapper for three kinds only: ViAction SearchNext gives `SearchNext` instead of
// `Vi(SearchNext)`, while search actions, unit actions, Esc, commands and hints fall through to
// the full form.
std::string Action::to_short_string() const {
  if (const ViMotion* motion = get_if<ViMotion>()) {
    return std::string(terminal::vi_motion_name(*motion));
  }
  if (const ViAction* vi = get_if<ViAction>()) {
    return std::string(vi_action_name(*vi));
  }
  if (const MouseAction* mouse = get_if<MouseAction>()) {
    return std::string(mouse_action_name(*mouse));
  }
  return to_string();
}

Result<UnitAction> read_unit_action(const config::Value& value) {
  return config::enum_reader<UnitAction>(kUnitActionNames)(value);
}
Result<ViAction> read_vi_action(const config::Value& value) {
  return config::enum_reader<ViAction>(kViActionNames)(value);
}
Result<SearchAction> read_search_action(const config::Value& value) {
  return config::enum_reader<SearchAction>(kSearchActionNames)(value);
}
Result<MouseAction> read_mouse_action(const config::Value& value) {
  return config::enum_reader<MouseAction>(kMouseActionNames)(value);
}
// Unlike the other readers this matches against the lower-cased motion table, so `FirstOccupied`
// and `firstoccupied` both yield ViMotion::FirstOccupied.
Result<ViMotion> read_vi_motion(const config::Value& value) {
  return config::lowercased_enum_reader<ViMotion>(kLowercaseMotionNames)(value);
}

// The errors of the readers that fail are dropped; only the unit reader's error can be returned,
// and only for a value that is not a string.
Result<Action> read_action(const config::Value& value) {
  if (Result<ViAction> vi = read_vi_action(value)) {
    return Action(*vi);
  }
  if (Result<ViMotion> motion = read_vi_motion(value)) {
    return Action(*motion);
  }
  if (Result<SearchAction> search = read_search_action(value)) {
    return Action(*search);
  }
  if (Result<MouseAction> mouse = read_mouse_action(value)) {
    return Action(*mouse);
  }
  Result<UnitAction> unit = read_unit_action(value);
  if (unit) {
    return Action(*unit);
  }
  // A string that no list knows gets one message naming the text as written, instead of the unit
  // reader's list of expected names.
  if (const std::string* text = value.as_string()) {
    return make_error(fmt::format("unknown keyboard action `{}`", *text));
  }
  return unit.error();
}

}  // namespace vozizu::bindings
