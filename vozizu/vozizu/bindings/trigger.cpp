/*
 * Reads the `mode`, `mods`, `key` and `mouse` fields of a binding entry and prints key and mouse
 * triggers back as text. `read_mode` and `read_mods` split the text at `|`, trim and lower-case
 * each piece, and OR in the bits of the matching table entry; the first piece that matches nothing
 * ends the read with an error that quotes the piece as written. `read_binding_key` tries, in this
 * order, a 32-bit integer scancode, a single code point, the alias table, the `Dead` prefix and
 * the named keys, and otherwise reports every named key name. The alias table and that name list
 * are built once, on first use, in function-local statics.
 */
#include "vozizu/bindings/trigger.h"
#include "vozizu/base/quoted.h"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "vozizu/config/core/errors.h"
#include "vozizu/config/core/text.h"
#include "vozizu/unicode/text.h"
#include "vozizu/unicode/utf8.h"

namespace vozizu::bindings {
namespace {

constexpr std::string_view kModeExpected =
    "a combination of AppCursor | AppKeypad | Alt | Vi, possibly with negation (~)";
constexpr std::string_view kModsExpected = "None or a subset of Shift|Control|Super|Command|Alt|Option";
constexpr std::string_view kMouseExpected =
    "one of `Left`, `Right`, `Middle`, `Back`, `Forward`, `WheelUp`, `WheelDown` or a button number from 0 to 65535";

// Pieces between "|" separators, empty ones included ("" is one empty piece).
std::vector<std::string_view> split_pieces(std::string_view text) {
  std::vector<std::string_view> pieces;
  for (;;) {
    // When there is no further bar, `substr(0, npos)` takes the whole rest and the loop ends. A
    // trailing bar therefore leaves one last empty piece: `"Vi|"` gives `"Vi"` and `""`.
    const std::size_t bar = text.find('|');
    pieces.push_back(text.substr(0, bar));
    if (bar == std::string_view::npos) {
      return pieces;
    }
    text.remove_prefix(bar + 1);
  }
}

// Trimming happens before lower-casing, and a leading `~` stays part of the name. A blank between
// `~` and the flag name therefore survives and makes the piece fail to match.
std::string normalized_piece(std::string_view piece) { return unicode::to_lowercase(unicode::trim_white_space(piece)); }

// The caller passes the raw piece, not the normalized one, so the message shows exactly what was
// written.
Error invalid_piece(std::string_view piece, std::string_view expected) {
  return config::invalid_value("string " + vozizu::quoted(piece), expected);
}

// One accepted spelling of a key, together with the location the binding must match.
struct Alias {
  std::string_view name;
  Key key;
  BindingLocation location;
};

Key character(std::string_view text) { return CharacterKey{std::string(text)}; }

// Built once on first call. The lookup in `read_binding_key` scans it linearly with exact,
// case-sensitive comparison. The names `Left` and `Right` here mean arrow keys and are unrelated
// to the mouse button names.
const std::vector<Alias>& aliases() {
  using enum BindingLocation;
  static const std::vector<Alias> kAliases = [] {
    std::vector<Alias> table = {
        {"Up", NamedKey::ArrowUp, Any},
        {"Down", NamedKey::ArrowDown, Any},
        {"Left", NamedKey::ArrowLeft, Any},
        {"Right", NamedKey::ArrowRight, Any},
        {"Back", NamedKey::Backspace, Any},
        {"Enter", NamedKey::Enter, Standard},
        {"Return", NamedKey::Enter, Standard},
        {"NumpadEnter", NamedKey::Enter, Numpad},
        {"Plus", character("+"), Standard},
        {"Minus", character("-"), Standard},
        {"Equals", character("="), Standard},
        {"Asterisk", character("*"), Standard},
        {"Comma", character(","), Standard},
        {"Slash", character("/"), Standard},
        {"At", character("@"), Any},
        {"Colon", character(":"), Any},
        {"Semicolon", character(";"), Any},
        {"Period", character("."), Any},
        {"LBracket", character("["), Any},
        {"RBracket", character("]"), Any},
        {"Backslash", character("\\"), Any},
        {"NumpadAdd", character("+"), Numpad},
        {"NumpadSubtract", character("-"), Numpad},
        {"NumpadMultiply", character("*"), Numpad},
        {"NumpadDivide", character("/"), Numpad},
        {"NumpadDecimal", character("."), Numpad},
        {"NumpadComma", character(","), Numpad},
        {"NumpadEquals", character("="), Numpad},
    };
    static constexpr std::array<std::string_view, 10> kKeyDigits = {"Key0", "Key1", "Key2", "Key3", "Key4",
                                                                    "Key5", "Key6", "Key7", "Key8", "Key9"};
    static constexpr std::array<std::string_view, 10> kNumpadDigits = {
        "Numpad0", "Numpad1", "Numpad2", "Numpad3", "Numpad4", "Numpad5", "Numpad6", "Numpad7", "Numpad8", "Numpad9"};
    // Adds the twenty digit aliases: `KeyN` at location Standard and `NumpadN` at location Numpad.
    // For example, digit 1 makes `'0' + 1`, the character `"1"`, for both `Key1` and `Numpad1`.
    for (std::size_t digit = 0; digit < 10; ++digit) {
      const std::string text(1, static_cast<char>('0' + digit));
      table.push_back({kKeyDigits[digit], character(text), Standard});
      table.push_back({kNumpadDigits[digit], character(text), Numpad});
    }
    return table;
  }();
  return kAliases;
}

// The only code point of the text, when it holds exactly one.
std::optional<char32_t> single_code_point(std::string_view text) {
  if (text.empty()) return std::nullopt;
  // Decodes only the first UTF-8 sequence. The text qualifies only if that sequence is complete
  // and uses every byte: `"Ä"` (two bytes, one code point) passes, while `"ab"` fails because the
  // first step has length 1 of 2.
  const unicode::Utf8Step first = unicode::decode_utf8(text, 0);
  if (first.status != unicode::Utf8Status::complete || first.length != text.size()) {
    return std::nullopt;
  }
  return first.code_point;
}

// "Dead" alone is a dead key without a known character; "Dead" and one character names that character.
Result<BindingKey> read_dead_key(std::string_view text) {
  // The caller has already checked that the text starts with `Dead`, so skipping four bytes is in
  // range. `"Dead^"` leaves `"^"` and yields a dead key for `'^'`, while `"DeadKey"` leaves three
  // code points and fails.
  const std::string_view rest = text.substr(4);
  if (rest.empty()) {
    return BindingKey(Keycode{DeadKey{}, BindingLocation::Any});
  }
  if (const std::optional<char32_t> code_point = single_code_point(rest)) {
    return BindingKey(Keycode{DeadKey{*code_point}, BindingLocation::Any});
  }
  return config::invalid_value("string " + vozizu::quoted(text),
                               "a dead key written as `Dead` or `Dead` followed by one character");
}

// Walks indices 0 up to `kNamedKeyCount` cast to `NamedKey`, so the names appear in enum numbering
// order. This is the list that the unknown-variant message prints.
std::vector<std::string_view> all_named_key_names() {
  std::vector<std::string_view> names;
  names.reserve(kNamedKeyCount);
  for (std::size_t i = 0; i < kNamedKeyCount; ++i) {
    names.push_back(named_key_name(static_cast<NamedKey>(i)));
  }
  return names;
}

}  // namespace

// The output follows this table's order, not the order the flags were written in; for example,
// bits 0x09 print as `APP_CURSOR | VI`.
std::string BindingMode::flags_to_string() const {
  static constexpr std::array<std::pair<std::uint8_t, std::string_view>, 7> kNames = {{
      {APP_CURSOR, "APP_CURSOR"},
      {APP_KEYPAD, "APP_KEYPAD"},
      {ALT_SCREEN, "ALT_SCREEN"},
      {VI, "VI"},
      {SEARCH, "SEARCH"},
      {DISAMBIGUATE_ESC_CODES, "DISAMBIGUATE_ESC_CODES"},
      {REPORT_ALL_KEYS_AS_ESC, "REPORT_ALL_KEYS_AS_ESC"},
  }};
  std::string out;
  for (const auto& [flag, name] : kNames) {
    if ((bits & flag) != 0) {
      // A separator is placed only before names after the first.
      out += out.empty() ? "" : " | ";
      out += name;
    }
  }
  return out.empty() ? "0x0" : out;
}

Result<ModeWrapper> read_mode(const config::Value& value) {
  const std::string* text = value.as_string();
  // Any non-string value, such as the integer 1, fails as an invalid type before any splitting.
  if (text == nullptr) {
    return config::invalid_type(value, kModeExpected);
  }
  static constexpr std::array<std::pair<std::string_view, std::uint8_t>, 5> kFlags = {{
      {"appcursor", BindingMode::APP_CURSOR},
      {"appkeypad", BindingMode::APP_KEYPAD},
      {"alt", BindingMode::ALT_SCREEN},
      {"vi", BindingMode::VI},
      {"search", BindingMode::SEARCH},
  }};
  ModeWrapper result;
  for (const std::string_view piece : split_pieces(*text)) {
    const std::string name = normalized_piece(piece);
    // Negation is detected after trimming, so `" ~appkeypad "` is accepted, but `"~ Vi"` leaves `"
    // vi"` as the flag name, which matches nothing.
    const bool negated = name.starts_with('~');
    const std::string_view flag_name = negated ? std::string_view(name).substr(1) : std::string_view(name);
    bool matched = false;
    for (const auto& [candidate, flag] : kFlags) {
      if (candidate == flag_name) {
        (negated ? result.not_mode : result.mode).bits |= flag;
        matched = true;
        break;
      }
    }
    if (!matched) {
      return invalid_piece(piece, kModeExpected);
    }
  }
  return result;
}

Result<ModsWrapper> read_mods(const config::Value& value) {
  const std::string* text = value.as_string();
  if (text == nullptr) {
    // Like `read_mode`, a non-string value is an invalid type before any splitting.
    return config::invalid_type(value, kModsExpected);
  }
  // Aliases share bits (`option` with `alt`, `command` with `super`), and `none` contributes 0. An
  // empty text is one empty piece, which matches nothing and fails.
  static constexpr std::array<std::pair<std::string_view, std::uint32_t>, 7> kNames = {{
      {"shift", modifiers::kShift},
      {"control", modifiers::kControl},
      {"alt", modifiers::kAlt},
      {"option", modifiers::kAlt},
      {"super", modifiers::kSuper},
      {"command", modifiers::kSuper},
      {"none", 0},
  }};
  ModsWrapper result;
  for (const std::string_view piece : split_pieces(*text)) {
    const std::string name = normalized_piece(piece);
    bool matched = false;
    for (const auto& [candidate, flag] : kNames) {
      if (candidate == name) {
        result.state |= flag;
        matched = true;
        break;
      }
    }
    if (!matched) {
      return invalid_piece(piece, kModsExpected);
    }
  }
  return result;
}

Result<BindingKey> read_binding_key(const config::Value& value) {
  // Only an integer from 0 to 0xFFFFFFFF becomes a scancode. Any other integer falls through to
  // the string check below and fails there, giving for example `invalid type: integer \`-1\`,
  // expected a string`.
  if (const std::int64_t* number = value.as_integer(); number != nullptr && *number >= 0 && *number <= 0xFFFFFFFF) {
    return BindingKey(PhysicalKey{static_cast<std::uint32_t>(*number)});
  }
  const std::string* text = value.as_string();
  if (text == nullptr) {
    return config::invalid_type(value, "a string");
  }
  // This runs before the alias lookup, so `"+"` binds at location Any while `"Plus"` binds at
  // Standard. A one-character name never reaches the alias table, and it is lower-cased (`"A"`
  // gives `'a'`).
  if (single_code_point(*text)) {
    return BindingKey(Keycode{CharacterKey{unicode::to_lowercase(*text)}, BindingLocation::Any});
  }
  for (const Alias& alias : aliases()) {
    if (alias.name == *text) {
      return BindingKey(Keycode{alias.key, alias.location});
    }
  }
  // Every text that starts with `Dead` is decided by `read_dead_key` and never reaches the named
  // keys. The length test is implied by the prefix test.
  if (text->size() >= 4 && text->starts_with("Dead")) {
    return read_dead_key(*text);
  }
  // The tests show that this match is case-sensitive: `"tab"` and `"ARROWUP"` fail.
  if (const std::optional<NamedKey> named = named_key_from_name(*text)) {
    return BindingKey(Keycode{*named, BindingLocation::Any});
  }
  // The list is built on the first failure and reused afterwards.
  static const std::vector<std::string_view> kNames = all_named_key_names();
  return config::unknown_variant(*text, kNames);
}

Result<MouseTrigger> read_mouse_trigger(const config::Value& value) {
  using Kind = MouseTrigger::Kind;
  // Names are compared exactly, so `"left"` fails; there is no name for `Other`, which is written
  // only as a number. Named buttons carry button 0.
  if (const std::string* text = value.as_string()) {
    static constexpr std::array<std::pair<std::string_view, Kind>, 7> kButtons = {{
        {"Left", Kind::Left},
        {"Right", Kind::Right},
        {"Middle", Kind::Middle},
        {"Back", Kind::Back},
        {"Forward", Kind::Forward},
        {"WheelUp", Kind::WheelUp},
        {"WheelDown", Kind::WheelDown},
    }};
    for (const auto& [name, kind] : kButtons) {
      if (name == *text) {
        return MouseTrigger{kind, 0};
      }
    }
    return config::invalid_value("string " + vozizu::quoted(*text), kMouseExpected);
  }
  if (const std::int64_t* number = value.as_integer()) {
    // Out-of-range integers are reported as an invalid value, not an invalid type; floats and
    // other kinds reach the invalid-type return below.
    if (*number < 0 || *number > 0xFFFF) {
      return config::invalid_value(config::describe_integer(*number), kMouseExpected);
    }
    return MouseTrigger::other(static_cast<std::uint16_t>(*number));
  }
  return config::invalid_type(value, kMouseExpected);
}

std::string binding_key_to_string(const BindingKey& key) {
  if (const PhysicalKey* physical = std::get_if<PhysicalKey>(&key)) {
    return fmt::format("Scancode({})", physical_key_to_string(*physical));
  }
  const Keycode& keycode = std::get<Keycode>(key);
  // Indexed by the enum's underlying value, so this table must keep the order Standard, Numpad,
  // Any.
  static constexpr std::array<std::string_view, 3> kLocations = {"Standard", "Numpad", "Any"};
  return fmt::format("Keycode {{ key: {}, location: {} }}", key_to_string(keycode.key),
                     kLocations.at(static_cast<std::size_t>(keycode.location)));
}

std::string mouse_trigger_to_string(MouseTrigger trigger) {
  // Indexed by `Kind`'s underlying value, so this order must match the enum declaration.
  static constexpr std::array<std::string_view, 8> kNames = {"Left",    "Right", "Middle",  "Back",
                                                             "Forward", "Other", "WheelUp", "WheelDown"};
  // `Other` is handled first so that its button number is printed, for example `Other(8)`.
  if (trigger.kind == MouseTrigger::Kind::Other) {
    return fmt::format("Other({})", trigger.button);
  }
  return std::string(kNames.at(static_cast<std::size_t>(trigger.kind)));
}

}  // namespace vozizu::bindings
