// The `mode`, `mods`, `key` and `mouse` field readers: accepted texts, case and blank handling, and
// the exact error texts.

#include <string>

#include <gtest/gtest.h>

#include "bindings/tests/bindings_test_support.h"
#include "config/core/tests/config_test_support.h"
#include "vozizu/bindings/trigger.h"

namespace vozizu::bindings {
namespace {

using config::testing::value_of;
using testing::describe_trigger;

// Tests for the four trigger-field readers. Each test hands a list of `TriggerCase` rows to
// `run_cases` together with the reader and a printer for that reader's result type. `run_cases`
// first checks that success or failure matches, then compares either the printed value or the
// error text with `expected`. `mode_error` and `mods_error` rebuild the reader's invalid-value
// message for one offending piece, so the two expected-text constants must match the readers'
// texts character for character.
constexpr const char* kModeExpected = "a combination of AppCursor | AppKeypad | Alt | Vi, possibly with negation (~)";
constexpr const char* kModsExpected = "None or a subset of Shift|Control|Super|Command|Alt|Option";

// `ok` selects what `expected` means: the printer's output when true, the error message when
// false.
struct TriggerCase {
  const char* toml;
  std::string expected;  // the printed result, or the error text
  bool ok;
};

// This is a template so that one loop serves readers that return different `Result` types, with a
// printer matched to each type.
template <typename Reader, typename Printer>
void run_cases(std::initializer_list<TriggerCase> cases, Reader read, Printer print) {
  for (const TriggerCase& c : cases) {
    SCOPED_TRACE(c.toml);
    auto result = read(value_of(c.toml));
    // Checking the success flag first, and fatally, means the next line never prints a failed
    // result or asks a successful one for its error. The streamed text shows what actually came
    // back.
    ASSERT_EQ(result.ok(), c.ok) << (result.ok() ? print(*result) : result.error().message);
    EXPECT_EQ(c.ok ? print(*result) : result.error().message, c.expected);
  }
}

// `piece` is the piece exactly as written, untrimmed, because the reader quotes the raw piece; for
// example `" AltScreen "` keeps its spaces.
std::string mode_error(const std::string& piece) {
  return "invalid value: string \"" + piece + "\", expected " + kModeExpected;
}
std::string mods_error(const std::string& piece) {
  return "invalid value: string \"" + piece + "\", expected " + kModsExpected;
}

// The reader accepts the same flag both required and excluded (`"Vi|~Vi"` gives VI / VI), merges
// repeated flags, and maps `alt` to ALT_SCREEN. It rejects a blank after `~`, a trailing `|`
// (whose empty piece fails), and the two keyboard-protocol flag names.
TEST(ModeReader, RequiredAndExcludedFlags) {
  const auto print = [](const ModeWrapper& m) {
    return m.mode.flags_to_string() + " / " + m.not_mode.flags_to_string();
  };
  run_cases(
      {
          {R"("Vi|~Search")", "VI / SEARCH", true},
          {R"(" ALT | ~appkeypad ")", "ALT_SCREEN / APP_KEYPAD", true},
          {R"("Vi|~Vi")", "VI / VI", true},
          {R"("AppCursor|vi|Vi")", "APP_CURSOR | VI / 0x0", true},
          {R"("search")", "SEARCH / 0x0", true},
          {R"("")", mode_error(""), false},
          {R"("Vi|")", mode_error(""), false},
          {R"("~ Vi")", mode_error("~ Vi"), false},
          {R"("Vi| AltScreen ")", mode_error(" AltScreen "), false},
          {R"("DisambiguateEscCodes")", mode_error("DisambiguateEscCodes"), false},
          {R"("~ReportAllKeysAsEsc")", mode_error("~ReportAllKeysAsEsc"), false},
          {"1", std::string("invalid type: integer `1`, expected ") + kModeExpected, false},
      },
      read_mode, print);
}

// `Command` prints as SUPER and `Option` as ALT because they share bits with `Super` and `Alt`;
// `None` adds no bits, so `"NONE|shift"` equals `"shift"`. `Ctrl` is not an accepted name.
TEST(ModsReader, ModifierSets) {
  const auto print = [](const ModsWrapper& m) { return modifiers_to_string(m.state); };
  run_cases(
      {
          {R"("None")", "0x0", true},
          {R"("Control|Shift")", "SHIFT | CONTROL", true},
          {R"(" shift | CONTROL ")", "SHIFT | CONTROL", true},
          {R"("Command")", "SUPER", true},
          {R"("Option|Alt")", "ALT", true},
          {R"("NONE|shift")", "SHIFT", true},
          {R"("Ctrl")", mods_error("Ctrl"), false},
          {R"("Shift|")", mods_error(""), false},
          {"[]", std::string("invalid type: sequence, expected ") + kModsExpected, false},
      },
      read_mods, print);
}

// A single character is lower-cased at location Any, while `Key1`, `Plus` and `Numpad…` aliases
// carry a fixed location. Integers within 32 bits become scancodes. A negative integer falls
// through to the string check and so reports an invalid type.
TEST(KeyReader, CharactersAliasesNamedKeysAndScancodes) {
  const auto print = [](const BindingKey& key) { return describe_trigger(key); };
  run_cases(
      {
          {R"("A")", "'a'@Any", true},
          {R"("a")", "'a'@Any", true},
          {R"("T")", "'t'@Any", true},
          {R"("1")", "'1'@Any", true},
          {R"("Key1")", "'1'@Standard", true},
          {R"("Numpad1")", "'1'@Numpad", true},
          {R"("+")", "'+'@Any", true},
          {R"("Plus")", "'+'@Standard", true},
          {R"("NumpadAdd")", "'+'@Numpad", true},
          {R"("Backslash")", "'\\'@Any", true},
          {R"("Ä")", "'ä'@Any", true},
          {R"("Enter")", "Enter@Standard", true},
          {R"("Return")", "Enter@Standard", true},
          {R"("NumpadEnter")", "Enter@Numpad", true},
          {R"("Tab")", "Tab@Any", true},
          {R"("Up")", "ArrowUp@Any", true},
          {R"("ArrowUp")", "ArrowUp@Any", true},
          {R"("Back")", "Backspace@Any", true},
          {R"("F35")", "F35@Any", true},
          {R"("Dead")", "Dead@Any", true},
          {R"("Dead^")", "Dead('^')@Any", true},
          {"36", "Scancode(PhysicalKey(0x24))", true},
          {"4294967295", "Scancode(PhysicalKey(0xffffffff))", true},
          {R"("DeadKey")",
           "invalid value: string \"DeadKey\", expected a dead key written as `Dead` or `Dead` followed by one "
           "character",
           false},
          {"true", "invalid type: boolean `true`, expected a string", false},
          {"-1", "invalid type: integer `-1`, expected a string", false},
      },
      read_binding_key, print);
}

// Named keys match only in their exact case, and `""` and `"Dea"` (too short for the dead-key
// form) also reach the unknown-variant error. The test checks only its start, a middle fragment
// and its end, because the full list of names is long.
TEST(KeyReader, NamedKeysMatchOnlyInTheirOwnCase) {
  for (const char* text : {R"("tab")", R"("ARROWUP")", R"("up")", R"("")", R"("Dea")"}) {
    SCOPED_TRACE(text);
    Result<BindingKey> key = read_binding_key(value_of(text));
    ASSERT_FALSE(key.ok());
    EXPECT_TRUE(key.error().message.starts_with("unknown variant `")) << key.error().message;
    EXPECT_TRUE(key.error().message.find(", expected one of `Alt`, `AltGraph`, `CapsLock`,") != std::string::npos);
    EXPECT_TRUE(key.error().message.ends_with("`F34`, `F35`")) << key.error().message;
  }
}

// Button names are case-sensitive. An integer outside 0 to 65535 is an invalid value rather than
// an invalid type, while a floating-point number is an invalid type.
TEST(MouseReader, ButtonsAndNumbers) {
  const std::string expected =
      "one of `Left`, `Right`, `Middle`, `Back`, `Forward`, `WheelUp`, `WheelDown` or a button number from 0 to 65535";
  const auto print = [](MouseTrigger trigger) { return mouse_trigger_to_string(trigger); };
  run_cases(
      {
          {R"("Left")", "Left", true},
          {R"("WheelDown")", "WheelDown", true},
          {"8", "Other(8)", true},
          {"0", "Other(0)", true},
          {"65535", "Other(65535)", true},
          {R"("left")", "invalid value: string \"left\", expected " + expected, false},
          {"65536", "invalid value: integer `65536`, expected " + expected, false},
          {"-1", "invalid value: integer `-1`, expected " + expected, false},
          {"1.5", "invalid type: floating point `1.5`, expected " + expected, false},
      },
      read_mouse_trigger, print);
}

}  // namespace
}  // namespace vozizu::bindings
