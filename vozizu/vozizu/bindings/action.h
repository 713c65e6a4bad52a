#pragma once
// What a key or mouse binding does when it fires, and how an action is named in the configuration.
//
// An `Action` is one of: text written to the terminal's peer (`Esc`), a program to start (`Command`),
// a hint to run (`Hint`), a vi motion, a vi-mode action, a search-bar action, a mouse action, or one
// of the plain actions of `UnitAction`. The five name sets (unit, vi, search, mouse, motion) share no
// name, so a configured name belongs to at most one of them.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "vozizu/base/result.h"
#include "vozizu/config/core/program.h"
#include "vozizu/config/core/value.h"
#include "vozizu/terminal/vi_mode/vi_motion.h"

namespace vozizu::config {
struct Hint;
}  // namespace vozizu::config

namespace vozizu::bindings {

using terminal::ViMotion;

enum class UnitAction : std::uint8_t {
  Paste,
  Copy,
  CopySelection,
  PasteSelection,
  IncreaseFontSize,
  DecreaseFontSize,
  ResetFontSize,
  ScrollPageUp,
  ScrollPageDown,
  ScrollHalfPageUp,
  ScrollHalfPageDown,
  ScrollLineUp,
  ScrollLineDown,
  ScrollToTop,
  ScrollToBottom,
  ClearHistory,
  Hide,
  HideOtherApplications,
  Minimize,
  Quit,
  ClearLogNotice,
  SpawnNewInstance,
  SelectNextTab,
  SelectPreviousTab,
  SelectTab1,
  SelectTab2,
  SelectTab3,
  SelectTab4,
  SelectTab5,
  SelectTab6,
  SelectTab7,
  SelectTab8,
  SelectTab9,
  SelectLastTab,
  CreateNewWindow,
  CreateNewTab,
  ToggleFullscreen,
  ToggleMaximized,
  ToggleSimpleFullscreen,
  // `None` does nothing, but a binding with it still matches (and so swallows the key's text and
  // overrides the defaults on the same trigger). `ReceiveChar` lets the key's text through.
  ClearSelection,
  ToggleViMode,
  ReceiveChar,
  SearchForward,
  SearchBackward,
  None,
};

enum class ViAction : std::uint8_t {
  ToggleNormalSelection,
  ToggleLineSelection,
  ToggleBlockSelection,
  ToggleSemanticSelection,
  SearchNext,
  SearchPrevious,
  SearchStart,
  SearchEnd,
  Open,
  CenterAroundViCursor,
  InlineSearchForward,
  InlineSearchBackward,
  InlineSearchForwardShort,
  InlineSearchBackwardShort,
  InlineSearchNext,
  InlineSearchPrevious,
  SemanticSearchForward,
  SemanticSearchBackward,
};

enum class SearchAction : std::uint8_t {
  SearchFocusNext,
  SearchFocusPrevious,
  SearchConfirm,
  SearchCancel,
  SearchClear,
  SearchDeleteWord,
  SearchHistoryPrevious,
  SearchHistoryNext,
};

// Actions that only a mouse binding may carry.
enum class MouseAction : std::uint8_t { ExpandSelection };

std::string_view unit_action_name(UnitAction action);
std::string_view vi_action_name(ViAction action);
std::string_view search_action_name(SearchAction action);
std::string_view mouse_action_name(MouseAction action);

// Text the binding writes to the terminal's peer.
struct Esc {
  std::string text;
  bool operator==(const Esc&) const = default;
};

// The hint a hint binding starts. Binding entries never produce it; the key binding of a hint does
// (config/sections/hints.h), and that binding is cached inside the very hint it refers to, so the
// reference does not own the hint: a configuration that is dropped frees its hints. It is empty when
// the hint is gone. Two references are equal when they name the same hint object.
struct HintRef {
  std::weak_ptr<const config::Hint> hint;
  bool operator==(const HintRef& other) const {
    return !hint.owner_before(other.hint) && !other.hint.owner_before(hint);
  }
};

class Action {
 public:
  using Variant =
      std::variant<Esc, config::Program, HintRef, ViMotion, ViAction, SearchAction, MouseAction, UnitAction>;

  Action(UnitAction action) : value_(action) {}                    // NOLINT: implicit by design, like the others
  Action(ViAction action) : value_(action) {}                      // NOLINT
  Action(SearchAction action) : value_(action) {}                  // NOLINT
  Action(MouseAction action) : value_(action) {}                   // NOLINT
  Action(ViMotion motion) : value_(motion) {}                      // NOLINT
  Action(Esc esc) : value_(std::move(esc)) {}                      // NOLINT
  Action(config::Program program) : value_(std::move(program)) {}  // NOLINT
  Action(HintRef hint) : value_(std::move(hint)) {}                // NOLINT

  const Variant& value() const { return value_; }
  template <typename T>
  const T* get_if() const {
    return std::get_if<T>(&value_);
  }

  // The log form: "Copy", "Esc(\"\\u{1b}OH\")", "Vi(SearchNext)", "Command(Just(\"ls\"))".
  std::string to_string() const;
  // As `to_string`, but a vi motion, vi action or mouse action prints only its inner name.
  std::string to_short_string() const;

  bool operator==(const Action&) const = default;

 private:
  Variant value_;
};

// Name readers. Each lower-cases the whole text (no trimming) and matches it against its names; a miss
// fails with "unknown variant `{as written}`, expected one of `...`", a value that is not a string with
// "invalid type: ..., expected one of `...`".
Result<UnitAction> read_unit_action(const config::Value& value);
Result<ViAction> read_vi_action(const config::Value& value);
Result<SearchAction> read_search_action(const config::Value& value);
Result<MouseAction> read_mouse_action(const config::Value& value);
// A vi motion from a text lower-cased as the lower-cased text reader does (date-times included).
Result<ViMotion> read_vi_motion(const config::Value& value);

// The `action` field of a binding entry: vi action, then vi motion, then search action, then mouse
// action, then unit action; the first reader that knows the name decides. A string no reader knows
// fails with "unknown keyboard action `{}`"; any other value with the unit action reader's error.
Result<Action> read_action(const config::Value& value);

}  // namespace vozizu::bindings
