// The `debug` and `bell` sections: the log level, renderer and animation names, the colour, the command
// and the key only run-time overrides set.

#include <gtest/gtest.h>

#include "config/sections/tests/section_cases.h"
#include "vozizu/config/sections/bell.h"
#include "vozizu/config/sections/debug.h"

namespace vozizu::config {
namespace {

using testing::config_error;
using testing::SectionCase;
using testing::unused_key;
using testing::value_of;

TEST(DebugSection, TomlToSectionAndLogs) {
  const auto none = [](DebugConfig&) {};
  // log_level names match in any case, from OFF to TRACE. An unknown name or a number is rejected
  // with the list of names. In the file, renderer "NONE" leaves the default with no log, while
  // "gl3" is unknown. ref_test in a file is only reported as an unused key.
  const SectionCase<DebugConfig> cases[] = {
      {"defaults", "", none, {}},
      {"every file key",
       "log_level = \"Info\"\nprint_events = true\npersistent_logging = true\nrender_timer = true\n"
       "highlight_damage = true\nprefer_egl = true\nrenderer = \"GLES2PURE\"\n",
       [](DebugConfig& d) {
         d.log_level = log::Level::Info;
         // The chained assignment sets all five flags to true.
         d.print_events = d.persistent_logging = d.render_timer = d.highlight_damage = d.prefer_egl = true;
         d.renderer = RendererPreference::Gles2Pure;
       },
       {}},
      {"log level lower case", "log_level = \"trace\"", [](DebugConfig& d) { d.log_level = log::Level::Trace; }, {}},
      {"log level off", "log_level = \"OFF\"", [](DebugConfig& d) { d.log_level = log::Level::Off; }, {}},
      {"log level verbose",
       "log_level = \"verbose\"",
       none,
       {config_error("Config error: log_level: unknown variant `verbose`, expected one of `OFF`, `ERROR`, `WARN`, "
                     "`INFO`, `DEBUG`, `TRACE`")}},
      {"log level number",
       "log_level = 3",
       none,
       {config_error("Config error: log_level: invalid type: integer `3`, expected one of `OFF`, `ERROR`, `WARN`, "
                     "`INFO`, `DEBUG`, `TRACE`")}},
      {"renderer none", "renderer = \"NONE\"", none, {}},
      {"renderer gl3",
       "renderer = \"gl3\"",
       none,
       {config_error("Config error: renderer: unknown variant `gl3`, expected one of `Glsl3`, `Gles2`, `Gles2Pure`")}},
      {"ref_test only from the command line", "ref_test = true", none, {unused_key("ref_test")}},
  };
  testing::check_section_cases<DebugConfig>(cases);
  DebugConfig debug;
  // Unlike a file, replace does set ref_test, and it reads renderer names in any case, so "glsl3"
  // gives Glsl3.
  ASSERT_TRUE(debug.replace(value_of("{ ref_test = true, renderer = \"glsl3\" }")).ok());
  EXPECT_TRUE(debug.ref_test);
  EXPECT_EQ(debug.renderer, RendererPreference::Glsl3);
  // Also unlike a file, replace rejects "none" for the renderer instead of leaving the default.
  EXPECT_EQ(debug.replace(value_of("{ renderer = \"none\" }")).error().message,
            "unknown variant `none`, expected one of `Glsl3`, `Gles2`, `Gles2Pure`");
}

TEST(BellSection, TomlToSectionAndLogs) {
  const auto none = [](BellConfig&) {};
  // animation accepts "easeOutExpo" for EaseOutExpo, but EaseIn is not a variant. duration must
  // fit in u16, so 70000 fails. color only takes hex text. command "None" leaves the default, and
  // a plain text becomes a program with no arguments.
  const SectionCase<BellConfig> cases[] = {
      {"defaults", "", none, {}},
      {"every key",
       "animation = \"easeOutExpo\"\nduration = 100\ncolor = \"#ff0000\"\n"
       "command = { program = \"notify\", args = [\"-t\"] }\n",
       [](BellConfig& b) {
         b.animation = BellAnimation::EaseOutExpo;
         b.duration = 100;
         // "#ff0000" gives one byte per channel: 255, 0, 0.
         b.color = Rgb{255, 0, 0};
         b.command = Program::with_args("notify", {"-t"});
       },
       {}},
      {"animation EaseIn",
       "animation = \"EaseIn\"",
       none,
       {config_error("Config error: animation: unknown variant `EaseIn`, expected one of `Ease`, `EaseOut`, "
                     "`EaseOutSine`, `EaseOutQuad`, `EaseOutCubic`, `EaseOutQuart`, `EaseOutQuint`, `EaseOutExpo`, "
                     "`EaseOutCirc`, `Linear`")}},
      {"duration beyond u16",
       "duration = 70000",
       none,
       {config_error("Config error: duration: invalid value: integer `70000`, expected u16")}},
      {"bad colour",
       "color = \"red\"",
       none,
       {config_error("Config error: color: failed to parse rgb color red; expected hex color like #ff00ff")}},
      {"command None", "command = \"None\"", none, {}},
      {"command text", "command = \"beep\"", [](BellConfig& b) { b.command = Program::just("beep"); }, {}},
  };
  testing::check_section_cases<BellConfig>(cases);
  BellConfig bell;
  // Through replace, "none" is not special for command: it stores a program named none. "#010203"
  // gives the channels 1, 2 and 3.
  ASSERT_TRUE(bell.replace(value_of("{ command = \"none\", color = \"#010203\" }")).ok());
  EXPECT_EQ(bell.command, Program::just("none"));
  EXPECT_EQ(bell.color, (Rgb{1, 2, 3}));
}

}  // namespace
}  // namespace vozizu::config
