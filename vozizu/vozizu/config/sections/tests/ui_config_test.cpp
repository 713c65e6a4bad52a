// The root configuration: the defaults of every section as one table, the root reader's rules (section
// not a table, case of keys, order of messages), the deprecated top-level keys with their warnings and
// precedence, and the slots of the bindings and hints.

#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "config/sections/tests/section_cases.h"
#include "vozizu/config/sections/ui_config.h"
#include "vozizu/platform/environment.h"

namespace vozizu::config {
namespace {

using log::CapturedRecord;
using testing::config_error;
using testing::config_warning;
using testing::parse_document;
using testing::unused_key;
using testing::value_of;

// Builds the exact two-line warning the root reader logs for a deprecated top-level key, so that
// expectations can be written from the key and its replacement alone; for example, ("shell",
// "terminal.shell") gives the text of kShellWarning in ui_config.cpp.
std::string deprecation(std::string_view key, std::string_view replacement) {
  return fmt::format(
      "Config warning: {} has been deprecated; use {} instead\nUse `vozizu migrate` to automatically "
      "resolve it",
      key, replacement);
}

// An empty optional prints as "none" and a set one is quoted, so the two cannot be confused in a
// row; a family "Hack" prints as "\"Hack\"".
std::string text(const std::optional<std::string>& value) { return value ? "\"" + *value + "\"" : "none"; }
std::string text(bool value) { return value ? "true" : "false"; }
// A delta prints as "x,y", so the default font offset prints as "0,0".
template <typename Int>
std::string text(const Delta<Int>& delta) {
  return fmt::format("{},{}", delta.x, delta.y);
}
// The shape prints as an integer, and "/blinking" is added only when the style holds more than a
// shape; the default Block with no blinking prints "0".
std::string text(const ConfigCursorStyle& style) {
  return fmt::format("{}{}", static_cast<int>(style.shape()),
                     style.is_shape_only() ? "" : fmt::format("/{}", static_cast<int>(style.blinking())));
}

// Every default as "key", "value" rows, in the order of the sections.
std::vector<std::pair<std::string, std::string>> describe(const UiConfig& c) {
  // Containers are reduced to their sizes and complex optional members to "set" or "none", so
  // every row is a short string; the rows must stay in the same order as kDefaults, because the
  // two vectors are compared as a whole.
  return {
      {"general.import", fmt::format("{}", c.general.import.size())},
      {"general.live_config_reload", text(c.general.live_config_reload)},
      {"general.ipc_socket", text(c.general.ipc_socket)},
      {"env", fmt::format("{}", c.env.size())},
      {"scrolling.history", fmt::format("{}", c.scrolling.history)},
      {"scrolling.multiplier", fmt::format("{}", c.scrolling.multiplier)},
      {"cursor.style", text(c.cursor.style)},
      {"cursor.vi_mode_style", c.cursor.vi_mode_style ? text(*c.cursor.vi_mode_style) : "none"},
      {"cursor.blink_interval", fmt::format("{}", c.cursor.blink_interval)},
      {"cursor.blink_timeout", fmt::format("{}", c.cursor.blink_timeout)},
      {"cursor.unfocused_hollow", text(c.cursor.unfocused_hollow)},
      {"cursor.thickness", fmt::format("{}", c.cursor.thickness)},
      {"selection.semantic_escape_chars", c.selection.semantic_escape_chars},
      {"selection.save_to_clipboard", text(c.selection.save_to_clipboard)},
      {"font.normal", c.font.normal.family + "/" + text(c.font.normal.style)},
      {"font.bold", text(c.font.bold.family) + "/" + text(c.font.bold.style)},
      {"font.italic", text(c.font.italic.family) + "/" + text(c.font.italic.style)},
      {"font.bold_italic", text(c.font.bold_italic.family) + "/" + text(c.font.bold_italic.style)},
      {"font.size", fmt::format("{}", c.font.size.millionths)},
      {"font.offset", text(c.font.offset)},
      {"font.glyph_offset", text(c.font.glyph_offset)},
      {"font.use_thin_strokes", text(c.font.use_thin_strokes)},
      {"font.builtin_box_drawing", text(c.font.builtin_box_drawing)},
      {"window.dimensions", fmt::format("{}x{}", c.window.dimensions.columns, c.window.dimensions.lines)},
      {"window.position", c.window.position ? text(*c.window.position) : "none"},
      {"window.padding", text(c.window.padding)},
      {"window.dynamic_padding", text(c.window.dynamic_padding)},
      {"window.decorations", fmt::format("{}", static_cast<int>(c.window.decorations))},
      {"window.startup_mode", fmt::format("{}", static_cast<int>(c.window.startup_mode))},
      {"window.title", c.window.identity.title},
      {"window.class", c.window.identity.window_class.general + "/" + c.window.identity.window_class.instance},
      {"window.dynamic_title", text(c.window.dynamic_title)},
      {"window.opacity", fmt::format("{}", c.window.opacity)},
      {"window.blur", text(c.window.blur)},
      {"window.option_as_alt", fmt::format("{}", static_cast<int>(c.window.option_as_alt))},
      {"window.resize_increments", text(c.window.resize_increments)},
      {"window.decorations_theme_variant", c.window.decorations_theme_variant ? "set" : "none"},
      {"window.level", fmt::format("{}", static_cast<int>(c.window.level))},
      {"window.embed", c.window.embed ? "set" : "none"},
      {"mouse.hide_when_typing", text(c.mouse.hide_when_typing)},
      {"mouse.bindings", fmt::format("{}", c.mouse.bindings.user_bindings.size())},
      {"debug.log_level", std::string(log::level_name(c.debug.log_level))},
      {"debug.flags", text(c.debug.print_events) + text(c.debug.persistent_logging) + text(c.debug.render_timer) +
                          text(c.debug.highlight_damage) + text(c.debug.prefer_egl) + text(c.debug.ref_test)},
      {"debug.renderer", c.debug.renderer ? "set" : "none"},
      {"bell.animation", fmt::format("{}", static_cast<int>(c.bell.animation))},
      {"bell.duration", fmt::format("{}", c.bell.duration)},
      {"bell.color", rgb_to_hex(c.bell.color)},
      {"bell.command", c.bell.command ? "set" : "none"},
      {"colors", c.colors == Colors{} ? "defaults" : "changed"},
      {"config_paths", fmt::format("{}", c.config_paths.size())},
      {"hints.alphabet", c.hints.alphabet},
      {"hints.enabled", fmt::format("{}", c.hints.enabled.size())},
      {"terminal.shell", c.terminal.shell ? "set" : "none"},
      {"terminal.osc52", fmt::format("{}", static_cast<int>(c.terminal.osc52))},
      {"keyboard.bindings", fmt::format("{}", c.keyboard.bindings.user_bindings.size())},
      {"shell", c.shell ? "set" : "none"},
      {"import", c.import ? "set" : "none"},
      {"working_directory", c.working_directory ? "set" : "none"},
      {"live_config_reload", c.live_config_reload ? "set" : "none"},
  };
}

// Enumerations are written as their integer values, with the names given beside them. The font
// size is in millionths, so 11250000 is 11.25. The six debug flags are concatenated in the order
// print_events, persistent_logging, render_timer, highlight_damage, prefer_egl, ref_test.
const std::vector<std::pair<std::string, std::string>> kDefaults = {
    {"general.import", "0"},
    {"general.live_config_reload", "true"},
    {"general.ipc_socket", "true"},
    {"env", "0"},
    {"scrolling.history", "10000"},
    {"scrolling.multiplier", "3"},
    {"cursor.style", "0"},  // Block alone
    {"cursor.vi_mode_style", "none"},
    {"cursor.blink_interval", "750"},
    {"cursor.blink_timeout", "5"},
    {"cursor.unfocused_hollow", "true"},
    {"cursor.thickness", "0.15"},
    {"selection.semantic_escape_chars", ",\u2502`|:\"' ()[]{}<>\t"},
    {"selection.save_to_clipboard", "false"},
    {"font.normal", "Consolas/none"},
    {"font.bold", "none/none"},
    {"font.italic", "none/none"},
    {"font.bold_italic", "none/none"},
    {"font.size", "11250000"},
    {"font.offset", "0,0"},
    {"font.glyph_offset", "0,0"},
    {"font.use_thin_strokes", "false"},
    {"font.builtin_box_drawing", "true"},
    {"window.dimensions", "0x0"},
    {"window.position", "none"},
    {"window.padding", "0,0"},
    {"window.dynamic_padding", "false"},
    {"window.decorations", "0"},   // Full
    {"window.startup_mode", "0"},  // Windowed
    {"window.title", "Vozizu"},
    {"window.class", "Vozizu/Vozizu"},
    {"window.dynamic_title", "false"},
    {"window.opacity", "1"},
    {"window.blur", "false"},
    {"window.option_as_alt", "3"},  // None
    {"window.resize_increments", "false"},
    {"window.decorations_theme_variant", "none"},
    {"window.level", "0"},  // Normal
    {"window.embed", "none"},
    {"mouse.hide_when_typing", "false"},
    {"mouse.bindings", "0"},
    {"debug.log_level", "WARN"},
    {"debug.flags", "falsefalsefalsefalsefalsefalse"},
    {"debug.renderer", "none"},
    {"bell.animation", "9"},  // Linear
    {"bell.duration", "0"},
    {"bell.color", "#ffffff"},
    {"bell.command", "none"},
    {"colors", "defaults"},
    {"config_paths", "0"},
    {"hints.alphabet", "jfkdls;ahgurieowpq"},
    {"hints.enabled", "1"},  // the URL hint
    {"terminal.shell", "none"},
    {"terminal.osc52", "1"},  // OnlyCopy
    {"keyboard.bindings", "0"},
    {"shell", "none"},
    {"import", "none"},
    {"working_directory", "none"},
    {"live_config_reload", "none"},
};

// Holds the result of one read together with the log records captured during that read only.
struct Read {
  UiConfig config;
  std::vector<CapturedRecord> logs;
};

// The document is parsed before the capture starts, so only records logged by read_ui_config are
// collected. A failed read is reported by the EXPECT and becomes the defaults, so the logs can
// still be compared.
Read read(std::string_view toml) {
  const Value document = parse_document(toml);
  log::ScopedCapture capture;
  Result<UiConfig> config = read_ui_config(document);
  EXPECT_TRUE(config.ok());
  // The records are taken while the capture is still alive.
  return {config.ok() ? std::move(config).value() : UiConfig{}, capture.records()};
}

TEST(UiConfigDefaults, EverySectionAtItsDefaults) {
  // A mismatch in any default, or in the order of the rows, fails this single comparison.
  EXPECT_EQ(describe(UiConfig{}), kDefaults);
  // The working directory follows the environment at the time the defaults are built.
  const std::optional<platform::EnvValue> profile = platform::get_env("USERPROFILE");
  // Only the presence of the default is checked, not its value, because it depends on whether
  // USERPROFILE is set on the machine running the test.
  EXPECT_EQ(UiConfig{}.general.working_directory.has_value(), profile.has_value());
  // Reading an empty document is the default configuration, without a message.
  const Read empty = read("");
  // An empty document must equal the defaults exactly and log nothing, not even unused-key
  // warnings.
  EXPECT_TRUE(empty.config == UiConfig{});
  EXPECT_TRUE(empty.logs.empty());
}

TEST(UiConfigReader, OnlyANonTableFails) {
  // The only way the root reader fails: the top-level value is an integer, not a table.
  EXPECT_EQ(read_ui_config(value_of("5")).error().message, "invalid type: integer `5`, expected a mapping");
}

TEST(UiConfigReader, SectionsAndRootKeys) {
  // Leaves the expected configuration at its defaults, for cases that only check logs or check
  // that bad input changes nothing.
  const auto none = [](UiConfig&) {};
  // The expected configuration is the defaults with change applied; logs must match in both
  // content and order.
  struct Case {
    const char* name;
    std::string toml;
    std::function<void(UiConfig&)> change;
    std::vector<CapturedRecord> logs;
  };
  const Case cases[] = {
      {"a section that is not a table keeps its defaults; the others are read",
       "font = 5\n[scrolling]\nhistory = 20\n",
       [](UiConfig& c) { c.scrolling.history = 20; },
       {config_error("Config error: font: invalid type: integer `5`, expected a mapping")}},
      {"keys match with case", "Font = { size = 20 }", none, {unused_key("Font")}},
      {"unknown keys after every error, in byte order",
       "zeta = 1\nalpha = 2\nbell = 1\ncolors = []\n",
       none,
       {config_error("Config error: bell: invalid type: integer `1`, expected a mapping"),
        config_error("Config error: colors: invalid type: sequence, expected a mapping"), unused_key("alpha"),
        unused_key("zeta")}},
      {"nested messages name their own keys",
       "[window.padding]\nx = 70000\n",
       none,
       {config_error("Config error: x: invalid value: integer `70000`, expected u16")}},
      {"config_paths is not a key of a file", "config_paths = [\"a.toml\"]", none, {unused_key("config_paths")}},
      {"env",
       "[env]\nTERM = \"xterm\"\n",
       [](UiConfig& c) {
         // The whole map comes from the file; an entry with a bad value drops the map entirely, as
         // the next case shows.
         c.env = {{"TERM", "xterm"}};
       },
       {}},
      {"env with one bad entry sets nothing",
       "[env]\nA = \"1\"\nB = 2\n",
       none,
       {config_error("Config error: env: invalid type: integer `2`, expected a string")}},
      {"every section reached",
       "[general]\nipc_socket = false\n[terminal]\nosc52 = \"disabled\"\n[cursor]\nblink_timeout = 1\n"
       "[selection]\nsave_to_clipboard = true\n[font]\nsize = 12\n[window]\nblur = true\n[mouse]\n"
       "hide_when_typing = true\n[debug]\nprint_events = true\n[bell]\nduration = 5\n[colors.primary]\n"
       "background = \"#000000\"\n[hints]\nalphabet = \"ab\"\n[keyboard]\nbindings = []\n",
       [](UiConfig& c) {
         c.general.ipc_socket = false;
         c.terminal.osc52 = Osc52::Disabled;
         c.cursor.blink_timeout = 1;
         c.selection.save_to_clipboard = true;
         // An integer size of 12 is stored scaled by a million, in millionths.
         c.font.size.millionths = 12'000'000;
         c.window.blur = true;
         c.mouse.hide_when_typing = true;
         c.debug.print_events = true;
         c.bell.duration = 5;
         // "#000000" is read into its three components, all zero.
         c.colors.primary.background = Rgb{0, 0, 0};
         c.hints.alphabet = "ab";
       },
       {}},
      {"binding slots keep the user's elements; the hint list holds the user's hints",
       "[[keyboard.bindings]]\nkey = \"A\"\naction = \"Copy\"\n[[mouse.bindings]]\nmouse = \"Middle\"\naction = "
       "\"Copy\"\n"
       "[[hints.enabled]]\nregex = \"x\"\naction = \"Copy\"\n",
       [](UiConfig& c) {
         // The expected slots are built with the same list readers the sections use, so the case
         // checks that the root sends each array to its section. An ASSERT failure inside this
         // lambda returns only from the lambda.
         c.keyboard.bindings = *read_key_binding_list(value_of("[{ key = \"A\", action = \"Copy\" }]"));
         c.mouse.bindings = *read_mouse_binding_list(value_of("[{ mouse = \"Middle\", action = \"Copy\" }]"));
         ASSERT_EQ(c.keyboard.bindings.user_bindings,
                   (std::vector<Value>{Value(Table{{"action", "Copy"}, {"key", "A"}})}));
         // The expected hint list is exactly what read_hint_list makes of the single user entry.
         c.hints.enabled = *read_hint_list(value_of("[{ regex = \"x\", action = \"Copy\" }]"));
       },
       {}},
      {"binding list not an array",
       "keyboard = { bindings = \"x\" }\nmouse = { bindings = {} }\n",
       none,
       {config_error("Config error: bindings: invalid type: string \"x\", expected a sequence"),
        config_error("Config error: bindings: invalid type: map, expected a sequence")}},
  };
  // Each case starts from a fresh default configuration; both the configuration and the full log
  // sequence are compared.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UiConfig expected;
    c.change(expected);
    const Read got = read(c.toml);
    EXPECT_TRUE(got.config == expected);
    EXPECT_EQ(got.logs, c.logs);
  }
}

// In every case where a deprecated value fails, its error is logged first and the deprecation
// warning still follows. A value spelled "NONE", in any case, clears the key with no message.
TEST(UiConfigReader, DeprecatedKeysWarnEvenWhenTheyFailAndNoneIsSilent) {
  struct Case {
    const char* toml;
    std::function<void(UiConfig&)> change;
    std::vector<CapturedRecord> logs;
  };
  const auto none = [](UiConfig&) {};
  const Case cases[] = {
      {"shell = \"NONE\"", none, {}},
      {"shell = 5",
       none,
       {config_error("Config error: shell: data did not match any variant of untagged enum Program"),
        config_warning(deprecation("shell", "terminal.shell"))}},
      {"shell = { program = \"cmd\", args = [\"/k\", \"echo\"] }",
       [](UiConfig& c) {
         // The shell in table form: a program with its arguments.
         c.shell = Program::with_args("cmd", {"/k", "echo"});
       },
       {config_warning(deprecation("shell", "terminal.shell"))}},
      {"import = [\"a.toml\"]",
       [](UiConfig& c) { c.import = std::vector<std::string>{"a.toml"}; },
       {config_warning(deprecation("import", "general.import"))}},
      {"import = \"a.toml\"",
       none,
       {config_error("Config error: import: invalid type: string \"a.toml\", expected a sequence"),
        config_warning(deprecation("import", "general.import"))}},
      {"working_directory = \"D:\\\\\"",
       [](UiConfig& c) { c.working_directory = std::filesystem::path("D:\\"); },
       {config_warning(deprecation("working_directory", "general.working_directory"))}},
      {"live_config_reload = false",
       [](UiConfig& c) { c.live_config_reload = false; },
       {config_warning(deprecation("live_config_reload", "general.live_config_reload"))}},
      {"live_config_reload = \"no\"\nworking_directory = \"none\"",
       none,
       {config_error("Config error: live_config_reload: invalid type: string \"no\", expected a boolean"),
        config_warning(deprecation("live_config_reload", "general.live_config_reload"))}},
  };
  // SCOPED_TRACE labels a failure with the TOML source of the case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toml);
    UiConfig expected;
    c.change(expected);
    const Read got = read(c.toml);
    EXPECT_TRUE(got.config == expected);
    EXPECT_EQ(got.logs, c.logs);
  }
}

TEST(UiConfigReader, PrecedenceOfDeprecatedKeys) {
  const Read both = read(
      "working_directory = \"old\"\nlive_config_reload = false\nshell = \"old\"\n"
      "[general]\nworking_directory = \"new\"\nlive_config_reload = true\n[terminal]\nshell = \"new\"\n");
  // The old key wins for the working directory and the live reload, the new one for the shell.
  EXPECT_EQ(both.config.effective_working_directory(), std::filesystem::path("old"));
  // The top-level false wins over general.live_config_reload = true.
  EXPECT_FALSE(both.config.effective_live_config_reload());
  // For the shell the new key wins, so the top-level "old" is ignored.
  EXPECT_EQ(both.config.effective_shell(), Program::just("new"));

  // With no old keys present, the general values take effect.
  const Read only_new = read("[general]\nworking_directory = \"new\"\nlive_config_reload = false\n");
  EXPECT_EQ(only_new.config.effective_working_directory(), std::filesystem::path("new"));
  EXPECT_FALSE(only_new.config.effective_live_config_reload());
  // Without terminal.shell, the effective shell falls back to the top-level key.
  const Read only_old_shell = read("shell = \"old\"");
  EXPECT_EQ(only_old_shell.config.effective_shell(), Program::just("old"));
  // "none" clears the general working directory even when USERPROFILE would give a default. The
  // shell stays empty, and live reload keeps its default of true.
  const Read none_at_all = read("[general]\nworking_directory = \"none\"");
  EXPECT_FALSE(none_at_all.config.effective_working_directory());
  EXPECT_FALSE(none_at_all.config.effective_shell());
  EXPECT_TRUE(none_at_all.config.effective_live_config_reload());
}

}  // namespace
}  // namespace vozizu::config
