// Key input: the bytes a key writes to the peer in every mode (through the encoder), the AltGr rule,
// bindings first, and the routing to input methods, hint labels, vi inline search and the search bar.

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "input/tests/fake_key_input_context.h"
#include "input/tests/key_event_builders.h"
#include "vozizu/config/sections/hints.h"
#include "vozizu/input/key_input.h"

namespace vozizu::input {
namespace {

using namespace testing;  // NOLINT: the builders and the fake
using bindings::Action;
using bindings::BindingLocation;
using bindings::BindingMode;
using bindings::KeyBinding;
using bindings::UnitAction;
using terminal::TermMode;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The same bits as a real Control+Alt, so these tests show that AltGr is told apart by the key's
// text rather than by the modifiers.
constexpr std::uint32_t kAltGr = kControl | kAlt;

// What the peer receives for one key: all notifications joined.
std::string typed(const KeyEvent& key, std::uint32_t mods, TermMode mode) {
  // A fresh fake per call, so state such as a hidden mouse cursor or a scroll offset cannot carry
  // over from one case into the next; later tests show that this state does persist within one
  // context.
  FakeKeyInputContext context;
  context.mods = mods;
  context.mode = mode;
  key_input(context, key);
  std::string out;
  // Joining the writes makes a case independent of how key_input splits its output; a key that
  // writes nothing yields the empty string.
  for (const std::string& bytes : context.pty) {
    out += bytes;
  }
  return out;
}

// One row of the typing table: `what` labels the row in failure messages, and `bytes` is the
// joined output expected for `key` pressed with `mods` under `mode`.
struct TypingCase {
  const char* what;
  KeyEvent key;
  std::uint32_t mods;
  TermMode mode;
  std::string bytes;
};

// EXPECT_EQ rather than ASSERT_EQ, so every row runs and each failing one is reported under its
// own trace label.
void expect_typed(std::initializer_list<TypingCase> cases) {
  for (const TypingCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(typed(c.key, c.mods, c.mode), c.bytes);
  }
}

// In legacy sequences the modifier field is 1 plus Shift 1, Alt 2 and Control 4, so
// Control+ArrowUp gives 5, Alt+ArrowLeft 3 and Shift+F5 2. Alt puts ESC before text only when the
// text is a single character, and a key without text writes nothing.
TEST(KeyInputTest, WritesTextOrTheEncodedSequence) {
  // In the CSI u forms the first number is the key's code point ('a' 97, 'x' 120, Tab 9, Enter
  // 13). After the modifier field, :2 marks a repeat and :3 a release. A colon part after the key
  // code is the shifted key (Shift+A gives 97:65). A third field lists the text's code points, and
  // with two characters the key code is 0 and Alt is dropped (modifier field 1).
  expect_typed({
      // Text.
      {"plain a", char_key("a"), 0, kLegacy, "a"},
      {"Shift+a", char_key("A", "A", "a"), kShift, kLegacy, "A"},
      {"Control+c", char_key("c", "\x03"), kControl, kLegacy, "\x03"},
      {"Enter", named_key(NamedKey::Enter, "\r"), 0, kLegacy, "\r"},
      {"Control+Enter stays text outside protocol mode", named_key(NamedKey::Enter, "\r"), kControl, kLegacy, "\r"},
      {"multi-byte text", char_key("\xc3\xa9"), 0, kLegacy, "\xc3\xa9"},
      {"Alt+x", char_key("x"), kAlt, kLegacy, "\x1bx"},
      {"Alt+Backspace", named_key(NamedKey::Backspace, "\x7f"), kAlt, kLegacy, "\x1b\x7f"},
      {"Alt with two characters: no ESC", char_key("ab"), kAlt, kLegacy, "ab"},
      {"Alt with a key without text", char_key("x", std::nullopt), kAlt, kLegacy, ""},
      // Legacy sequences, with Alt counted for named keys.
      {"Control+ArrowUp", named_key(NamedKey::ArrowUp), kControl, kLegacy, "\x1b[1;5A"},
      {"Alt+ArrowLeft", named_key(NamedKey::ArrowLeft), kAlt, kLegacy, "\x1b[1;3D"},
      {"Shift+F5", named_key(NamedKey::F5), kShift, kLegacy, "\x1b[15;2~"},
      {"F13", named_key(NamedKey::F13), 0, kLegacy, "\x1b[25~"},
      {"MediaPlay writes nothing", named_key(NamedKey::MediaPlay), 0, kLegacy, ""},
      {"numpad digit is text", at(char_key("5"), KeyLocation::Numpad), 0, kLegacy, "5"},
      // Disambiguate.
      {"plain a, disambiguate", char_key("a"), 0, kDisambiguate, "a"},
      {"Control+a, disambiguate", char_key("a", "\x01"), kControl, kDisambiguate, "\x1b[97;5u"},
      {"Alt+x, disambiguate", char_key("x"), kAlt, kDisambiguate, "\x1b[120;3u"},
      {"Escape, disambiguate", named_key(NamedKey::Escape, "\x1b"), 0, kDisambiguate, "\x1b[27u"},
      {"Shift+Space, disambiguate", named_key(NamedKey::Space, " "), kShift, kDisambiguate, " "},
      {"Shift+Tab, disambiguate", named_key(NamedKey::Tab, "\t"), kShift, kDisambiguate, "\x1b[9;2u"},
      {"numpad 5, disambiguate", at(char_key("5"), KeyLocation::Numpad), 0, kDisambiguate, "\x1b[57404u"},
      {"numpad Enter, disambiguate", at(named_key(NamedKey::Enter, "\r"), KeyLocation::Numpad), 0, kDisambiguate,
       "\x1b[57414u"},
      {"F3, disambiguate", named_key(NamedKey::F3), 0, kDisambiguate, "\x1b[13~"},
      {"PrintScreen, disambiguate", named_key(NamedKey::PrintScreen), 0, kDisambiguate, "\x1b[57361u"},
      // Event types.
      {"press, event types", char_key("a"), 0, kEventTypes, "a"},
      {"repeat of F1", repeated(named_key(NamedKey::F1)), 0, kEventTypes, "\x1b[1;1:2P"},
      {"release of a", released(char_key("a")), 0, kEventTypes, "\x1b[97;1:3u"},
      {"release of Enter without all keys", released(named_key(NamedKey::Enter)), 0, kEventTypes, ""},
      {"release of Enter with all keys", released(named_key(NamedKey::Enter)), 0, kEventTypes | kAllKeys,
       "\x1b[13;1:3u"},
      {"release without event types", released(char_key("a")), 0, kAllKeys, ""},
      // All keys, alternate keys, associated text.
      {"a, all keys", char_key("a"), 0, kAllKeys, "\x1b[97u"},
      {"Enter, all keys", named_key(NamedKey::Enter, "\r"), 0, kAllKeys, "\x1b[13u"},
      {"Shift+A, alternate", char_key("A", "A", "a"), kShift, kAllKeys | kAlternate, "\x1b[97:65;2u"},
      {"a, associated text", char_key("a"), 0, kAllKeys | kAssociated, "\x1b[97;1;97u"},
      {"left Shift, all keys", at(named_key(NamedKey::Shift), KeyLocation::Left), kShift, kAllKeys, "\x1b[57441;2u"},
      {"Alt with two characters, all keys: no Alt bit", char_key("ab"), kAlt, kAllKeys | kAssociated,
       "\x1b[0;1;97:98u"},
  });
}

// A German layout: AltGr is reported as Control and Alt held.
TEST(KeyInputTest, AltGrCharactersAreText) {
  // AltGr text is written as typed in legacy and disambiguate modes. With all keys the report
  // carries '@' as 64 and has no modifier field, so Control and Alt are dropped. A Control+Alt key
  // whose text is a control character keeps both bits: 'c' is 99 with modifier 7 = 1 + 2 + 4, and
  // legacy ArrowUp gets the same 7.
  expect_typed({
      {"AltGr+q gives @", char_key("@", "@", "q"), kAltGr, kLegacy, "@"},
      {"AltGr+7 gives {", char_key("{", "{", "7"), kAltGr, kLegacy, "{"},
      {"AltGr+e gives the euro sign", char_key("\xe2\x82\xac", "\xe2\x82\xac", "e"), kAltGr, kLegacy, "\xe2\x82\xac"},
      {"AltGr+q, disambiguate", char_key("@", "@", "q"), kAltGr, kDisambiguate, "@"},
      {"AltGr+q, all keys: no Control or Alt bits", char_key("@", "@", "q"), kAltGr, kAllKeys, "\x1b[64u"},
      {"AltGr+q, associated text", char_key("@", "@", "q"), kAltGr, kAllKeys | kAssociated, "\x1b[64;1;64u"},
      {"Shift+AltGr keeps Shift", char_key("\xe2\x80\x99", "\xe2\x80\x99", "#"), kAltGr | kShift, kDisambiguate,
       "\xe2\x80\x99"},
      // Control+Alt with a control character is not AltGr text: ESC and the character.
      {"Control+Alt+c", char_key("c", "\x03"), kAltGr, kLegacy, "\x1b\x03"},
      {"Control+Alt+c, disambiguate", char_key("c", "\x03"), kAltGr, kDisambiguate, "\x1b[99;7u"},
      {"Control+Alt+ArrowUp", named_key(NamedKey::ArrowUp), kAltGr, kLegacy, "\x1b[1;7A"},
  });
}

// Builds a binding with the defaults most cases want: no modifiers, any location, and no required
// or excluded modes. `mode` and `notmode` are bit sets of BindingMode flags, and the cases pass
// values such as BindingMode::ALT_SCREEN.
KeyBinding key_binding(bindings::Key key, Action action, std::uint32_t mods = 0,
                       BindingLocation location = BindingLocation::Any, std::uint8_t mode = 0,
                       std::uint8_t notmode = 0) {
  // Fields in KeyBinding's aggregate order: action, trigger (key plus location), modifiers,
  // required modes, excluded modes.
  return KeyBinding{std::move(action), bindings::Keycode{std::move(key), location}, bindings::ModsWrapper{mods},
                    BindingMode{mode}, BindingMode{notmode}};
}

// Every case compares the whole journal, so a case pins down both which actions ran and whether
// the key still reached the peer. A swallowed key leaves only execute entries, with no blink,
// mouse or selection steps.
TEST(KeyInputTest, BindingsComeFirst) {
  struct Case {
    const char* what;
    std::vector<KeyBinding> bindings;
    KeyEvent key;
    std::uint32_t mods;
    TermMode mode;
    std::vector<std::string> journal;
  };
  // Actions are built from UnitAction and show up in the journal under their names, as in
  // execute:Copy.
  const Action copy = UnitAction::Copy;
  const Action paste = UnitAction::Paste;
  const Action receive = UnitAction::ReceiveChar;
  const bindings::CharacterKey a{"a"};
  // The journal of a plain 'a' that matched no binding: the cursor blink, mouse hiding, hint and
  // selection steps, then the write to the peer.
  const std::vector<std::string> typed_a = {"blink", "hide_mouse", "hint_stale", "clear_selection", "pty:a"};
  // Matching uses the key without modifiers and compares modifiers exactly. Caps Lock A, with no
  // Shift held, matches a binding on 'a'; Shift+A matches only a binding that names Shift;
  // Control+Shift misses a Control binding. All matches run in order, and a ReceiveChar among
  // them, in either position, lets the text through after them. A Numpad binding needs a numpad
  // key, while a Standard binding still matches a left-hand key.
  const Case cases[] = {
      {"a binding for a swallows the text", {key_binding(a, copy)}, char_key("a"), 0, kLegacy, {"execute:Copy"}},
      {"Caps Lock A matches a", {key_binding(a, copy)}, char_key("A", "A", "a"), 0, kLegacy, {"execute:Copy"}},
      {"Shift+A does not match a binding without Shift",
       {key_binding(a, copy)},
       char_key("A", "A", "a"),
       kShift,
       kLegacy,
       {"blink", "hide_mouse", "hint_stale", "clear_selection", "pty:A"}},
      {"Shift+A matches a binding with Shift",
       {key_binding(a, copy, kShift)},
       char_key("A", "A", "a"),
       kShift,
       kLegacy,
       {"execute:Copy"}},
      {"modifiers compare exactly",
       {key_binding(a, copy, kControl)},
       char_key("a", "\x01"),
       kControl | kShift,
       kLegacy,
       {"blink", "hide_mouse", "hint_stale", "clear_selection", "pty:\x01"}},
      {"AltGr bindings see the key without modifiers",
       {key_binding(bindings::CharacterKey{"2"}, copy, kAltGr)},
       char_key("\xc2\xb2", "\xc2\xb2", "2"),
       kAltGr,
       kLegacy,
       {"execute:Copy"}},
      {"two matches both run",
       {key_binding(a, copy), key_binding(a, paste)},
       char_key("a"),
       0,
       kLegacy,
       {"execute:Copy", "execute:Paste"}},
      {"ReceiveChar lets the text through",
       {key_binding(a, copy), key_binding(a, receive)},
       char_key("a"),
       0,
       kLegacy,
       {"execute:Copy", "execute:ReceiveChar", "blink", "hide_mouse", "hint_stale", "clear_selection", "pty:a"}},
      {"ReceiveChar first, then another match: still let through",
       {key_binding(a, receive), key_binding(a, copy)},
       char_key("a"),
       0,
       kLegacy,
       {"execute:ReceiveChar", "execute:Copy", "blink", "hide_mouse", "hint_stale", "clear_selection", "pty:a"}},
      {"numpad binding, standard key",
       {key_binding(bindings::CharacterKey{"1"}, copy, 0, BindingLocation::Numpad)},
       char_key("1"),
       0,
       kLegacy,
       {"blink", "hide_mouse", "hint_stale", "clear_selection", "pty:1"}},
      {"numpad binding, numpad key",
       {key_binding(bindings::CharacterKey{"1"}, copy, 0, BindingLocation::Numpad)},
       at(char_key("1"), KeyLocation::Numpad),
       0,
       kLegacy,
       {"execute:Copy"}},
      {"standard binding, left-hand key",
       {key_binding(NamedKey::Shift, copy, 0, BindingLocation::Standard)},
       at(named_key(NamedKey::Shift), KeyLocation::Left),
       0,
       kLegacy,
       {"execute:Copy"}},
      {"required mode missing",
       {key_binding(a, copy, 0, BindingLocation::Any, BindingMode::ALT_SCREEN)},
       char_key("a"),
       0,
       kLegacy,
       typed_a},
      {"required mode set",
       {key_binding(a, copy, 0, BindingLocation::Any, BindingMode::ALT_SCREEN)},
       char_key("a"),
       0,
       TermMode::ALT_SCREEN,
       {"execute:Copy"}},
      {"excluded mode set",
       {key_binding(a, copy, 0, BindingLocation::Any, 0, BindingMode::APP_CURSOR)},
       char_key("a"),
       0,
       TermMode::APP_CURSOR,
       typed_a},
      {"protocol flags are binding modes",
       {key_binding(a, copy, 0, BindingLocation::Any, BindingMode::REPORT_ALL_KEYS_AS_ESC)},
       char_key("a"),
       0,
       kAllKeys,
       {"execute:Copy"}},
      {"scancode binding",
       {KeyBinding{copy, platform::PhysicalKey{0x1e}, {}, {}, {}}},
       [] {
         // The logical key is 'q' but the physical key is 0x1e, so only the physical key can make
         // the scancode binding match.
         KeyEvent key = char_key("q");
         key.physical_key = platform::PhysicalKey{0x1e};
         return key;
       }(),
       0,
       kLegacy,
       {"execute:Copy"}},
  };
  // A fresh context per case, so the bindings and journal of one case never reach another.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeKeyInputContext context;
    context.bindings = c.bindings;
    context.mods = c.mods;
    context.mode = c.mode;
    key_input(context, c.key);
    EXPECT_EQ(context.journal, c.journal);
  }
}

// Both tables match Control+h and both actions run, key bindings first. Because a match swallows
// the key, the \x08 text never reaches the peer.
TEST(KeyInputTest, HintBindingsRunAfterTheKeyBindings) {
  FakeKeyInputContext context;
  context.bindings = {key_binding(bindings::CharacterKey{"h"}, UnitAction::Copy, kControl)};
  const config::HintPtr hint = config::default_url_hint();
  context.hints = {key_binding(bindings::CharacterKey{"h"}, bindings::HintRef{hint}, kControl)};
  context.mods = kControl;
  key_input(context, char_key("h", "\x08"));
  EXPECT_THAT(context.journal, ElementsAre("execute:Copy", "execute:Hint(..)"));
}

// While a composition is in progress the key is swallowed whole: the 'a' binding does not run, and
// the release is not reported even though event types and all keys are on.
TEST(KeyInputTest, CompositionSwallowsPressesAndReleases) {
  FakeKeyInputContext context;
  context.preedit = true;
  context.mode = kEventTypes | kAllKeys;
  context.bindings = {key_binding(bindings::CharacterKey{"a"}, UnitAction::Copy)};
  key_input(context, char_key("a"));
  key_input(context, released(char_key("a")));
  EXPECT_THAT(context.journal, IsEmpty());
}

// While hint selection is active, each character of the text goes to the hint in turn and is
// logged as its hex code ('a' 0x61, 'b' 0x62). ArrowUp has no text and its Copy binding does not
// run, and the release writes nothing.
TEST(KeyInputTest, HintSelectionTakesTheText) {
  FakeKeyInputContext context;
  context.hint_active = true;
  context.bindings = {key_binding(NamedKey::ArrowUp, UnitAction::Copy)};
  context.mode = kEventTypes;
  key_input(context, char_key("ab"));
  key_input(context, named_key(NamedKey::ArrowUp));
  key_input(context, released(char_key("a")));
  EXPECT_THAT(context.journal, ElementsAre("hint:61", "hint:62"));
}

// While the search waits, it passes over both the release of the key that started it and a key
// without text. The 'x' press is taken by the search instead of running its Copy binding, and is
// logged by its hex code, 0x78.
TEST(KeyInputTest, PendingInlineSearchTakesTheNextCharacter) {
  FakeKeyInputContext context;
  context.mode = TermMode::VI;
  context.inline_pending = true;
  context.bindings = {key_binding(bindings::CharacterKey{"x"}, UnitAction::Copy)};
  key_input(context, released(char_key("f")));       // the release of the action's key
  key_input(context, named_key(NamedKey::ArrowUp));  // no text: still waiting
  EXPECT_TRUE(context.inline_pending);
  key_input(context, char_key("x"));
  EXPECT_FALSE(context.inline_pending);
  // Receiving the character (input methods off, the search run) is the search's own step.
  EXPECT_THAT(context.journal, ElementsAre("ime_vi:off", "inline:78"));
}

// Each press in search mode journals postpone first. 'z' goes to the search as text because its
// Copy binding excludes search mode, and Backspace goes as 0x7f. Enter runs SearchConfirm, whose
// binding requires search mode, instead of being sent as text, and the release adds nothing.
TEST(KeyInputTest, SearchBarTakesTheText) {
  FakeKeyInputContext context;
  context.search = true;
  context.mode = kEventTypes;
  context.bindings = {
      key_binding(NamedKey::Enter, bindings::SearchAction::SearchConfirm, 0, BindingLocation::Any, BindingMode::SEARCH),
      key_binding(bindings::CharacterKey{"z"}, UnitAction::Copy, 0, BindingLocation::Any, 0, BindingMode::SEARCH),
  };
  key_input(context, char_key("z"));
  key_input(context, named_key(NamedKey::Backspace, "\x7f"));
  key_input(context, named_key(NamedKey::Enter, "\r"));
  key_input(context, released(char_key("z")));
  EXPECT_THAT(context.journal, ElementsAre("postpone", "search:7a", "postpone", "search:7f", "postpone",
                                           "execute:Search(SearchConfirm)"));
}

// In vi mode neither the unbound 'q', nor F1, nor the release reaches the peer or the journal,
// even with event types on.
TEST(KeyInputTest, ViModeWritesNothingToThePeer) {
  FakeKeyInputContext context;
  context.mode = TermMode::VI | kEventTypes;
  key_input(context, char_key("q"));
  key_input(context, named_key(NamedKey::F1));
  key_input(context, released(char_key("q")));
  EXPECT_THAT(context.journal, IsEmpty());
}

// With the view scrolled back (offset 12), typing scrolls to the bottom after clearing the
// selection and before the write.
TEST(KeyInputTest, TypingHidesTheMouseAndScrollsToTheBottom) {
  FakeKeyInputContext context;
  context.offset = 12;
  key_input(context, char_key("a"));
  EXPECT_THAT(context.journal,
              ElementsAre("blink", "hide_mouse", "hint_stale", "clear_selection", "scroll_bottom", "pty:a"));

  // Already hidden: not hidden again; the configuration can keep the mouse cursor.
  context.journal.clear();
  // The same context after 'a': the expected journal has no hint_stale and no scroll_bottom entry
  // either.
  key_input(context, char_key("b"));
  EXPECT_THAT(context.journal, ElementsAre("blink", "clear_selection", "pty:b"));
  // A fresh context with hiding off: the expected journal lacks both hide_mouse and hint_stale.
  FakeKeyInputContext keeps_mouse;
  keeps_mouse.hide_when_typing = false;
  key_input(keeps_mouse, char_key("a"));
  EXPECT_THAT(keeps_mouse.journal, ElementsAre("blink", "clear_selection", "pty:a"));
}

// Pressing and releasing left Shift under all keys and event types is reported to the peer: the
// press with modifier field 2, the release with 1:3. None of the typing steps runs, so there is no
// blink, mouse, selection or scroll entry, and the offset stays 3.
TEST(KeyInputTest, ModifierKeysAndReleasesDoNotStartInput) {
  FakeKeyInputContext context;
  context.mode = kAllKeys | kEventTypes;
  context.offset = 3;
  context.mods = kShift;
  key_input(context, at(named_key(NamedKey::Shift), KeyLocation::Left));
  key_input(context, released(at(named_key(NamedKey::Shift), KeyLocation::Left)));
  EXPECT_THAT(context.journal, ElementsAre("pty:\x1b[57441;2u", "pty:\x1b[57441;1:3u"));
  EXPECT_EQ(context.offset, 3u);
}

// hint_active is the opposite of search, so each pass turns on exactly one of the two; in either
// case the release of 'a' writes nothing to the peer.
TEST(KeyInputTest, ReleasesInSearchOrHintSelectionWriteNothing) {
  for (const bool search : {true, false}) {
    FakeKeyInputContext context;
    context.mode = kEventTypes | kAllKeys;
    context.search = search;
    context.hint_active = !search;
    key_input(context, released(char_key("a")));
    EXPECT_THAT(context.pty, IsEmpty());
  }
}

}  // namespace
}  // namespace vozizu::input
