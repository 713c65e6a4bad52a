// The `general`, `env` and `terminal` sections: keys, defaults, "none", the osc52 names and the env map.

#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "config/sections/tests/section_cases.h"
#include "vozizu/config/sections/env.h"
#include "vozizu/config/sections/general.h"
#include "vozizu/config/sections/terminal.h"
#include "vozizu/platform/environment.h"

namespace vozizu::config {
namespace {

using testing::config_error;
using testing::SectionCase;
using testing::unused_key;
using testing::value_of;

// Builds the path from a u8string, so the bytes are taken as UTF-8 rather than in the native
// narrow encoding.
std::filesystem::path utf8_path(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

// The default working directory is USERPROFILE when that variable is set and unset otherwise. The
// test checks whichever case holds where it runs.
TEST(GeneralSection, DefaultWorkingDirectoryFollowsUserProfile) {
  const std::optional<platform::EnvValue> profile = platform::get_env("USERPROFILE");
  const GeneralConfig general;
  if (profile) {
    EXPECT_EQ(general.working_directory, utf8_path(profile->value));
  } else {
    EXPECT_FALSE(general.working_directory);
  }
  EXPECT_TRUE(general.import.empty());
  EXPECT_TRUE(general.live_config_reload);
  EXPECT_TRUE(general.ipc_socket);
}

TEST(GeneralSection, TomlToSectionAndLogs) {
  const auto none = [](GeneralConfig&) {};
  // "None" clears working_directory, but import has no "none" rule, so it fails as a non-sequence.
  // One bad element fails the whole import list. Errors follow sorted key order, then unused keys
  // in sorted order.
  const SectionCase<GeneralConfig> cases[] = {
      {"empty", "", none, {}},
      {"every key",
       "import = [\"a.toml\", \"~/b.toml\"]\nworking_directory = \"C:\\\\work\"\nlive_config_reload = false\n"
       "ipc_socket = false\n",
       [](GeneralConfig& g) {
         g.import = {"a.toml", "~/b.toml"};
         // The doubled escape in the TOML leaves a single backslash in the path.
         g.working_directory = utf8_path("C:\\work");
         g.live_config_reload = false;
         g.ipc_socket = false;
       },
       {}},
      {"None clears the working directory",
       "working_directory = \"None\"",
       [](GeneralConfig& g) { g.working_directory.reset(); },
       {}},
      {"import none is an ordinary bad value",
       "import = \"none\"",
       none,
       {config_error("Config error: import: invalid type: string \"none\", expected a sequence")}},
      {"bad element fails the list",
       "import = [\"a\", 1]",
       none,
       {config_error("Config error: import: invalid type: integer `1`, expected a string")}},
      {"errors in key order, then unused keys",
       "zeta = 1\nworking_directory = 5\nalpha = 2\nlive_config_reload = \"yes\"\n",
       none,
       {config_error("Config error: live_config_reload: invalid type: string \"yes\", expected a boolean"),
        config_error("Config error: working_directory: invalid type: integer `5`, expected path string"),
        unused_key("alpha"), unused_key("zeta")}},
  };
  testing::check_section_cases<GeneralConfig>(cases);
}

TEST(EnvSection, AWholeMapOrNothing) {
  // An empty key with an empty value is a valid entry.
  const Result<EnvMap> env = read_env(value_of("{ TERM = \"xterm\", A = \"1\", \"\" = \"\" }"));
  ASSERT_TRUE(env.ok());
  EXPECT_EQ(env.value(), (EnvMap{{"", ""}, {"A", "1"}, {"TERM", "xterm"}}));
  // One non-text value fails the whole map, and a non-table fails as "expected a map".
  EXPECT_EQ(read_env(value_of("{ A = \"1\", B = 2 }")).error().message, "invalid type: integer `2`, expected a string");
  EXPECT_EQ(read_env(value_of("[\"A\"]")).error().message, "invalid type: sequence, expected a map");
}

TEST(EnvSection, ReplacementMergesAndFailsWhole) {
  EnvMap env{{"A", "1"}, {"B", "2"}};
  // Merging overwrites existing keys (B) and adds new ones (C).
  ASSERT_TRUE(merge_env(env, value_of("{ B = \"3\", C = \"4\" }")).ok());
  EXPECT_EQ(env, (EnvMap{{"A", "1"}, {"B", "3"}, {"C", "4"}}));
  EXPECT_EQ(merge_env(env, value_of("{ D = \"5\", E = false }")).error().message,
            "invalid type: boolean `false`, expected a string");
  // A failed merge leaves the map unchanged, even for D, which was valid and read before the bad
  // value.
  EXPECT_EQ(env, (EnvMap{{"A", "1"}, {"B", "3"}, {"C", "4"}}));
}

TEST(TerminalSection, TomlToSectionAndLogs) {
  const auto none = [](TerminalConfig&) {};
  // osc52 matches in any case, and an unknown value is echoed lower-cased in the error, as with
  // CopyOnly. A non-text osc52 fails on its type. shell takes a text or a table with program and
  // args; "NONE" leaves it unset, and a list fails.
  const SectionCase<TerminalConfig> cases[] = {
      {"defaults", "", none, {}},
      {"osc52 in any case", "osc52 = \"OnlyPaste\"", [](TerminalConfig& t) { t.osc52 = Osc52::OnlyPaste; }, {}},
      {"osc52 all names", "osc52 = \"COPYPASTE\"", [](TerminalConfig& t) { t.osc52 = Osc52::CopyPaste; }, {}},
      {"osc52 disabled", "osc52 = \"disabled\"", [](TerminalConfig& t) { t.osc52 = Osc52::Disabled; }, {}},
      {"unknown osc52 named lower-cased",
       "osc52 = \"CopyOnly\"",
       none,
       {config_error("Config error: osc52: unknown variant `copyonly`, expected one of `disabled`, `onlycopy`, "
                     "`onlypaste`, `copypaste`")}},
      {"osc52 yes",
       "osc52 = \"yes\"",
       none,
       {config_error("Config error: osc52: unknown variant `yes`, expected one of `disabled`, `onlycopy`, "
                     "`onlypaste`, `copypaste`")}},
      {"osc52 not a text",
       "osc52 = 1",
       none,
       {config_error("Config error: osc52: invalid type: integer `1`, expected a string")}},
      {"shell text", "shell = \"cmd\"", [](TerminalConfig& t) { t.shell = Program::just("cmd"); }, {}},
      {"shell with args",
       "shell = { program = \"powershell\", args = [\"-NoLogo\"] }",
       [](TerminalConfig& t) { t.shell = Program::with_args("powershell", {"-NoLogo"}); },
       {}},
      {"shell NONE stays unset", "shell = \"NONE\"", none, {}},
      {"shell as a list",
       "shell = [\"cmd\"]",
       none,
       {config_error("Config error: shell: data did not match any variant of untagged enum Program")}},
  };
  testing::check_section_cases<TerminalConfig>(cases);
}

TEST(TerminalSection, ShellNoneClearsAndOverrideStoresProgramNamedNone) {
  TerminalConfig terminal;
  // Through replace, "none" is not special for shell: it stores a program named none.
  ASSERT_TRUE(terminal.replace(value_of("{ shell = \"none\" }")).ok());
  EXPECT_EQ(terminal.shell, Program::just("none"));
  EXPECT_EQ(terminal.replace(value_of("{ osc52 = \"Never\" }")).error().message,
            "unknown variant `never`, expected one of `disabled`, `onlycopy`, `onlypaste`, `copypaste`");
  // The failed replace leaves osc52 at its default, OnlyCopy.
  EXPECT_EQ(terminal.osc52, Osc52::OnlyCopy);
}

}  // namespace
}  // namespace vozizu::config
