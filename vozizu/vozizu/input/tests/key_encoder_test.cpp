// The key encoder: every row family of the code tables in legacy and protocol mode, each keyboard
// protocol flag, the choice between text and sequence, and Alt handling.

#include <string>

#include <gtest/gtest.h>

#include "input/tests/key_event_builders.h"
#include "vozizu/input/key_encoder.h"

namespace vozizu::input {
namespace {

using namespace testing;  // NOLINT: the builders
using terminal::TermMode;

// One row of the sequence table. It holds a label for SCOPED_TRACE, the key event, the modifier
// state bits handed straight to the encoder, the terminal mode, and the exact bytes expected. An
// empty string means no sequence.
struct SequenceCase {
  const char* what;
  KeyEvent key;
  // These bits reach build_sequence unfiltered; key input would first pass them through
  // encoding_modifiers.
  std::uint32_t mods;
  // The modes are ORed flags. Associated text or alternate keys without another protocol flag
  // leave the encoder without protocol forms, as the last rows of the associated-text group show.
  TermMode mode;
  std::string bytes;
};

// The modifier parameter is the wire sum plus one. Control alone gives 5 in ESC[1;5A, Control with
// Shift gives 6 in ESC[3;6~, and all four give 1+2+4+8+1 = 16 in ESC[20;16~. With no modifier, a
// legacy letter row drops its parameter list entirely (ESC[A), while a tilde row keeps its number
// (ESC[2~). Rows whose bytes are empty pin keys that have no form in that mode.
TEST(KeyEncoderTest, BuildsTheSequenceOfEachRowFamily) {
  // Protocol character rows report the unshifted character under Shift, so Shift+A gives
  // ESC[97;2u. With alternate keys on, the shifted character follows a colon (ESC[97:65;2u).
  // Without Shift the row reports the character itself, so A under Caps Lock gives ESC[65u.
  // Associated text forces a modifier field of 1 when nothing is held (ESC[97;1;97u), is never a
  // lone control character (Control+c gives ESC[99;5u) and appears only on presses. A
  // two-character key reports code 0, with both characters in the text field.
  const SequenceCase cases[] = {
      // Legacy letter rows: no payload without parameters, "1" with them.
      {"Control+ArrowUp, legacy", named_key(NamedKey::ArrowUp), kControl, kLegacy, "\x1b[1;5A"},
      {"ArrowUp, legacy", named_key(NamedKey::ArrowUp), 0, kLegacy, "\x1b[A"},
      {"Home", named_key(NamedKey::Home), 0, kLegacy, "\x1b[H"},
      {"Shift+End", named_key(NamedKey::End), kShift, kLegacy, "\x1b[1;2F"},
      {"F1", named_key(NamedKey::F1), 0, kLegacy, "\x1b[P"},
      {"Alt+F2", named_key(NamedKey::F2), kAlt, kLegacy, "\x1b[1;3Q"},
      {"F3, legacy", named_key(NamedKey::F3), 0, kLegacy, "\x1b[R"},
      {"Super+F4", named_key(NamedKey::F4), kSuper, kLegacy, "\x1b[1;9S"},
      // Legacy tilde rows.
      {"Insert", named_key(NamedKey::Insert), 0, kLegacy, "\x1b[2~"},
      {"Control+Shift+Delete", named_key(NamedKey::Delete), kControl | kShift, kLegacy, "\x1b[3;6~"},
      {"PageUp", named_key(NamedKey::PageUp), 0, kLegacy, "\x1b[5~"},
      {"PageDown", named_key(NamedKey::PageDown), 0, kLegacy, "\x1b[6~"},
      {"Shift+F5, legacy", named_key(NamedKey::F5), kShift, kLegacy, "\x1b[15;2~"},
      {"F6", named_key(NamedKey::F6), 0, kLegacy, "\x1b[17~"},
      {"F12", named_key(NamedKey::F12), 0, kLegacy, "\x1b[24~"},
      {"F13, legacy", named_key(NamedKey::F13), 0, kLegacy, "\x1b[25~"},
      {"F20, legacy", named_key(NamedKey::F20), 0, kLegacy, "\x1b[34~"},
      {"all modifiers", named_key(NamedKey::F9), kShift | kAlt | kControl | kSuper, kLegacy, "\x1b[20;16~"},
      // Function-like keys without a legacy form and non-protocol characters encode to nothing.
      {"F21, legacy", named_key(NamedKey::F21), 0, kLegacy, ""},
      {"MediaPlay, legacy", named_key(NamedKey::MediaPlay), 0, kLegacy, ""},
      {"Clear", named_key(NamedKey::Clear), 0, kLegacy, ""},
      {"Control+key without text, legacy", char_key("x", std::nullopt), kControl, kLegacy, ""},
      {"numpad digit, legacy", at(char_key("5"), KeyLocation::Numpad), 0, kLegacy, ""},
      {"numpad ArrowUp, legacy", at(named_key(NamedKey::ArrowUp), KeyLocation::Numpad), 0, kLegacy, "\x1b[A"},
      {"dead key", other_key(platform::DeadKey{U'^'}), 0, kDisambiguate, ""},
      {"unidentified key", other_key(platform::UnidentifiedKey{0x99}), 0, kDisambiguate, ""},
      // Protocol mode: legacy rows keep their form; named-key table.
      {"ArrowUp, protocol", named_key(NamedKey::ArrowUp), 0, kDisambiguate, "\x1b[A"},
      {"F3, protocol", named_key(NamedKey::F3), 0, kDisambiguate, "\x1b[13~"},
      {"Control+F3, protocol", named_key(NamedKey::F3), kControl, kDisambiguate, "\x1b[13;5~"},
      {"F13, protocol", named_key(NamedKey::F13), 0, kDisambiguate, "\x1b[57376u"},
      {"F35, protocol", named_key(NamedKey::F35), 0, kDisambiguate, "\x1b[57398u"},
      {"ScrollLock", named_key(NamedKey::ScrollLock), 0, kDisambiguate, "\x1b[57359u"},
      {"PrintScreen", named_key(NamedKey::PrintScreen), 0, kDisambiguate, "\x1b[57361u"},
      {"Pause", named_key(NamedKey::Pause), 0, kDisambiguate, "\x1b[57362u"},
      {"ContextMenu", named_key(NamedKey::ContextMenu), 0, kDisambiguate, "\x1b[57363u"},
      {"MediaPlay", named_key(NamedKey::MediaPlay), 0, kDisambiguate, "\x1b[57428u"},
      {"MediaStop", named_key(NamedKey::MediaStop), 0, kDisambiguate, "\x1b[57432u"},
      {"MediaTrackPrevious", named_key(NamedKey::MediaTrackPrevious), 0, kDisambiguate, "\x1b[57436u"},
      {"AudioVolumeMute", named_key(NamedKey::AudioVolumeMute), 0, kDisambiguate, "\x1b[57440u"},
      {"Clear, protocol", named_key(NamedKey::Clear), 0, kDisambiguate, ""},
      // Text-like named keys in protocol mode.
      {"Enter", named_key(NamedKey::Enter, "\r"), 0, kDisambiguate, "\x1b[13u"},
      {"Shift+Tab", named_key(NamedKey::Tab, "\t"), kShift, kDisambiguate, "\x1b[9;2u"},
      {"Space", named_key(NamedKey::Space, " "), 0, kAllKeys, "\x1b[32u"},
      {"Backspace", named_key(NamedKey::Backspace, "\x7f"), kControl, kDisambiguate, "\x1b[127;5u"},
      {"Escape", named_key(NamedKey::Escape, "\x1b"), 0, kDisambiguate, "\x1b[27u"},
      // Numpad in protocol mode.
      {"numpad 5, protocol", at(char_key("5"), KeyLocation::Numpad), 0, kDisambiguate, "\x1b[57404u"},
      {"numpad 0", at(char_key("0"), KeyLocation::Numpad), 0, kDisambiguate, "\x1b[57399u"},
      {"numpad 9", at(char_key("9"), KeyLocation::Numpad), 0, kDisambiguate, "\x1b[57408u"},
      {"numpad .", at(char_key("."), KeyLocation::Numpad), 0, kDisambiguate, "\x1b[57409u"},
      {"numpad /", at(char_key("/"), KeyLocation::Numpad), 0, kDisambiguate, "\x1b[57410u"},
      {"numpad *", at(char_key("*"), KeyLocation::Numpad), 0, kDisambiguate, "\x1b[57411u"},
      {"numpad -", at(char_key("-"), KeyLocation::Numpad), 0, kDisambiguate, "\x1b[57412u"},
      {"numpad +", at(char_key("+"), KeyLocation::Numpad), 0, kDisambiguate, "\x1b[57413u"},
      {"numpad =", at(char_key("="), KeyLocation::Numpad), 0, kDisambiguate, "\x1b[57415u"},
      {"numpad Enter", at(named_key(NamedKey::Enter, "\r"), KeyLocation::Numpad), 0, kDisambiguate, "\x1b[57414u"},
      {"numpad ArrowLeft", at(named_key(NamedKey::ArrowLeft), KeyLocation::Numpad), 0, kDisambiguate, "\x1b[57417u"},
      {"numpad ArrowDown", at(named_key(NamedKey::ArrowDown), KeyLocation::Numpad), kShift, kDisambiguate,
       "\x1b[57420;2u"},
      {"numpad PageUp", at(named_key(NamedKey::PageUp), KeyLocation::Numpad), 0, kDisambiguate, "\x1b[57421u"},
      {"numpad End", at(named_key(NamedKey::End), KeyLocation::Numpad), 0, kDisambiguate, "\x1b[57424u"},
      {"numpad Delete", at(named_key(NamedKey::Delete), KeyLocation::Numpad), 0, kDisambiguate, "\x1b[57426u"},
      // "," is not in the numpad table: a plain character code.
      {"numpad ,", at(char_key(","), KeyLocation::Numpad), 0, kDisambiguate, "\x1b[44u"},
      // Characters in protocol mode.
      {"Control+a", char_key("a", "\x01"), kControl, kDisambiguate, "\x1b[97;5u"},
      {"A without Shift (Caps Lock)", char_key("A", "A", "a"), 0, kAllKeys, "\x1b[65u"},
      {"Shift+A", char_key("A", "A", "a"), kShift, kAllKeys, "\x1b[97;2u"},
      {"Shift+A, alternate keys", char_key("A", "A", "a"), kShift, kAlternate | kAllKeys, "\x1b[97:65;2u"},
      {"Shift+1 (US), alternate keys", char_key("!", "!", "1"), kShift, kAlternate | kAllKeys, "\x1b[49:33;2u"},
      {"Shift+\xc3\x84", char_key("\xc3\x84", "\xc3\x84", "\xc3\xa4"), kShift, kAlternate | kAllKeys,
       "\x1b[228:196;2u"},
      {"Alt+x", char_key("x"), kAlt, kDisambiguate, "\x1b[120;3u"},
      {"two-character key without text", char_key("ab", std::nullopt), kControl, kDisambiguate, ""},
      {"two-character key, all keys", char_key("ab"), 0, kAllKeys, ""},
      {"two-character key with associated text", char_key("ab"), 0, kAllKeys | kAssociated, "\x1b[0;1;97:98u"},
      // Event types: presses carry none, repeats 2, releases 3.
      {"press of a, event types", char_key("a"), 0, kEventTypes, "\x1b[97u"},
      {"repeat of a", repeated(char_key("a")), 0, kEventTypes, "\x1b[97;1:2u"},
      {"release of a", released(char_key("a")), 0, kEventTypes, "\x1b[97;1:3u"},
      {"release of Control+ArrowUp", released(named_key(NamedKey::ArrowUp)), kControl, kEventTypes, "\x1b[1;5:3A"},
      {"repeat without event types", repeated(char_key("a")), 0, kAllKeys, "\x1b[97u"},
      // Associated text: presses only, never a lone control character.
      {"associated text", char_key("a"), 0, kAllKeys | kAssociated, "\x1b[97;1;97u"},
      {"associated text, shifted", char_key("A", "A", "a"), kShift, kAllKeys | kAssociated, "\x1b[97;2;65u"},
      {"associated text not on release", released(char_key("a")), 0, kAllKeys | kAssociated | kEventTypes,
       "\x1b[97;1:3u"},
      {"Control+c carries no text", char_key("c", "\x03"), kControl, kAllKeys | kAssociated, "\x1b[99;5u"},
      {"associated text alone is not protocol mode", char_key("a"), 0, kAssociated, ""},
      {"alternate keys alone are not protocol mode", char_key("A", "A", "a"), kShift, kAlternate, ""},
      // Modifier and lock keys, all keys as escapes only.
      {"left Shift press", at(named_key(NamedKey::Shift), KeyLocation::Left), kShift, kAllKeys, "\x1b[57441;2u"},
      {"left Shift press, state not yet updated", at(named_key(NamedKey::Shift), KeyLocation::Left), 0, kAllKeys,
       "\x1b[57441;2u"},
      {"left Shift release", released(at(named_key(NamedKey::Shift), KeyLocation::Left)), kShift,
       kAllKeys | kEventTypes, "\x1b[57441;1:3u"},
      {"right Control", at(named_key(NamedKey::Control), KeyLocation::Right), 0, kAllKeys, "\x1b[57448;5u"},
      {"left Alt", at(named_key(NamedKey::Alt), KeyLocation::Left), 0, kAllKeys, "\x1b[57443;3u"},
      {"right Super with Shift", at(named_key(NamedKey::Super), KeyLocation::Right), kShift, kAllKeys,
       "\x1b[57450;10u"},
      {"left Hyper", at(named_key(NamedKey::Hyper), KeyLocation::Left), 0, kAllKeys, "\x1b[57445u"},
      {"Meta, standard location takes the right code", named_key(NamedKey::Meta), 0, kAllKeys, "\x1b[57452u"},
      {"CapsLock", named_key(NamedKey::CapsLock), 0, kAllKeys, "\x1b[57358u"},
      {"NumLock", named_key(NamedKey::NumLock), 0, kAllKeys, "\x1b[57360u"},
      {"Shift without all keys", at(named_key(NamedKey::Shift), KeyLocation::Left), kShift, kDisambiguate, ""},
      {"AltGraph", named_key(NamedKey::AltGraph), 0, kAllKeys, ""},
      {"Fn", named_key(NamedKey::Fn), 0, kAllKeys, ""},
  };
  // Event-type rows put the type after a colon in the modifier field, again forcing 1 when nothing
  // is held: a repeat is ESC[97;1:2u and a release ESC[97;1:3u. A press carries no type, and a
  // repeat without the event-types flag looks like a press. Legacy-form keys keep their letter, as
  // in ESC[1;5:3A.
  for (const SequenceCase& c : cases) {
    // SCOPED_TRACE names the failing row, since every row runs through the same EXPECT_EQ and the
    // loop continues past failures.
    SCOPED_TRACE(c.what);
    // Modifier-key rows show the encoder adjusting for the key itself. A left Shift press reports
    // 2 whether or not the state already holds Shift. A left Shift release with Shift still in the
    // state reports 1. Right Super with Shift reports 1+1+8 = 10. Hyper and Meta carry no modifier
    // parameter, and under disambiguate alone a Shift press yields nothing.
    EXPECT_EQ(build_sequence(c.key, c.mods, c.mode), c.bytes);
  }
}

// One row of the decision table: the same inputs as a sequence row, plus whether
// should_build_sequence must pick the escape sequence (true) over the key's text (false).
struct DecisionCase {
  const char* what;
  KeyEvent key;
  std::uint32_t mods;
  TermMode mode;
  bool sequence;
};

// Outside protocol mode a key with text is sent as text whatever its modifiers, so Control+Tab and
// Control+a stay text. Keys without text take the sequence path, including MediaPlay, which then
// encodes to nothing. Under disambiguate alone, plain a, plain Enter, Shift+a and Shift+Space stay
// text. Escape, numpad digits, Control or Alt combinations, and Shift with Tab, Enter, Backspace,
// Escape or a textless key become sequences.
TEST(KeyEncoderTest, ChoosesBetweenTextAndSequence) {
  // All-keys mode turns every key into a sequence, while the event-types flag alone leaves plain a
  // as text.
  const DecisionCase cases[] = {
      {"text-like keys are text outside protocol mode", named_key(NamedKey::Enter, "\r"), 0, kLegacy, false},
      {"Escape, legacy", named_key(NamedKey::Escape, "\x1b"), 0, kLegacy, false},
      {"Control+Tab, legacy", named_key(NamedKey::Tab, "\t"), kControl, kLegacy, false},
      {"function keys are sequences", named_key(NamedKey::F1), 0, kLegacy, true},
      {"MediaPlay passes (and encodes to nothing)", named_key(NamedKey::MediaPlay), 0, kLegacy, true},
      {"a character with text", char_key("a"), kControl, kLegacy, false},
      {"a character without text", char_key("a", std::nullopt), kControl, kLegacy, true},
      {"all keys: everything", char_key("a"), 0, kAllKeys, true},
      {"disambiguate: Escape", named_key(NamedKey::Escape, "\x1b"), 0, kDisambiguate, true},
      {"disambiguate: numpad digit", at(char_key("1"), KeyLocation::Numpad), 0, kDisambiguate, true},
      {"disambiguate: plain a", char_key("a"), 0, kDisambiguate, false},
      {"disambiguate: plain Enter", named_key(NamedKey::Enter, "\r"), 0, kDisambiguate, false},
      {"disambiguate: Control+a", char_key("a", "\x01"), kControl, kDisambiguate, true},
      {"disambiguate: Alt+Enter", named_key(NamedKey::Enter, "\r"), kAlt, kDisambiguate, true},
      {"disambiguate: Shift+a", char_key("A", "A", "a"), kShift, kDisambiguate, false},
      {"disambiguate: Shift+key without text", char_key("a", std::nullopt), kShift, kDisambiguate, true},
      {"disambiguate: Shift+Space", named_key(NamedKey::Space, " "), kShift, kDisambiguate, false},
      {"disambiguate: Shift+Tab", named_key(NamedKey::Tab, "\t"), kShift, kDisambiguate, true},
      {"disambiguate: Shift+Enter", named_key(NamedKey::Enter, "\r"), kShift, kDisambiguate, true},
      {"disambiguate: Shift+Backspace", named_key(NamedKey::Backspace, "\x7f"), kShift, kDisambiguate, true},
      {"disambiguate: Shift+Escape", named_key(NamedKey::Escape, "\x1b"), kShift, kDisambiguate, true},
      {"disambiguate: Shift+F1", named_key(NamedKey::F1), kShift, kDisambiguate, true},
      {"event types alone: plain a is text", char_key("a"), 0, kEventTypes, false},
  };
  for (const DecisionCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The row's own text counts as the text with all modifiers; its byte size is the length, zero
    // when the key has none.
    const std::size_t length = c.key.text ? c.key.text->size() : 0;
    EXPECT_EQ(should_build_sequence(c.key, length, c.mode, c.mods), c.sequence);
  }
}

// alt_sends_esc is true only with Alt held and either a named key, whatever its text, or a text of
// exactly one scalar.
TEST(KeyEncoderTest, AltCountsForNamedKeysAndSingleCharacters) {
  EXPECT_TRUE(alt_sends_esc(kAlt, platform::CharacterKey{"x"}, "x"));
  EXPECT_TRUE(alt_sends_esc(kAlt, NamedKey::Enter, "\r"));
  EXPECT_TRUE(alt_sends_esc(kAlt, NamedKey::ArrowUp, ""));
  // One character of several bytes is still one character.
  EXPECT_TRUE(alt_sends_esc(kAlt, platform::CharacterKey{"\xc3\xa9"}, "\xc3\xa9"));
  // Two scalars fail the count, so key input would drop Alt before encoding.
  EXPECT_FALSE(alt_sends_esc(kAlt, platform::CharacterKey{"ab"}, "ab"));
  // A character key with empty text has zero scalars and fails as well.
  EXPECT_FALSE(alt_sends_esc(kAlt, platform::CharacterKey{"x"}, ""));
  // Control alone never qualifies; the Alt bit itself must be held.
  EXPECT_FALSE(alt_sends_esc(kControl, platform::CharacterKey{"x"}, "x"));
}

// Only Shift, Control, Alt and Super count. CapsLock and AltGraph return false, so in key_input
// their presses do trigger the typing-start effects.
TEST(KeyEncoderTest, ModifierKeysAreTheFourHeldModifiers) {
  EXPECT_TRUE(is_modifier_key(named_key(NamedKey::Shift)));
  EXPECT_TRUE(is_modifier_key(named_key(NamedKey::Control)));
  EXPECT_TRUE(is_modifier_key(named_key(NamedKey::Alt)));
  EXPECT_TRUE(is_modifier_key(named_key(NamedKey::Super)));
  EXPECT_FALSE(is_modifier_key(named_key(NamedKey::CapsLock)));
  EXPECT_FALSE(is_modifier_key(named_key(NamedKey::AltGraph)));
  EXPECT_FALSE(is_modifier_key(char_key("a")));
}

}  // namespace
}  // namespace vozizu::input
