/*
 * Holds the built-in key and mouse bindings as compact rows and expands them into KeyBinding and
 * MouseBinding values on each call. Each row gives a key or mouse trigger, a modifier mask,
 * required and excluded mode flags, and an ActionSpec; `make_key` and `make_action` turn these
 * into the binding's Key and Action. The key rows are split into three static tables, so that
 * `default_clipboard_font_bindings`, `default_shortcut_bindings` and `default_key_bindings` each
 * return a suffix of one ordered list, entries 1 to 114. Output keeps row order, and some rows
 * share key, modifiers and modes, so the list holds more than one binding for such a key.
 */
#include "vozizu/bindings/defaults.h"

#include <span>
#include <string_view>
#include <type_traits>
#include <variant>

namespace vozizu::bindings {
namespace {

using M = BindingMode;
using enum BindingLocation;

// kNone is the empty modifier mask; the others take their bits from `modifiers`, and rows combine
// them with `|`, as in kShift | kControl.
constexpr std::uint32_t kNone = 0;
constexpr std::uint32_t kShift = modifiers::kShift;
constexpr std::uint32_t kControl = modifiers::kControl;
constexpr std::uint32_t kAlt = modifiers::kAlt;

// A key as written in a row: a NamedKey, or a character key's text held as a view of a string
// literal, together with the location the key must be pressed at.
struct KeySpec {
  std::variant<NamedKey, std::string_view> key;
  BindingLocation location;
};
// Short constructors that keep each row on one line; `chr` keeps only a view of the text, and
// `make_key` copies it later.
KeySpec named(NamedKey key, BindingLocation location) { return {key, location}; }
KeySpec chr(std::string_view text, BindingLocation location) { return {text, location}; }

// The bytes an `Esc` entry writes.
struct EscBytes {
  // A view onto a literal; `make_action` copies it into the Esc's own string.
  std::string_view bytes;
};

using ActionSpec = std::variant<UnitAction, ViAction, ViMotion, SearchAction, MouseAction, EscBytes>;

// One key binding in compact form; mode and notmode hold BindingMode flag bits, with 0 meaning no
// flags.
struct KeyRow {
  KeySpec key;
  std::uint32_t mods;
  std::uint8_t mode;
  std::uint8_t notmode;
  ActionSpec action;
};

// The mouse counterpart of KeyRow, triggered by a button kind instead of a key.
struct MouseRow {
  MouseTrigger::Kind trigger;
  std::uint32_t mods;
  std::uint8_t mode;
  std::uint8_t notmode;
  ActionSpec action;
};

// Every alternative except EscBytes converts to Action through Action's implicit constructors;
// EscBytes becomes an Esc holding a copy of the bytes, so the action owns its text apart from the
// tables' views.
Action make_action(const ActionSpec& spec) {
  return std::visit(
      [](const auto& value) -> Action {
        // Chosen at compile time per alternative, so the plain `return value` branch is
        // instantiated only for types Action accepts directly.
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, EscBytes>) {
          return Esc{std::string(value.bytes)};
        } else {
          return value;
        }
      },
      spec);
}

// A named key is returned as it is; a character key gets the row's text copied into an owned
// string inside CharacterKey.
Key make_key(const KeySpec& spec) {
  if (const NamedKey* key = std::get_if<NamedKey>(&spec.key)) {
    return *key;
  }
  return CharacterKey{std::string(std::get<std::string_view>(spec.key))};
}

// Appends in row order; each row becomes a Keycode trigger carrying the row's location, never a
// PhysicalKey scancode.
void append_rows(std::vector<KeyBinding>& out, std::span<const KeyRow> rows) {
  for (const KeyRow& row : rows) {
    out.push_back(KeyBinding{make_action(row.action), Keycode{make_key(row.key), row.key.location},
                             ModsWrapper{row.mods}, BindingMode{row.mode}, BindingMode{row.notmode}});
  }
}

// Entries 1 to 100 of the key list.
const std::vector<KeyRow>& main_rows() {
  // Built on the first call and kept for the rest of the run. Rows with equal key, modifiers and
  // modes, such as 30 and 31 on `i` in vi mode, stay as separate bindings in this order. A user
  // binding on plain `i` with mode VI overlaps both and removes both, because its mode VI meets
  // theirs, their not-mode SEARCH does not meet VI, and its own not-mode is empty.
  static const std::vector<KeyRow> kRows = {
      /*   1 */ {named(NamedKey::Copy, Any), kNone, 0, 0, UnitAction::Copy},
      /*   2 */ {named(NamedKey::Copy, Any), kNone, M::VI, 0, UnitAction::ClearSelection},
      /*   3 */ {named(NamedKey::Paste, Any), kNone, 0, M::VI, UnitAction::Paste},
      /*   4 */ {named(NamedKey::Paste, Any), kNone, M::VI | M::SEARCH, 0, UnitAction::Paste},
      /*   5 */ {chr("l", Any), kControl, 0, 0, UnitAction::ClearLogNotice},
      /*   6 */ {chr("l", Any), kControl, 0, 0, UnitAction::ReceiveChar},
      /*   7 */ {named(NamedKey::Home, Any), kShift, 0, M::ALT_SCREEN, UnitAction::ScrollToTop},
      /*   8 */ {named(NamedKey::End, Any), kShift, 0, M::ALT_SCREEN, UnitAction::ScrollToBottom},
      /*   9 */ {named(NamedKey::PageUp, Any), kShift, 0, M::ALT_SCREEN, UnitAction::ScrollPageUp},
      /*  10 */ {named(NamedKey::PageDown, Any), kShift, 0, M::ALT_SCREEN, UnitAction::ScrollPageDown},
      /*  11 */ {named(NamedKey::Home, Any), kNone, M::APP_CURSOR, M::VI | M::SEARCH, EscBytes{"\x1bOH"}},
      /*  12 */ {named(NamedKey::End, Any), kNone, M::APP_CURSOR, M::VI | M::SEARCH, EscBytes{"\x1bOF"}},
      /*  13 */ {named(NamedKey::ArrowUp, Any), kNone, M::APP_CURSOR, M::VI | M::SEARCH, EscBytes{"\x1bOA"}},
      /*  14 */ {named(NamedKey::ArrowDown, Any), kNone, M::APP_CURSOR, M::VI | M::SEARCH, EscBytes{"\x1bOB"}},
      /*  15 */ {named(NamedKey::ArrowRight, Any), kNone, M::APP_CURSOR, M::VI | M::SEARCH, EscBytes{"\x1bOC"}},
      /*  16 */ {named(NamedKey::ArrowLeft, Any), kNone, M::APP_CURSOR, M::VI | M::SEARCH, EscBytes{"\x1bOD"}},
      /*  17 */
      {named(NamedKey::F1, Any), kNone, 0, M::VI | M::SEARCH | M::DISAMBIGUATE_ESC_CODES | M::REPORT_ALL_KEYS_AS_ESC,
       EscBytes{"\x1bOP"}},
      /*  18 */
      {named(NamedKey::F2, Any), kNone, 0, M::VI | M::SEARCH | M::DISAMBIGUATE_ESC_CODES | M::REPORT_ALL_KEYS_AS_ESC,
       EscBytes{"\x1bOQ"}},
      /*  19 */
      {named(NamedKey::F3, Any), kNone, 0, M::VI | M::SEARCH | M::DISAMBIGUATE_ESC_CODES | M::REPORT_ALL_KEYS_AS_ESC,
       EscBytes{"\x1bOR"}},
      /*  20 */
      {named(NamedKey::F4, Any), kNone, 0, M::VI | M::SEARCH | M::DISAMBIGUATE_ESC_CODES | M::REPORT_ALL_KEYS_AS_ESC,
       EscBytes{"\x1bOS"}},
      /*  21 */
      {named(NamedKey::Tab, Any), kShift, 0, M::VI | M::SEARCH | M::DISAMBIGUATE_ESC_CODES | M::REPORT_ALL_KEYS_AS_ESC,
       EscBytes{"\x1b[Z"}},
      /*  22 */
      {named(NamedKey::Tab, Any), kShift | kAlt, 0,
       M::VI | M::SEARCH | M::DISAMBIGUATE_ESC_CODES | M::REPORT_ALL_KEYS_AS_ESC, EscBytes{"\x1b\x1b[Z"}},
      /*  23 */
      {named(NamedKey::Backspace, Any), kNone, 0, M::VI | M::SEARCH | M::REPORT_ALL_KEYS_AS_ESC, EscBytes{"\x7f"}},
      /*  24 */
      {named(NamedKey::Backspace, Any), kAlt, 0,
       M::VI | M::SEARCH | M::DISAMBIGUATE_ESC_CODES | M::REPORT_ALL_KEYS_AS_ESC, EscBytes{"\x1b\x7f"}},
      /*  25 */
      {named(NamedKey::Backspace, Any), kShift, 0,
       M::VI | M::SEARCH | M::DISAMBIGUATE_ESC_CODES | M::REPORT_ALL_KEYS_AS_ESC, EscBytes{"\x7f"}},
      /*  26 */
      {named(NamedKey::Enter, Numpad), kNone, 0,
       M::VI | M::SEARCH | M::DISAMBIGUATE_ESC_CODES | M::REPORT_ALL_KEYS_AS_ESC, EscBytes{"\n"}},
      /*  27 */ {named(NamedKey::Space, Any), kShift | kControl, 0, M::SEARCH, UnitAction::ToggleViMode},
      /*  28 */ {named(NamedKey::Space, Any), kShift | kControl, M::VI, M::SEARCH, UnitAction::ScrollToBottom},
      /*  29 */ {named(NamedKey::Escape, Any), kNone, M::VI, M::SEARCH, UnitAction::ClearSelection},
      /*  30 */ {chr("i", Any), kNone, M::VI, M::SEARCH, UnitAction::ToggleViMode},
      /*  31 */ {chr("i", Any), kNone, M::VI, M::SEARCH, UnitAction::ScrollToBottom},
      /*  32 */ {chr("c", Any), kControl, M::VI, M::SEARCH, UnitAction::ToggleViMode},
      /*  33 */ {chr("y", Any), kControl, M::VI, M::SEARCH, UnitAction::ScrollLineUp},
      /*  34 */ {chr("e", Any), kControl, M::VI, M::SEARCH, UnitAction::ScrollLineDown},
      /*  35 */ {chr("g", Any), kNone, M::VI, M::SEARCH, UnitAction::ScrollToTop},
      /*  36 */ {chr("g", Any), kShift, M::VI, M::SEARCH, UnitAction::ScrollToBottom},
      /*  37 */ {chr("b", Any), kControl, M::VI, M::SEARCH, UnitAction::ScrollPageUp},
      /*  38 */ {chr("f", Any), kControl, M::VI, M::SEARCH, UnitAction::ScrollPageDown},
      /*  39 */ {chr("u", Any), kControl, M::VI, M::SEARCH, UnitAction::ScrollHalfPageUp},
      /*  40 */ {chr("d", Any), kControl, M::VI, M::SEARCH, UnitAction::ScrollHalfPageDown},
      /*  41 */ {chr("y", Any), kNone, M::VI, M::SEARCH, UnitAction::Copy},
      /*  42 */ {chr("y", Any), kNone, M::VI, M::SEARCH, UnitAction::ClearSelection},
      /*  43 */ {chr("/", Any), kNone, M::VI, M::SEARCH, UnitAction::SearchForward},
      /*  44 */ {chr("?", Any), kShift, M::VI, M::SEARCH, UnitAction::SearchBackward},
      /*  45 */ {chr("y", Any), kShift, M::VI, M::SEARCH, ViAction::ToggleNormalSelection},
      /*  46 */ {chr("y", Any), kShift, M::VI, M::SEARCH, ViMotion::Last},
      /*  47 */ {chr("y", Any), kShift, M::VI, M::SEARCH, UnitAction::Copy},
      /*  48 */ {chr("y", Any), kShift, M::VI, M::SEARCH, UnitAction::ClearSelection},
      /*  49 */ {chr("v", Any), kNone, M::VI, M::SEARCH, ViAction::ToggleNormalSelection},
      /*  50 */ {chr("v", Any), kShift, M::VI, M::SEARCH, ViAction::ToggleLineSelection},
      /*  51 */ {chr("v", Any), kControl, M::VI, M::SEARCH, ViAction::ToggleBlockSelection},
      /*  52 */ {chr("v", Any), kAlt, M::VI, M::SEARCH, ViAction::ToggleSemanticSelection},
      /*  53 */ {chr("n", Any), kNone, M::VI, M::SEARCH, ViAction::SearchNext},
      /*  54 */ {chr("n", Any), kShift, M::VI, M::SEARCH, ViAction::SearchPrevious},
      /*  55 */ {named(NamedKey::Enter, Any), kNone, M::VI, M::SEARCH, ViAction::Open},
      /*  56 */ {chr("z", Any), kNone, M::VI, M::SEARCH, ViAction::CenterAroundViCursor},
      /*  57 */ {chr("f", Any), kNone, M::VI, M::SEARCH, ViAction::InlineSearchForward},
      /*  58 */ {chr("f", Any), kShift, M::VI, M::SEARCH, ViAction::InlineSearchBackward},
      /*  59 */ {chr("t", Any), kNone, M::VI, M::SEARCH, ViAction::InlineSearchForwardShort},
      /*  60 */ {chr("t", Any), kShift, M::VI, M::SEARCH, ViAction::InlineSearchBackwardShort},
      /*  61 */ {chr(";", Any), kNone, M::VI, M::SEARCH, ViAction::InlineSearchNext},
      /*  62 */ {chr(",", Any), kNone, M::VI, M::SEARCH, ViAction::InlineSearchPrevious},
      /*  63 */ {chr("*", Any), kShift, M::VI, M::SEARCH, ViAction::SemanticSearchForward},
      /*  64 */ {chr("#", Any), kShift, M::VI, M::SEARCH, ViAction::SemanticSearchBackward},
      /*  65 */ {chr("k", Any), kNone, M::VI, M::SEARCH, ViMotion::Up},
      /*  66 */ {chr("j", Any), kNone, M::VI, M::SEARCH, ViMotion::Down},
      /*  67 */ {chr("h", Any), kNone, M::VI, M::SEARCH, ViMotion::Left},
      /*  68 */ {chr("l", Any), kNone, M::VI, M::SEARCH, ViMotion::Right},
      /*  69 */ {named(NamedKey::ArrowUp, Any), kNone, M::VI, M::SEARCH, ViMotion::Up},
      /*  70 */ {named(NamedKey::ArrowDown, Any), kNone, M::VI, M::SEARCH, ViMotion::Down},
      /*  71 */ {named(NamedKey::ArrowLeft, Any), kNone, M::VI, M::SEARCH, ViMotion::Left},
      /*  72 */ {named(NamedKey::ArrowRight, Any), kNone, M::VI, M::SEARCH, ViMotion::Right},
      /*  73 */ {chr("0", Any), kNone, M::VI, M::SEARCH, ViMotion::First},
      /*  74 */ {chr("$", Any), kShift, M::VI, M::SEARCH, ViMotion::Last},
      /*  75 */ {named(NamedKey::Home, Any), kNone, M::VI, M::SEARCH, ViMotion::First},
      /*  76 */ {named(NamedKey::End, Any), kNone, M::VI, M::SEARCH, ViMotion::Last},
      /*  77 */ {chr("^", Any), kShift, M::VI, M::SEARCH, ViMotion::FirstOccupied},
      /*  78 */ {chr("h", Any), kShift, M::VI, M::SEARCH, ViMotion::High},
      /*  79 */ {chr("m", Any), kShift, M::VI, M::SEARCH, ViMotion::Middle},
      /*  80 */ {chr("l", Any), kShift, M::VI, M::SEARCH, ViMotion::Low},
      /*  81 */ {chr("b", Any), kNone, M::VI, M::SEARCH, ViMotion::SemanticLeft},
      /*  82 */ {chr("w", Any), kNone, M::VI, M::SEARCH, ViMotion::SemanticRight},
      /*  83 */ {chr("e", Any), kNone, M::VI, M::SEARCH, ViMotion::SemanticRightEnd},
      /*  84 */ {chr("b", Any), kShift, M::VI, M::SEARCH, ViMotion::WordLeft},
      /*  85 */ {chr("w", Any), kShift, M::VI, M::SEARCH, ViMotion::WordRight},
      /*  86 */ {chr("e", Any), kShift, M::VI, M::SEARCH, ViMotion::WordRightEnd},
      /*  87 */ {chr("%", Any), kShift, M::VI, M::SEARCH, ViMotion::Bracket},
      /*  88 */ {chr("{", Any), kShift, M::VI, M::SEARCH, ViMotion::ParagraphUp},
      /*  89 */ {chr("}", Any), kShift, M::VI, M::SEARCH, ViMotion::ParagraphDown},
      /*  90 */ {named(NamedKey::Enter, Any), kNone, M::VI | M::SEARCH, 0, SearchAction::SearchConfirm},
      /*  91 */ {named(NamedKey::Escape, Any), kNone, M::SEARCH, 0, SearchAction::SearchCancel},
      /*  92 */ {chr("c", Any), kControl, M::SEARCH, 0, SearchAction::SearchCancel},
      /*  93 */ {chr("u", Any), kControl, M::SEARCH, 0, SearchAction::SearchClear},
      /*  94 */ {chr("w", Any), kControl, M::SEARCH, 0, SearchAction::SearchDeleteWord},
      /*  95 */ {chr("p", Any), kControl, M::SEARCH, 0, SearchAction::SearchHistoryPrevious},
      /*  96 */ {chr("n", Any), kControl, M::SEARCH, 0, SearchAction::SearchHistoryNext},
      /*  97 */ {named(NamedKey::ArrowUp, Any), kNone, M::SEARCH, 0, SearchAction::SearchHistoryPrevious},
      /*  98 */ {named(NamedKey::ArrowDown, Any), kNone, M::SEARCH, 0, SearchAction::SearchHistoryNext},
      /*  99 */ {named(NamedKey::Enter, Any), kNone, M::SEARCH, M::VI, SearchAction::SearchFocusNext},
      /* 100 */ {named(NamedKey::Enter, Any), kShift, M::SEARCH, M::VI, SearchAction::SearchFocusPrevious},
  };
  return kRows;
}

// Entry 101.
const std::vector<KeyRow>& shortcut_rows() {
  // Kept in a table of its own so that `default_shortcut_bindings` can start its list at this
  // entry.
  static const std::vector<KeyRow> kRows = {
      /* 101 */ {named(NamedKey::Enter, Any), kAlt, 0, 0, UnitAction::ToggleFullscreen},
  };
  return kRows;
}

// Entries 102 to 114.
const std::vector<KeyRow>& clipboard_font_rows() {
  // Entries 113 and 114 repeat 111 and 112 at the Numpad location. The rows stay distinct from
  // each other because their locations differ, but a user binding with location Any overlaps both.
  static const std::vector<KeyRow> kRows = {
      /* 102 */ {chr("v", Any), kShift | kControl, 0, M::VI, UnitAction::Paste},
      /* 103 */ {chr("v", Any), kShift | kControl, M::VI | M::SEARCH, 0, UnitAction::Paste},
      /* 104 */ {chr("f", Any), kShift | kControl, 0, M::SEARCH, UnitAction::SearchForward},
      /* 105 */ {chr("b", Any), kShift | kControl, 0, M::SEARCH, UnitAction::SearchBackward},
      /* 106 */ {named(NamedKey::Insert, Any), kShift, 0, M::VI, UnitAction::PasteSelection},
      /* 107 */ {chr("c", Any), kShift | kControl, 0, 0, UnitAction::Copy},
      /* 108 */ {chr("c", Any), kShift | kControl, M::VI, M::SEARCH, UnitAction::ClearSelection},
      /* 109 */ {chr("0", Any), kControl, 0, 0, UnitAction::ResetFontSize},
      /* 110 */ {chr("=", Any), kControl, 0, 0, UnitAction::IncreaseFontSize},
      /* 111 */ {chr("+", Any), kControl, 0, 0, UnitAction::IncreaseFontSize},
      /* 112 */ {chr("-", Any), kControl, 0, 0, UnitAction::DecreaseFontSize},
      /* 113 */ {chr("+", Numpad), kControl, 0, 0, UnitAction::IncreaseFontSize},
      /* 114 */ {chr("-", Numpad), kControl, 0, 0, UnitAction::DecreaseFontSize},
  };
  return kRows;
}

// The Middle row is excluded in vi mode through its not-mode; the two Right rows apply in every
// mode and differ only in modifiers.
const std::vector<MouseRow>& mouse_rows() {
  using Kind = MouseTrigger::Kind;
  static const std::vector<MouseRow> kRows = {
      {Kind::Right, kNone, 0, 0, MouseAction::ExpandSelection},
      {Kind::Right, kControl, 0, 0, MouseAction::ExpandSelection},
      {Kind::Middle, kNone, 0, M::VI, UnitAction::PasteSelection},
  };
  return kRows;
}

}  // namespace

// Entries 102 to 114 alone, in row order.
std::vector<KeyBinding> default_clipboard_font_bindings() {
  std::vector<KeyBinding> bindings;
  append_rows(bindings, clipboard_font_rows());
  return bindings;
}

// Entry 101 followed by entries 102 to 114; the tail comes from `default_clipboard_font_bindings`
// rather than the table, so both functions produce the same rows.
std::vector<KeyBinding> default_shortcut_bindings() {
  std::vector<KeyBinding> bindings;
  append_rows(bindings, shortcut_rows());
  std::vector<KeyBinding> tail = default_clipboard_font_bindings();
  bindings.insert(bindings.end(), std::make_move_iterator(tail.begin()), std::make_move_iterator(tail.end()));
  return bindings;
}

std::vector<KeyBinding> default_key_bindings() {
  std::vector<KeyBinding> bindings;
  // Reserves the sum of all three tables up front, since the tail appended below brings in the
  // other two.
  bindings.reserve(main_rows().size() + shortcut_rows().size() + clipboard_font_rows().size());
  append_rows(bindings, main_rows());
  // Appends entries 101 to 114 through the shortcut list, giving main rows, then the shortcut row,
  // then the clipboard and font rows, matching the entry numbers in the row comments.
  std::vector<KeyBinding> tail = default_shortcut_bindings();
  bindings.insert(bindings.end(), std::make_move_iterator(tail.begin()), std::make_move_iterator(tail.end()));
  return bindings;
}

// Built fresh on every call like the key lists, so a caller can erase from the result without
// affecting later calls.
std::vector<MouseBinding> default_mouse_bindings() {
  std::vector<MouseBinding> bindings;
  for (const MouseRow& row : mouse_rows()) {
    // Mouse rows carry no location; the trigger is built from the row's kind with 0 as its second
    // member.
    bindings.push_back(MouseBinding{make_action(row.action), MouseTrigger{row.trigger, 0}, ModsWrapper{row.mods},
                                    BindingMode{row.mode}, BindingMode{row.notmode}});
  }
  return bindings;
}

}  // namespace vozizu::bindings
