// One binding entry to a key or mouse binding, or to its error sentence: field order and case,
// duplicates, the exactly-one-of rule, mouse-only actions, missing triggers, and scancode limits.

#include <string>

#include <gtest/gtest.h>

#include "bindings/tests/bindings_test_support.h"
#include "config/core/tests/config_test_support.h"
#include "vozizu/bindings/binding.h"

namespace vozizu::bindings {
namespace {

using config::testing::value_of;
using testing::describe;
using testing::Described;

// Table-driven tests that read one TOML binding entry through `value_of` and then
// `read_key_binding` or `read_mouse_binding`. Each case either describes the binding it expects as
// five strings (trigger, mods, required modes, excluded modes, action) or gives the exact error
// message. Both tests share `EntryCase` and the same check loop, so a case's kind is decided only
// by whether `error` is empty. `kFieldList` is the tail of the unknown-field message and lists the
// accepted field names in that message's own order.
constexpr const char* kFieldList = "one of `key`, `mods`, `mode`, `action`, `chars`, `mouse`, `command`";

// One row of either table. `name` only labels failures through `SCOPED_TRACE`.
struct EntryCase {
  const char* name;
  const char* toml;   // the entry
  Described binding;  // expected when `error` is empty
  // An empty text marks a success case; any other text must equal the reader's message in full.
  std::string error;
};

// The key-list reader keeps a key entry that also carries `mouse`, and rejects an entry that has
// only `mouse`. When several fields are bad, the tests show that the first one in byte order of
// the written names decides the error.
TEST(KeyBindingEntry, EntriesToBindingsOrErrors) {
  const EntryCase cases[] = {
      {"character key with mods",
       R"({ key = "C", mods = "Control|Shift", action = "Copy" })",
       {"'c'@Any", "SHIFT | CONTROL", "0x0", "0x0", "Copy"},
       ""},
      {"mode gives both sets",
       R"({ key = "Home", mode = "AppCursor|~Vi", chars = "\u001bOH" })",
       {"Home@Any", "0x0", "APP_CURSOR", "VI", "Esc(\"\\u{1b}OH\")"},
       ""},
      {"empty chars", R"({ key = "a", chars = "" })", {"'a'@Any", "0x0", "0x0", "0x0", "Esc(\"\")"}, ""},
      {"command as text",
       R"({ key = "n", command = "notepad" })",
       {"'n'@Any", "0x0", "0x0", "0x0", "Command(Just(\"notepad\"))"},
       ""},
      {"command as table",
       R"({ key = "n", command = { program = "git", args = ["status"] } })",
       {"'n'@Any", "0x0", "0x0", "0x0", "Command(WithArgs { program: \"git\", args: [\"status\"] })"},
       ""},
      {"field names ignore ASCII case",
       R"({ Key = "x", ACTION = "Paste", Mods = "Alt" })",
       {"'x'@Any", "ALT", "0x0", "0x0", "Paste"},
       ""},
      {"largest scancode",
       R"({ key = 4294967295, action = "None" })",
       {"Scancode(PhysicalKey(0xffffffff))", "0x0", "0x0", "0x0", "None"},
       ""},
      {"mouse given too is dropped",
       R"({ key = "A", mouse = "Left", action = "Copy" })",
       {"'a'@Any", "0x0", "0x0", "0x0", "Copy"},
       ""},
      {"not a table", R"("Copy")", {}, "invalid type: string \"Copy\", expected binding specification"},
      {"unknown field",
       R"({ key = "a", action = "Copy", foo = 1 })",
       {},
       std::string("unknown field `foo`, expected ") + kFieldList},
      {"duplicate by case", R"({ key = "a", Key = "b", action = "Copy" })", {}, "duplicate field `key`"},
      {"scancode too big",
       R"({ key = 4294967296, action = "Copy" })",
       {},
       "Invalid key binding, scancode is too big: 4294967296"},
      {"negative scancode", R"({ key = -1, action = "Copy" })", {}, "Invalid key binding, scancode is too big: -1"},
      {"unknown action", R"({ key = "a", action = "Foo" })", {}, "unknown keyboard action `Foo`"},
      // `Key` sorts before `action`, `action` before `key`: the first bad field by byte order decides.
      {"bad action reported before bad key",
       R"({ key = "Nope", action = "Foo" })",
       {},
       "unknown keyboard action `Foo`"},
      {"upper-case field sorts first",
       R"({ Key = 4294967296, action = "Foo" })",
       {},
       "Invalid key binding, scancode is too big: 4294967296"},
      {"action and chars",
       R"({ key = "a", action = "Copy", chars = "x" })",
       {},
       "must specify exactly one of chars, action or command"},
      {"none of the three",
       R"({ key = "a", mods = "Shift" })",
       {},
       "must specify exactly one of chars, action or command"},
      {"no trigger", R"({ mods = "Shift", action = "Copy" })", {}, "bindings require mouse button or key"},
      {"mouse-only action on a key",
       R"({ key = "E", action = "ExpandSelection" })",
       {},
       "action `ExpandSelection` is only available for mouse bindings"},
      {"mouse-only action without trigger",
       R"({ action = "ExpandSelection" })",
       {},
       "action `ExpandSelection` is only available for mouse bindings"},
      {"mouse entry in the key list",
       R"({ mouse = "Right", action = "ExpandSelection" })",
       {},
       "expected key binding, got mouse binding"},
      {"chars not a string", R"({ key = "a", chars = 1 })", {}, "invalid type: integer `1`, expected a string"},
      {"bad command",
       R"({ key = "a", command = { program = "x", extra = 1 } })",
       {},
       "data did not match any variant of untagged enum Program"},
  };
  // `SCOPED_TRACE` tags every failure in this iteration with the case name, because the rows have
  // no other identity.
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(c.name);
    Result<KeyBinding> binding = read_key_binding(value_of(c.toml));
    if (c.error.empty()) {
      // The streamed message is evaluated only when the assertion fails, which is exactly when
      // `binding` holds an error, so calling `error()` here is consistent.
      ASSERT_TRUE(binding.ok()) << binding.error().message;
      EXPECT_EQ(describe(*binding), c.binding);
    } else {
      // This streamed `describe(*binding)` runs only when the result is unexpectedly ok, so it
      // never dereferences an error result.
      ASSERT_FALSE(binding.ok()) << describe(*binding);
      EXPECT_EQ(binding.error().message, c.error);
    }
  }
}

// The mouse-list reader mirrors the key-list rules: it keeps `mouse` when `key` is also given,
// rejects a key-only entry, and its button names are case-sensitive (`"left"` fails).
TEST(MouseBindingEntry, EntriesToBindingsOrErrors) {
  const EntryCase cases[] = {
      {"expand selection",
       R"({ mouse = "Right", action = "ExpandSelection" })",
       {"Right", "0x0", "0x0", "0x0", "Mouse(ExpandSelection)"},
       ""},
      {"button number and modes",
       R"({ mouse = 8, mods = "Control", mode = "~Vi", action = "Paste" })",
       {"Other(8)", "CONTROL", "0x0", "VI", "Paste"},
       ""},
      {"key given too is dropped",
       R"({ key = "A", mouse = "Left", action = "Copy" })",
       {"Left", "0x0", "0x0", "0x0", "Copy"},
       ""},
      {"key entry in the mouse list",
       R"({ key = "A", action = "Copy" })",
       {},
       "expected mouse binding, got key binding"},
      {"bad button",
       R"({ mouse = "left", action = "Copy" })",
       {},
       "invalid value: string \"left\", expected one of `Left`, `Right`, `Middle`, `Back`, `Forward`, `WheelUp`, "
       "`WheelDown` or a button number from 0 to 65535"},
  };
  // This loop is the same as the key test's, but with `MouseBinding` results.
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(c.name);
    Result<MouseBinding> binding = read_mouse_binding(value_of(c.toml));
    if (c.error.empty()) {
      ASSERT_TRUE(binding.ok()) << binding.error().message;
      EXPECT_EQ(describe(*binding), c.binding);
    } else {
      ASSERT_FALSE(binding.ok()) << describe(*binding);
      EXPECT_EQ(binding.error().message, c.error);
    }
  }
}

}  // namespace
}  // namespace vozizu::bindings
