// Run-time replacement of the root configuration: keys of several sections in one override, the first
// error with the keys before it kept, the no-such-field error at every level, lists replaced whole, env
// merged, "none" as an ordinary value, and the deprecated and override-only keys.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/sections/tests/section_cases.h"
#include "vozizu/config/sections/ui_config.h"

namespace vozizu::config {
namespace {

using testing::parse_document;
using testing::value_of;

// Tests UiConfig::replace, which applies a parsed TOML override to a live configuration key by key
// and returns the first failure as a message, keeping the keys applied before it. Each table of
// cases gives the override, a change applied to a copy of the starting configuration to get the
// expected result, and the expected error text. Each loop replaces, then compares the message, the
// whole configuration and the captured log records. The cases cover misspelt keys at every depth,
// clamped values, binding and hint lists, deprecated and override-only keys, merged env, and
// optional records that start absent.
struct Case {
  const char* name;
  // The text is parsed as a whole document, so dotted keys and [section] headers both reach
  // replace.
  std::string toml;  // the override, as a document
  std::function<void(UiConfig&)> change;
  // An empty string means replace must succeed; otherwise it is the exact message of the first
  // error.
  std::string error;
};

TEST(UiConfigReplace, KeysOfEverySection) {
  // Leaves the expected configuration at the defaults, for overrides that fail before changing
  // anything or that change nothing.
  const auto none = [](UiConfig&) {};
  // Failing cases still compare the whole configuration, which catches keys applied after the
  // failing one: in "first error ends", blink_timeout = 3 is kept while thickness = 0.3, after the
  // misspelt shap, never lands.
  const Case cases[] = {
      {"empty table", "", none, ""},
      {"several sections at once",
       "cursor.style = \"Beam\"\nscrolling.history = 100000\nwindow.opacity = -1\nfont.size = 12\n"
       "colors.primary.background = \"#010203\"\nbell.duration = 7\ndebug.log_level = \"info\"\n"
       "general.live_config_reload = false\nterminal.osc52 = \"copypaste\"\nselection.save_to_clipboard = true\n"
       "mouse.hide_when_typing = true\nhints.alphabet = \"xy\"\n",
       [](UiConfig& c) {
         c.cursor.style = ConfigCursorStyle(CursorShape::Beam);
         c.scrolling.history = 100000;
         // The override's -1 is clamped to 0, just as cursor.thickness = 2 is clamped to 1 in a
         // later case.
         c.window.opacity = 0.0f;
         // Font size is held in millionths, so size 12 becomes 12 × 1,000,000 = 12'000'000.
         c.font.size.millionths = 12'000'000;
         c.colors.primary.background = Rgb{1, 2, 3};
         c.bell.duration = 7;
         c.debug.log_level = log::Level::Info;
         c.general.live_config_reload = false;
         // The lowercase text "copypaste" selects Osc52::CopyPaste.
         c.terminal.osc52 = Osc52::CopyPaste;
         c.selection.save_to_clipboard = true;
         c.mouse.hide_when_typing = true;
         c.hints.alphabet = "xy";
       },
       ""},
      {"history over the maximum", "scrolling.history = 100001", none,
       "exceeded maximum scrolling history (100001/100000)"},
      {"thickness clamps", "cursor.thickness = 2", [](UiConfig& c) { c.cursor.thickness = 1.0f; }, ""},
      {"misspelt key under a section", "cursor.shap = 1", none, "Field \"shap\" does not exist"},
      {"misspelt section", "curser.shape = 1", none, "Field \"curser\" does not exist"},
      {"section in capitals", "Cursor.style = \"Beam\"", none, "Field \"Cursor\" does not exist"},
      {"first error ends, earlier keys kept", "[cursor]\nblink_timeout = 3\nshap = 1\nthickness = 0.3\n",
       [](UiConfig& c) { c.cursor.blink_timeout = 3; }, "Field \"shap\" does not exist"},
      {"section not a table", "font = 1", none, "invalid type: integer `1`, expected a mapping"},
      {"vi mode style none fails", "cursor.vi_mode_style = \"none\"", none,
       "data did not match any variant of untagged enum ConfigCursorStyle"},
      {"shell none is a program", "terminal.shell = \"none\"",
       [](UiConfig& c) { c.terminal.shell = Program::just("none"); }, ""},
      {"deprecated keys change their own fields",
       "shell = \"old\"\nworking_directory = \"w\"\nlive_config_reload = true\n"
       "import = [\"i\"]\n",
       [](UiConfig& c) {
         // Deprecated top-level keys fill their own top-level fields, not the terminal or general
         // ones; the effective_* accessors tested below choose between the two.
         c.shell = Program::just("old");
         c.working_directory = std::filesystem::path("w");
         c.live_config_reload = true;
         // import is a sequence, and the next case shows that the text "none" is rejected for it
         // rather than read as absent.
         c.import = std::vector<std::string>{"i"};
       },
       ""},
      {"import none fails", "import = \"none\"", none, "invalid type: string \"none\", expected a sequence"},
      {"override-only keys", "config_paths = [\"a.toml\", \"b.toml\"]\ndebug.ref_test = true\nwindow.embed = 9\n",
       [](UiConfig& c) {
         // replace accepts config_paths, debug.ref_test and window.embed like any other key.
         c.config_paths = {"a.toml", "b.toml"};
         c.debug.ref_test = true;
         // embed is compared as an unsigned value, hence 9u.
         c.window.embed = 9u;
       },
       ""},
      {"config_paths element", "config_paths = [1]", none, "invalid type: integer `1`, expected path string"},
      {"lists replaced whole", "general.import = [\"x\"]\nkeyboard.bindings = [{ key = \"A\", action = \"Copy\" }]\n",
       [](UiConfig& c) {
         c.general.import = {"x"};
         // The expected list comes from the same reader and the same TOML, so the comparison
         // checks that replace read the array whole instead of appending to the existing list.
         c.keyboard.bindings = *read_key_binding_list(value_of("[{ key = \"A\", action = \"Copy\" }]"));
         ASSERT_EQ(c.keyboard.bindings.user_bindings.size(), 1u);
       },
       ""},
      {"hint alphabet too short", "hints.alphabet = \"a\"", none, "must include at last 2 characters"},
      {"hint alphabet with a combining mark", "hints.alphabet = \"xy\u0301\"", none, "characters must be of width 1"},
      {"hint alphabet not a string", "hints.alphabet = 1", none, "invalid type: integer `1`, expected a string"},
      {"hint list replaced whole", "hints.enabled = [{ hyperlinks = true, action = \"Copy\" }]",
       [](UiConfig& c) {
         // The hint list is built the same way, so the override's single hint replaces all the
         // default hints.
         c.hints.enabled = *read_hint_list(value_of("[{ hyperlinks = true, action = \"Copy\" }]"));
         ASSERT_EQ(c.hints.enabled.size(), 1u);
       },
       ""},
      {"hint list with a bad hint", "hints.enabled = [{ regex = \"x\", action = \"Copy\", binding = [] }]", none,
       "invalid length 0, expected struct HintBinding with 3 elements\nin `binding`"},
      {"keyboard bindings given a table", "keyboard.bindings = { key = \"A\" }", none,
       "invalid type: map, expected a sequence"},
      {"window identity keys", "window.title = \"T\"\nwindow.class = \"C\"\n",
       [](UiConfig& c) {
         // Plain window.title and window.class land in window.identity; naming window.identity
         // directly is rejected by a later case.
         c.window.identity.title = "T";
         c.window.identity.window_class.instance = "C";
       },
       ""},
      {"window identity does not exist", "window.identity.title = \"T\"", none, "Field \"identity\" does not exist"},
      {"colour section key missing", "colors.primary.fg = \"#000000\"", none, "Field \"fg\" does not exist"},
      {"font nested record", "font.normal.family = \"F\"\nfont.bold.style = \"B\"\nfont.use_thin_strokes = true\n",
       [](UiConfig& c) {
         // Nested font keys reach the normal and bold descriptions; the whole-config comparison
         // shows that their other fields keep the defaults.
         c.font.normal.family = "F";
         c.font.bold.style = "B";
         c.font.use_thin_strokes = true;
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UiConfig expected;
    c.change(expected);
    UiConfig config;
    const Value document = parse_document(c.toml);
    // Capture starts after parsing, so only records from replace count, and every case in this
    // table expects none.
    log::ScopedCapture capture;
    const Result<void> replaced = config.replace(document);
    // Success maps to "" so that both outcomes compare against one string.
    EXPECT_EQ(replaced.ok() ? "" : replaced.error().message, c.error);
    // Checked on failure too, so any keys applied before the error must match the case's change.
    EXPECT_TRUE(config == expected);
    EXPECT_TRUE(capture.records().empty());
  }
}

TEST(UiConfigReplace, NonTableChangesNothing) {
  UiConfig config;
  // A document that is not a table fails at the top level with a mapping error.
  EXPECT_EQ(config.replace(value_of("[1]")).error().message, "invalid type: sequence, expected a mapping");
  // The failure leaves every field at its default.
  EXPECT_TRUE(config == UiConfig{});
}

TEST(UiConfigReplace, EnvIsMergedAndOverridesKeepTheirEffectOverTheFile) {
  UiConfig config;
  config.env = {{"A", "1"}, {"FOO", "old"}};
  // The env table is merged key by key: FOO is overwritten with "new", B is added, and A, absent
  // from the override, is kept.
  ASSERT_TRUE(config.replace(value_of("{ env = { FOO = \"new\", B = \"2\" } }")).ok());
  EXPECT_EQ(config.env, (EnvMap{{"A", "1"}, {"B", "2"}, {"FOO", "new"}}));

  // With the old key in the file, overriding the new key leaves the effective directory alone.
  Result<UiConfig> read = read_ui_config(parse_document("working_directory = \"old\"\nshell = \"old\""));
  ASSERT_TRUE(read.ok());
  UiConfig from_file = std::move(read).value();
  ASSERT_TRUE(
      from_file.replace(value_of("{ general = { working_directory = \"new\" }, terminal = { shell = \"new\" } }"))
          .ok());
  // The file's deprecated working_directory still decides the effective directory after
  // general.working_directory is overridden.
  EXPECT_EQ(from_file.effective_working_directory(), std::filesystem::path("old"));
  // For the shell, though, the override's terminal.shell takes effect over the file's deprecated
  // shell.
  EXPECT_EQ(from_file.effective_shell(), Program::just("new"));
  // Overriding the deprecated key itself does change the effective directory.
  ASSERT_TRUE(from_file.replace(value_of("{ working_directory = \"top\" }")).ok());
  EXPECT_EQ(from_file.effective_working_directory(), std::filesystem::path("top"));
}

TEST(UiConfigReplace, MouseBindingsArrayReplacesTheList) {
  UiConfig config;
  // The array form is re-merged over the default mouse bindings, leaving one user binding.
  ASSERT_TRUE(config.replace(value_of("{ mouse = { bindings = [{ mouse = \"Middle\", action = \"Copy\" }] } }")).ok());
  EXPECT_EQ(config.mouse.bindings.user_bindings.size(), 1u);
  // The user's Middle binding replaces the default one on the same button; the two Right ones stay.
  EXPECT_EQ(config.mouse.bindings.bindings.size(), 3u);
}

// The binding lists at run time, over a configuration whose file gave key and mouse bindings of its own.
// An array is read like the file's array (bad elements logged and dropped) and re-merged over fresh
// defaults, so the file's user bindings go; a mouse table is applied key by key and installs exactly its
// list; a key table is not a list at all.
TEST(UiConfigReplace, BindingListsInArrayAndTableForm) {
  // The file gives one key binding and one mouse binding of its own, which the loop asserts before
  // every case.
  const std::string file =
      "keyboard.bindings = [{ key = \"F1\", action = \"Paste\" }]\n"
      "mouse.bindings = [{ mouse = \"Back\", action = \"Copy\" }]\n";
  const char* good_key = R"([{ key = "A", mods = "Control", action = "Copy" }])";
  const char* good_mouse = R"([{ mouse = "Middle", action = "Copy" }])";
  // These helpers build the expected lists with the same readers and dereference the result, since
  // their input is always valid.
  const auto key_list = [](const char* toml) { return *read_key_binding_list(value_of(toml)); };
  const auto mouse_list = [](const char* toml) { return *read_mouse_binding_list(value_of(toml)); };
  // A single-binding reader, for the table form that installs its bindings list directly without
  // re-merging.
  const auto mouse_binding = [](const char* toml) { return *bindings::read_mouse_binding(value_of(toml)); };
  const auto none = [](UiConfig&) {};
  struct BindingCase {
    const char* name;
    std::string toml;
    std::function<void(UiConfig&)> change;  // applied to the file's configuration
    std::string error;
    // Expected records in order; a dropped array element logs an error but does not fail replace.
    std::vector<log::CapturedRecord> logs;
  };
  const BindingCase cases[] = {
      {"key array: bad element dropped, good one over fresh defaults",
       R"(keyboard.bindings = [{ key = "A", mods = "Control", action = "Copy" }, { key = "B", action = "Foo" }])",
       [&](UiConfig& c) { c.keyboard.bindings = key_list(good_key); },
       "",
       {testing::config_error("Config error: unknown keyboard action `Foo`\n; ignoring binding")}},
      {"key array: empty gives the defaults alone",
       "keyboard.bindings = []",
       [](UiConfig& c) { c.keyboard.bindings = KeyBindingList{}; },
       "",
       {}},
      {"key table fails, the file's list stays",
       R"(keyboard.bindings = { key = "A", action = "Copy" })",
       none,
       "invalid type: map, expected a sequence",
       {}},
      {"key dotted into a table fails the same",
       R"(keyboard.bindings.bindings = [])",
       none,
       "invalid type: map, expected a sequence",
       {}},
      {"mouse array over fresh defaults",
       R"(mouse.bindings = [{ mouse = "Middle", action = "Copy" }])",
       [&](UiConfig& c) { c.mouse.bindings = mouse_list(good_mouse); },
       "",
       {}},
      {"mouse array: bad element dropped",
       R"(mouse.bindings = [{ mouse = "Middle", action = "Copy" }, { key = "a", action = "Copy" }])",
       [&](UiConfig& c) { c.mouse.bindings = mouse_list(good_mouse); },
       "",
       {testing::config_error("Config error: expected mouse binding, got key binding\n; ignoring binding")}},
      {"mouse table installs exactly its list, user elements stay",
       R"(mouse.bindings = { bindings = [{ mouse = "Middle", action = "Copy" }] })",
       [&](UiConfig& c) { c.mouse.bindings.bindings = {mouse_binding(R"({ mouse = "Middle", action = "Copy" })")}; },
       "",
       {}},
      {"mouse table as a dotted key, next to another mouse key",
       "mouse.bindings.bindings = []\nmouse.hide_when_typing = true\n",
       [](UiConfig& c) {
         // In table form, an empty bindings list clears the installed list and keeps the user
         // bindings from the file.
         c.mouse.bindings.bindings.clear();
         // A sibling key in the same section is still applied after the bindings key.
         c.mouse.hide_when_typing = true;
       },
       "",
       {}},
      {"mouse table user_bindings replaces only them",
       R"(mouse.bindings = { user_bindings = [1] })",
       [](UiConfig& c) { c.mouse.bindings.user_bindings = {value_of("1")}; },
       "",
       {}},
      {"mouse table: a bad element fails the list",
       R"(mouse.bindings = { bindings = [{ mouse = "Left", action = "Copy" }, { mouse = "Left", action = "Foo" }] })",
       none,
       "unknown keyboard action `Foo`",
       {}},
      {"mouse table: bindings not an array",
       R"(mouse.bindings = { bindings = "Left" })",
       none,
       "invalid type: string \"Left\", expected a sequence",
       {}},
      {"mouse table: unknown key", R"(mouse.bindings = { user = [] })", none, "Field \"user\" does not exist", {}},
  };
  for (const BindingCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The file is read again for every case, so one case's replacement cannot leak into the next.
    Result<UiConfig> read = read_ui_config(parse_document(file));
    ASSERT_TRUE(read.ok());
    UiConfig config = std::move(read).value();
    ASSERT_EQ(config.keyboard.bindings.user_bindings.size(), 1u);
    ASSERT_EQ(config.mouse.bindings.user_bindings.size(), 1u);
    // The expected configuration starts as a copy of the file's configuration, so the parts that
    // do not change include the file's bindings.
    UiConfig expected = config;
    c.change(expected);
    log::ScopedCapture capture;
    const Result<void> replaced = config.replace(parse_document(c.toml));
    EXPECT_EQ(replaced.ok() ? "" : replaced.error().message, c.error);
    // The binding lists are compared on their own before the whole configuration, so a failure
    // points at the list that differs.
    EXPECT_TRUE(config.keyboard.bindings == expected.keyboard.bindings);
    EXPECT_TRUE(config.mouse.bindings == expected.mouse.bindings);
    EXPECT_TRUE(config == expected);
    // Unlike the other tables, these cases can expect log records, from elements dropped out of an
    // array.
    EXPECT_EQ(capture.records(), c.logs);
  }
}

// Cases that start from a configuration of their own (a configured position, a file's values) and the
// window record's hand-over of unknown keys to its identity.
TEST(UiConfigReplace, WindowFontAndOptionalRecords) {
  struct StartCase {
    const char* name;
    // Prepares the configuration before the override; the expected configuration is copied after
    // this step.
    std::function<void(UiConfig&)> start;
    std::string toml;
    std::function<void(UiConfig&)> change;  // applied to the start: the expected configuration
    std::string error;
  };
  const auto none = [](UiConfig&) {};
  // The position is optional, and this start makes it present as {3, 4}: window.position.x = 10
  // then gives {10, 4}, a text value fails, and { x = 1, z = 2 } applies x = 1 before failing on
  // z.
  const auto with_position = [](UiConfig& c) { c.window.position = Delta<std::int32_t>{3, 4}; };
  const StartCase cases[] = {
      {"window keys in byte order, all applied", none, "[window]\ntitle = \"T\"\nopacity = 0.5\nblur = true\n",
       [](UiConfig& c) {
         c.window.blur = true;
         c.window.opacity = 0.5f;
         // Every key under [window] is applied; title is handed on to the identity record.
         c.window.identity.title = "T";
       },
       ""},
      {"absent position read whole, missing key 0", none, "window.position.x = 10",
       [](UiConfig& c) {
         // With no position present, the override's table is read whole and the missing y becomes
         // 0, giving {10, 0}.
         c.window.position = Delta<std::int32_t>{10, 0};
       },
       ""},
      {"present position changes only x", with_position, "window.position.x = 10",
       [](UiConfig& c) { c.window.position->x = 10; }, ""},
      {"present position given a text", with_position, "window.position = \"p\"", none,
       "invalid type: string \"p\", expected a mapping"},
      {"present position unknown key", with_position, "window.position = { x = 1, z = 2 }",
       [](UiConfig& c) { c.window.position->x = 1; }, "Field \"z\" does not exist"},
      {"class table replaces only the instance", none, "window.class = { instance = \"I\" }",
       [](UiConfig& c) { c.window.identity.window_class.instance = "I"; }, ""},
      {"class table unknown key", none, "window.class = { name = \"I\" }", none, "Field \"name\" does not exist"},
      {"class text keeps the general name", [](UiConfig& c) { c.window.identity.window_class.general = "G"; },
       "window.class = \"C\"",
       [](UiConfig& c) {
         // A class given as text sets the instance and resets the general name to "Vozizu",
         // replacing the "G" set by the start.
         c.window.identity.window_class.general = "Vozizu";
         c.window.identity.window_class.instance = "C";
       },
       ""},
      {"misspelt window key named alone", none, "window.titel = \"T\"", none, "Field \"titel\" does not exist"},
      {"window opacity clamps to 0", none, "window.opacity = -1", [](UiConfig& c) { c.window.opacity = 0.0f; }, ""},
      {"font description given a text", none, "font.normal = \"F\"", none,
       "invalid type: string \"F\", expected a mapping"},
      {"font description unknown key", none, "font.offset = { x = 1, z = 1 }", [](UiConfig& c) { c.font.offset.x = 1; },
       "Field \"z\" does not exist"},
      {"history at the maximum kept from the file", [](UiConfig& c) { c.scrolling.history = 123; },
       "scrolling.history = 100001", none, "exceeded maximum scrolling history (100001/100000)"},
      {"empty section table changes nothing", none, "[font]", none, ""},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.name);
    UiConfig config;
    c.start(config);
    // Copied after start, so the expected result keeps the start's values, such as the history of
    // 123 that survives the failed override.
    UiConfig expected = config;
    c.change(expected);
    log::ScopedCapture capture;
    const Result<void> replaced = config.replace(parse_document(c.toml));
    EXPECT_EQ(replaced.ok() ? "" : replaced.error().message, c.error);
    EXPECT_TRUE(config == expected);
    // None of these cases may log anything, even the ones that fail.
    EXPECT_TRUE(capture.records().empty());
  }
}

}  // namespace
}  // namespace vozizu::config
