// The `window` section: enumerations, opacity, position, dimensions and their warning, the identity read
// from the window table's left-over keys, the class reader, and replacement of title and class.

#include <gtest/gtest.h>

#include "config/sections/tests/section_cases.h"
#include "vozizu/config/sections/window.h"

namespace vozizu::config {
namespace {

using log::CapturedRecord;
using testing::config_error;
using testing::config_warning;
using testing::ReplaceCase;
using testing::SectionCase;
using testing::unused_key;
using testing::value_of;

// Each case gives a name, the section's TOML, the change from defaults and the exact expected
// logs. The cases cover case-insensitive enumeration names, clamped opacity and the order of the
// messages.
TEST(WindowSection, TomlToSectionAndLogs) {
  const auto none = [](WindowConfig&) {};
  const SectionCase<WindowConfig> cases[] = {
      {"empty: defaults", "", none, {}},
      {"every key",
       "blur = true\ndecorations = \"BUTTONLESS\"\ndecorations_theme_variant = \"dark\"\ndynamic_padding = true\n"
       "dynamic_title = true\nlevel = \"alwaysontop\"\nopacity = 0.5\noption_as_alt = \"both\"\n"
       "resize_increments = true\nstartup_mode = \"FULLSCREEN\"\ntitle = \"T\"\n"
       "dimensions = { columns = 100, lines = 30 }\npadding = { x = 5, y = 6 }\nposition = { x = -10, y = 20 }\n",
       [](WindowConfig& w) {
         w.blur = true;
         // "BUTTONLESS", "alwaysontop", "FULLSCREEN" and "dark" all match their variants, so
         // variant names are compared without regard to case.
         w.decorations = Decorations::Buttonless;
         w.decorations_theme_variant = Theme::Dark;
         w.dynamic_padding = true;
         w.dynamic_title = true;
         w.level = WindowLevel::AlwaysOnTop;
         // Opacity is clamped into 0 to 1: 1.5 becomes 1, which is the default (hence no change),
         // -1 becomes 0, and an integer 0 is accepted. NaN and infinities are rejected with an
         // error, and the default is kept.
         w.opacity = 0.5f;
         w.option_as_alt = OptionAsAlt::Both;
         w.resize_increments = true;
         w.startup_mode = StartupMode::Fullscreen;
         w.identity.title = "T";
         w.dimensions = {100, 30};
         w.padding = {5, 6};
         // Position is signed, so a negative x is kept as given.
         w.position = Delta<std::int32_t>{-10, 20};
       },
       {}},
      {"option_as_alt none is a member",
       "option_as_alt = \"none\"",
       [](WindowConfig& w) { w.option_as_alt = OptionAsAlt::None; },
       {}},
      {"opacity clamps", "opacity = 1.5", none, {}},
      {"opacity integer", "opacity = 0", [](WindowConfig& w) { w.opacity = 0.0f; }, {}},
      {"opacity below", "opacity = -1", [](WindowConfig& w) { w.opacity = 0.0f; }, {}},
      {"opacity NaN is a bad value",
       "opacity = nan",
       none,
       {config_error("Config error: opacity: invalid value: floating point `NaN`, expected f32")}},
      {"opacity infinity is a bad value",
       "opacity = -inf",
       none,
       {config_error("Config error: opacity: invalid value: floating point `-inf`, expected f32")}},
      {"position none", "position = \"None\"", none, {}},
      {"position only x",
       "position = { x = 10 }",
       [](WindowConfig& w) {
         // A missing y reads as 0.
         w.position = Delta<std::int32_t>{10, 0};
       },
       {}},
      {"padding beyond u16",
       "padding = { x = 70000 }",
       none,
       {config_error("Config error: x: invalid value: integer `70000`, expected u16")}},
      {"theme none", "decorations_theme_variant = \"NONE\"", none, {}},
      {"theme misspelt",
       "decorations_theme_variant = \"Darkk\"",
       none,
       {config_error(
           "Config error: decorations_theme_variant: unknown variant `Darkk`, expected one of `Light`, `Dark`")}},
      {"decorations Square",
       "decorations = \"Square\"",
       none,
       {config_error("Config error: decorations: unknown variant `Square`, expected one of `Full`, `Transparent`, "
                     "`Buttonless`, `None`")}},
      {"level not a text",
       "level = 1",
       none,
       {config_error("Config error: level: invalid type: integer `1`, expected one of `Normal`, `AlwaysOnTop`")}},
      {"startup mode unknown",
       "startup_mode = \"Hidden\"",
       none,
       {config_error("Config error: startup_mode: unknown variant `Hidden`, expected one of `Windowed`, "
                     "`Maximized`, `Fullscreen`, `SimpleFullscreen`")}},
      {"columns negative",
       "dimensions = { columns = -1, rows = 2 }",
       none,
       {config_error("Config error: columns: invalid value: integer `-1`, expected u64"), unused_key("rows")}},
      {"class as a text", "class = \"C\"", [](WindowConfig& w) { w.identity.window_class.instance = "C"; }, {}},
      {"class table with general only",
       "class = { general = \"G\" }",
       [](WindowConfig& w) { w.identity.window_class.general = "G"; },
       {}},
      {"class table stray key warned at once, parts applied",
       "class = { general = \"G\", instance = 1, other = 2, z = \"I\" }",
       [](WindowConfig& w) { w.identity.window_class.general = "G"; },
       {config_error("Config error: class.instance: invalid type: integer `1`, expected a string"),
        config_warning("Unrecognized class field: other"), config_warning("Unrecognized class field: z")}},
      {"class not a table",
       "class = 5",
       none,
       {config_error("Config error: class: invalid type: integer `5`, expected a mapping")}},
      {"left-over keys after the table's errors; embed unused",
       "zz = 1\nembed = 5\ntitle = 3\nblur = 1\naa = 2\n",
       none,
       {config_error("Config error: blur: invalid type: integer `1`, expected a boolean"),
        config_error("Config error: title: invalid type: integer `3`, expected a string"), unused_key("aa"),
        unused_key("embed"), unused_key("zz")}},
      {"identity table is read, then replaced by the window-level keys",
       "identity = { title = \"I\", bad = 1 }\n",
       none,
       {unused_key("bad")}},
      {"identity not a table",
       "identity = 1\ntitle = \"T\"",
       [](WindowConfig& w) { w.identity.title = "T"; },
       {config_error("Config error: identity: invalid type: integer `1`, expected a mapping")}},
  };
  // The window section's cases are handed to check_section_cases.
  testing::check_section_cases<WindowConfig>(cases);
}

TEST(WindowSection, DimensionsTakeEffectOnlyWhenBothAreSet) {
  struct Case {
    std::uint64_t columns, lines;
    bool effective;
    std::vector<CapturedRecord> logs;
  };
  // Two zeros make the setting silent. A single zero warns, and the warning names the zero
  // dimension and the value of the other.
  const Case cases[] = {
      {100, 30, true, {}},
      {0, 0, false, {}},
      {100,
       0,
       false,
       {config_warning("Both `lines` and `columns` must be non-zero for `window.dimensions` to take effect. "
                       "Configured value of `lines` is 0 while that of `columns` is 100")}},
      {0,
       24,
       false,
       {config_warning("Both `lines` and `columns` must be non-zero for `window.dimensions` to take effect. "
                       "Configured value of `columns` is 0 while that of `lines` is 24")}},
  };
  for (const Case& c : cases) {
    WindowConfig window;
    // The dimensions are set directly, bypassing the reader, so the warning can only come from
    // effective_dimensions.
    window.dimensions = {c.columns, c.lines};
    log::ScopedCapture capture;
    // Once per window set up.
    for (int window_count = 0; window_count < 2; ++window_count) {
      // Each call warns again, which is why the expected records below are the case's logs
      // repeated twice.
      EXPECT_EQ(window.effective_dimensions().has_value(), c.effective);
    }
    std::vector<CapturedRecord> twice = c.logs;
    twice.insert(twice.end(), c.logs.begin(), c.logs.end());
    EXPECT_EQ(capture.records(), twice);
  }
}

TEST(WindowSection, Replacement) {
  const auto none = [](WindowConfig&) {};
  // Each case gives a name, the override TOML, the change from defaults and the error message (""
  // for success). Replacement is stricter than reading: "identity" and stray keys fail as
  // nonexistent fields, and a theme of "none" is rejected.
  const ReplaceCase<WindowConfig> cases[] = {
      {"title, opacity and blur in key order", "[window]\ntitle = \"T\"\nopacity = 0.5\nblur = true\n",
       [](WindowConfig& w) {
         w.identity.title = "T";
         w.opacity = 0.5f;
         w.blur = true;
       },
       ""},
      {"class instance only", "class = { instance = \"I\" }",
       [](WindowConfig& w) { w.identity.window_class.instance = "I"; }, ""},
      {"class as a text", "class = \"C\"", [](WindowConfig& w) { w.identity.window_class.instance = "C"; }, ""},
      {"class stray key", "class = { instance = \"I\", x = 1 }",
       [](WindowConfig& w) { w.identity.window_class.instance = "I"; }, "Field \"x\" does not exist"},
      {"identity does not exist", "identity = { title = \"I\" }", none, "Field \"identity\" does not exist"},
      {"misspelt key named", "titel = \"T\"", none, "Field \"titel\" does not exist"},
      {"opacity clamps", "opacity = -1", [](WindowConfig& w) { w.opacity = 0.0f; }, ""},
      {"embed", "embed = 42", [](WindowConfig& w) { w.embed = 42u; }, ""},
      {"absent position read whole", "position = { x = 10 }",
       [](WindowConfig& w) {
         // With no current position, the table is read whole, so a missing y becomes 0.
         w.position = Delta<std::int32_t>{10, 0};
       },
       ""},
      {"padding not a table", "padding = 1", none, "invalid type: integer `1`, expected a mapping"},
      {"dimensions stray key", "dimensions = { columns = 3, rows = 1 }",
       [](WindowConfig& w) { w.dimensions.columns = 3; }, "Field \"rows\" does not exist"},
      {"theme none fails", "decorations_theme_variant = \"none\"", none,
       "unknown variant `none`, expected one of `Light`, `Dark`"},
  };
  // The first case is written as a section table: take its inner table.
  for (const ReplaceCase<WindowConfig>& c : cases) {
    SCOPED_TRACE(c.name);
    WindowConfig expected;
    c.change(expected);
    WindowConfig window;
    // When the document has a "window" table (the first case), that table is the override;
    // otherwise the whole document is treated as the window override.
    Value document = testing::parse_document(c.toml);
    const Value* inner = document.as_table()->find("window");
    log::ScopedCapture capture;
    const Result<void> replaced = window.replace(inner != nullptr ? *inner : document);
    // Only the first error is returned, as its message; success compares as "".
    EXPECT_EQ(replaced.ok() ? "" : replaced.error().message, c.error);
    // Keys applied before the failing one are kept: "class stray key" keeps instance "I", and
    // "dimensions stray key" keeps columns 3.
    EXPECT_TRUE(window == expected);
    // Replacement logs nothing, even when it fails.
    EXPECT_TRUE(capture.records().empty());
  }
}

TEST(WindowSection, PresentPositionReplacedKeyByKeyAbsentOneReadWithMessages) {
  WindowConfig window;
  log::ScopedCapture capture;
  // The position is still unset, so the table is read as in a file: the bad y is logged and left
  // at 0, z is reported unused, and x is kept. The call still succeeds.
  ASSERT_TRUE(window.replace(value_of("{ position = { x = 1, y = \"a\", z = 3 } }")).ok());
  EXPECT_EQ(window.position, (Delta<std::int32_t>{1, 0}));
  EXPECT_EQ(capture.records(),
            (std::vector<CapturedRecord>{config_error("Config error: y: invalid type: string \"a\", expected i32"),
                                         unused_key("z")}));
  // Now the position exists and is replaced key by key in ascending order, so y = 7 is applied
  // before z fails.
  EXPECT_EQ(window.replace(value_of("{ position = { y = 7, z = 1 } }")).error().message, "Field \"z\" does not exist");
  EXPECT_EQ(window.position, (Delta<std::int32_t>{1, 7}));
}

TEST(WindowIdentity, CommandLineTitleAndClassOverACopy) {
  const Identity configured{"Configured", Class{"G", "I"}};
  Identity first = configured;
  // A missing class leaves the configured class untouched; only the title is replaced.
  WindowIdentity{"X", std::nullopt}.override_identity_config(first);
  EXPECT_EQ(first, (Identity{"X", Class{"G", "I"}}));
  Identity second = configured;
  // A missing title keeps the configured title while the class is replaced.
  WindowIdentity{std::nullopt, Class{"A", "B"}}.override_identity_config(second);
  EXPECT_EQ(second, (Identity{"Configured", Class{"A", "B"}}));
}

// A title far beyond what window systems take (X11 ends the program at 16 MiB) is cut to the terminal's
// title limit at a character boundary, from the file, from a replacement and from the command line.
TEST(WindowIdentity, LongTitlesAreCutAtACharacterBoundary) {
  // The two-byte "é" starts at byte kMaxTitleBytes - 1, so a plain byte cut would split it. The
  // expected title drops the whole character and keeps kMaxTitleBytes - 1 bytes. For example, with
  // a limit of 4: "aaa" + "é" is cut to "aaa".
  std::string huge(kMaxTitleBytes - 1, 'a');
  huge += "\xc3\xa9";  // "é" across the limit
  huge.append(4 * kMaxTitleBytes, 'b');
  const std::string cut(kMaxTitleBytes - 1, 'a');

  Table table;
  table.insert_or_assign("title", huge);
  // The path of a file read.
  const Result<WindowConfig> read = read_record<WindowConfig>(Value(table));
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read->identity.title, cut);
  WindowConfig replaced;
  // The path of a run-time replacement.
  ASSERT_TRUE(replaced.replace(Value(table)).ok());
  EXPECT_EQ(replaced.identity.title, cut);

  Identity given;
  // The path of a command-line title.
  WindowIdentity{huge, std::nullopt}.override_identity_config(given);
  EXPECT_EQ(given.title, cut);
  const std::string exact(kMaxTitleBytes, 'x');
  // A title of exactly kMaxTitleBytes is kept unchanged, so the limit is inclusive.
  WindowIdentity{exact, std::nullopt}.override_identity_config(given);
  EXPECT_EQ(given.title, exact);
}

}  // namespace
}  // namespace vozizu::config
