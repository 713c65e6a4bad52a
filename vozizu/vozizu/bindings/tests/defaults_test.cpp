// The shipped key and mouse bindings: the properties the lists must keep (no key sends two byte
// sequences in one mode, every action can be named in a configuration), what the common keys do in
// each mode, the exact bytes of the escape entries, and the mouse list.

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "bindings/tests/bindings_test_support.h"
#include "vozizu/bindings/action.h"
#include "vozizu/bindings/defaults.h"
#include "vozizu/config/core/value.h"
#include "vozizu/terminal/vi_mode/vi_motion.h"

namespace vozizu::bindings {
namespace {

using testing::describe;
using testing::Described;

// The actions a key fires, in order, with the given binding modes active.
std::vector<std::string> fired(const std::vector<KeyBinding>& bindings, std::string_view trigger, std::uint32_t mods,
                               std::uint8_t active) {
  std::vector<std::string> actions;
  for (const KeyBinding& binding : bindings) {
    if (testing::describe_trigger(binding.trigger) == trigger && binding.mods.state == mods &&
        (binding.mode.bits & ~active) == 0 && (binding.notmode.bits & active) == 0) {
      actions.push_back(binding.action.to_string());
    }
  }
  return actions;
}

// Whether the two bindings can be active at once: neither requires a mode the other excludes.
bool can_apply_together(const KeyBinding& a, const KeyBinding& b) {
  return !a.mode.intersects(b.notmode) && !b.mode.intersects(a.notmode);
}

// Whether one key press can match both triggers: the same key, at the same location or at any.
bool same_key(const KeyBinding& a, const KeyBinding& b) {
  const auto* ka = std::get_if<Keycode>(&a.trigger);
  const auto* kb = std::get_if<Keycode>(&b.trigger);
  if (ka == nullptr || kb == nullptr) return a.trigger == b.trigger;
  return ka->key == kb->key &&
         (ka->location == kb->location || ka->location == BindingLocation::Any || kb->location == BindingLocation::Any);
}

// Several actions on one key are deliberate (Ctrl+L clears the notice and reaches the peer), but no
// row is there twice and no key sends two different byte sequences in one mode.
TEST(DefaultBindings, NoKeySendsTwoSequencesOrRepeatsAnEntry) {
  const std::vector<KeyBinding> bindings = default_key_bindings();
  for (std::size_t i = 0; i < bindings.size(); ++i) {
    for (std::size_t j = i + 1; j < bindings.size(); ++j) {
      const KeyBinding& a = bindings[i];
      const KeyBinding& b = bindings[j];
      EXPECT_NE(a, b) << "entries " << i + 1 << " and " << j + 1;
      if (a.action.get_if<Esc>() != nullptr && b.action.get_if<Esc>() != nullptr && same_key(a, b) &&
          a.mods == b.mods) {
        EXPECT_FALSE(can_apply_together(a, b)) << describe(a) << " and " << describe(b);
      }
    }
  }
}

// A default names its action as a configuration would: the action readers give it back, so a user
// binding can name (and so replace) what any default does.
TEST(DefaultBindings, EveryActionCanBeNamedInAConfiguration) {
  std::vector<KeyBinding> bindings = default_key_bindings();
  for (const MouseBinding& mouse : default_mouse_bindings()) bindings.push_back({mouse.action, {}, {}, {}, {}});
  for (const KeyBinding& binding : bindings) {
    const auto name = std::visit(
        [](const auto& action) -> std::optional<std::string_view> {
          using T = std::decay_t<decltype(action)>;
          if constexpr (std::is_same_v<T, UnitAction>) return unit_action_name(action);
          if constexpr (std::is_same_v<T, ViAction>) return vi_action_name(action);
          if constexpr (std::is_same_v<T, SearchAction>) return search_action_name(action);
          if constexpr (std::is_same_v<T, MouseAction>) return mouse_action_name(action);
          if constexpr (std::is_same_v<T, terminal::ViMotion>) return terminal::vi_motion_name(action);
          return std::nullopt;  // bytes, programs and hints are not named
        },
        binding.action.value());
    if (!name) continue;
    const Result<Action> read = read_action(config::Value(std::string(*name)));
    ASSERT_TRUE(read.ok()) << *name << ": " << read.error().message;
    EXPECT_EQ(read.value(), binding.action) << *name;
  }
}

// What the keys a user reaches for first do in each mode: the clipboard keys, vi mode's entry and
// exit, and a few rows of each group.
TEST(DefaultBindings, CommonKeysInEachMode) {
  using M = BindingMode;
  constexpr std::uint32_t kShift = modifiers::kShift;
  constexpr std::uint32_t kControl = modifiers::kControl;
  struct Case {
    std::string_view trigger;
    std::uint32_t mods;
    std::uint8_t active;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      // Copy and paste: Ctrl+Shift+C/V, the Copy and Paste keys, Shift+Insert.
      {"'c'@Any", kShift | kControl, 0, {"Copy"}},
      {"'c'@Any", kShift | kControl, M::VI, {"Copy", "ClearSelection"}},
      {"'v'@Any", kShift | kControl, 0, {"Paste"}},
      {"'v'@Any", kShift | kControl, M::VI, {}},
      {"'v'@Any", kShift | kControl, M::VI | M::SEARCH, {"Paste"}},
      {"'v'@Any", kShift | kControl, M::SEARCH, {"Paste"}},
      {"Copy@Any", 0, 0, {"Copy"}},
      {"Copy@Any", 0, M::VI, {"Copy", "ClearSelection"}},
      {"Paste@Any", 0, 0, {"Paste"}},
      {"Insert@Any", kShift, 0, {"PasteSelection"}},
      {"Insert@Any", kShift, M::VI, {}},
      // Vi mode: Ctrl+Shift+Space enters and leaves, not while searching; 'i' and Escape in it.
      {"Space@Any", kShift | kControl, 0, {"ToggleViMode"}},
      {"Space@Any", kShift | kControl, M::VI, {"ToggleViMode", "ScrollToBottom"}},
      {"Space@Any", kShift | kControl, M::SEARCH, {}},
      {"'i'@Any", 0, 0, {}},
      {"'i'@Any", 0, M::VI, {"ToggleViMode", "ScrollToBottom"}},
      {"Escape@Any", 0, M::VI, {"ClearSelection"}},
      {"'k'@Any", 0, M::VI, {"ViMotion(Up)"}},
      // Search, scrolling, the peer's keys and the font size.
      {"Escape@Any", 0, M::SEARCH, {"Search(SearchCancel)"}},
      {"Enter@Any", 0, M::SEARCH, {"Search(SearchFocusNext)"}},
      {"Enter@Any", 0, M::SEARCH | M::VI, {"Search(SearchConfirm)"}},
      {"'f'@Any", kShift | kControl, 0, {"SearchForward"}},
      {"PageUp@Any", kShift, 0, {"ScrollPageUp"}},
      {"PageUp@Any", kShift, M::ALT_SCREEN, {}},
      {"'l'@Any", kControl, 0, {"ClearLogNotice", "ReceiveChar"}},
      {"ArrowUp@Any", 0, M::APP_CURSOR, {"Esc(\"\\u{1b}OA\")"}},
      {"ArrowUp@Any", 0, 0, {}},
      {"'0'@Any", kControl, 0, {"ResetFontSize"}},
      {"'+'@Numpad", kControl, 0, {"IncreaseFontSize"}},
  };
  const std::vector<KeyBinding> bindings = default_key_bindings();
  for (const Case& c : cases) {
    EXPECT_EQ(fired(bindings, c.trigger, c.mods, c.active), c.expected)
        << c.trigger << " mods " << c.mods << " modes " << BindingMode{c.active}.flags_to_string();
  }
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

template <typename BindingT>
void expect_entries(const std::vector<BindingT>& actual, const std::vector<Described>& expected, std::size_t first) {
  ASSERT_LE(first + actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_EQ(describe(actual[i]), expected[first + i]) << "entry " << (first + i + 1);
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
