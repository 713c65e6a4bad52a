// What the command line puts over a loaded configuration and over a window's pseudoconsole options.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "vozizu/base/log_capture.h"
#include "vozizu/base/quoted.h"
#include "vozizu/base/temp_folder.h"
#include "vozizu/cli/after_loading.h"
#include "vozizu/platform/file_system.h"

namespace vozizu::cli {
namespace {

using vozizu::TempFolder;

// Each case pairs a text with what parse_embed must return, nullopt meaning rejected. A plus sign
// is accepted before decimal digits and also after the "0x" prefix ("0x+1F" gives 31). An
// upper-case prefix, a leading space, a minus sign, bare "0x" or "+", and anything above
// 4294967295 (0xffffffff, the largest 32-bit value) are all refused.
TEST(ParseEmbed, DecimalOrHexadecimalFittingIn32Bits) {
  struct Case {
    std::string text;
    std::optional<std::uint32_t> id;
  };
  const Case cases[] = {
      {"0x1F", 31},
      {"0x1f", 31},
      {"0x+1F", 31},
      {"31", 31},
      {"+31", 31},
      {"0", 0},
      {"0xffffffff", 4294967295u},
      {"4294967295", 4294967295u},
      {"0x", std::nullopt},
      {"-1", std::nullopt},
      {"4294967296", std::nullopt},
      {"0x100000000", std::nullopt},
      {"0X1F", std::nullopt},  // only a lower-case prefix
      {"", std::nullopt},
      {"+", std::nullopt},
      {"1F", std::nullopt},
      {" 1", std::nullopt},
      {"0x1g", std::nullopt},
      {"99999999999999999999999", std::nullopt},
  };
  for (const auto& c : cases) {
    // Labels a failing expectation with the case text, since every case reports from the same
    // line.
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_embed(c.text), c.id);
  }
}

// apply_to_config overwrites window.embed on every call rather than merging. An absent option
// clears the configured 7, "0x1F" gives 31, and an unparsable text clears the earlier 31 instead
// of keeping it.
TEST(ApplyToConfig, EmbedIsAssignedEvenWhenAbsent) {
  config::UiConfig config;
  config.window.embed = 7;
  Options options;
  apply_to_config(options, config);
  EXPECT_EQ(config.window.embed, std::nullopt);

  options.embed = "0x1F";
  apply_to_config(options, config);
  EXPECT_EQ(config.window.embed, 31u);

  options.embed = "nonsense";
  apply_to_config(options, config);
  EXPECT_EQ(config.window.embed, std::nullopt);
}

// The result is the more verbose of the file level and the level the command line asks for. The
// line's own default is Warn, so a file Off with no flags becomes Warn, and -qq (Off) keeps Off. A
// file Debug outranks -q (Error). Printing events, from either source, lifts the level to at least
// Info.
TEST(ApplyToConfig, LogLevelIsTheHigherOfFileAndCommandLine) {
  struct Case {
    log::Level file_level;
    bool file_print_events;
    std::vector<std::string> args;
    log::Level expected;
    bool print_events;
  };
  const Case cases[] = {
      {log::Level::Warn, false, {}, log::Level::Warn, false},
      {log::Level::Debug, false, {"-q"}, log::Level::Debug, false},
      {log::Level::Off, false, {}, log::Level::Warn, false},
      {log::Level::Off, false, {"-qq"}, log::Level::Off, false},
      {log::Level::Warn, false, {"-vvv"}, log::Level::Trace, false},
      {log::Level::Error, false, {"-v"}, log::Level::Info, false},
      // Printing events from the file alone still raises the level to INFO.
      {log::Level::Warn, true, {}, log::Level::Info, true},
      {log::Level::Off, true, {"-qq"}, log::Level::Info, true},
      {log::Level::Warn, false, {"--print-events"}, log::Level::Info, true},
      {log::Level::Trace, false, {"--print-events"}, log::Level::Trace, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args) + " file level " + std::string(log::level_name(c.file_level)));
    // Options come from the real parser so quiet and verbose counts are set as a user would set
    // them.
    auto parsed = parse_options(c.args);
    ASSERT_TRUE(std::holds_alternative<Options>(parsed));
    Options options = std::get<Options>(std::move(parsed));
    config::UiConfig config;
    config.debug.log_level = c.file_level;
    config.debug.print_events = c.file_print_events;
    apply_to_config(options, config);
    EXPECT_EQ(config.debug.log_level, c.expected);
    EXPECT_EQ(config.debug.print_events, c.print_events);
  }
}

// Both override texts are valid TOML, so both reach apply_to_config; "nokey=1" fails only when
// applied to the configuration.
TEST(ApplyToConfig, RefTestIsOredInAndOverridesApplyLast) {
  log::ScopedCapture capture;
  Options options;
  options.ref_test = true;
  std::ostringstream err;
  WindowOptions window;
  window.option = {"debug.log_level=\"Error\"", "nokey=1"};
  options.config_options = window.parse_option_values(err);

  config::UiConfig config;
  apply_to_config(options, config);
  EXPECT_TRUE(config.debug.ref_test);
  // The override comes after the level merge, so it has the last word.
  EXPECT_EQ(config.debug.log_level, log::Level::Error);
  // After the first apply only the override that succeeded is still stored, and its failure
  // produced exactly one log record.
  EXPECT_EQ(options.config_options.options().size(), 1u);
  ASSERT_EQ(capture.records().size(), 1u);

  // The next load gets the surviving override again, without a second report.
  capture.sink().clear();
  config::UiConfig reloaded;
  apply_to_config(options, reloaded);
  EXPECT_EQ(reloaded.debug.log_level, log::Level::Error);
  EXPECT_TRUE(capture.records().empty());
}

// An empty command keeps the configured shell with its arguments; otherwise the first element
// becomes the program and the rest its arguments, dropping the configured "-l".
TEST(ApplyToPtyOptions, CommandBecomesTheShell) {
  struct Case {
    std::vector<std::string> command;
    std::optional<tty::Program> shell;
  };
  const Case cases[] = {
      {{}, tty::Program{"configured", {"-l"}}},
      {{"cmd"}, tty::Program{"cmd", {}}},
      {{"cmd", "/c", "dir"}, tty::Program{"cmd", {"/c", "dir"}}},
  };
  for (const auto& c : cases) {
    tty::PtyOptions pty;
    pty.shell = tty::Program{"configured", {"-l"}};
    TerminalOptions options;
    options.command = c.command;
    apply_to_pty_options(options, pty);
    ASSERT_TRUE(pty.shell);
    EXPECT_EQ(pty.shell->program, c.shell->program);
    EXPECT_EQ(pty.shell->args, c.shell->args);
  }
}

// All four combinations: drain_on_exit ends true when either the configuration or --hold asks for
// it.
TEST(ApplyToPtyOptions, HoldIsOredIntoDrainOnExit) {
  for (const bool configured : {false, true}) {
    for (const bool hold : {false, true}) {
      tty::PtyOptions pty;
      pty.drain_on_exit = configured;
      TerminalOptions options;
      options.hold = hold;
      apply_to_pty_options(options, pty);
      EXPECT_EQ(pty.drain_on_exit, configured || hold);
    }
  }
}

// The working directory is replaced only by a path naming an existing directory. A regular file or
// a missing path leaves "configured" in place and logs one Error under "vozizu::cli" with the
// quoted path.
TEST(ApplyToPtyOptions, WorkingDirectoryMustBeAnExistingFolder) {
  TempFolder folder;
  const auto file = folder.write("file.txt", "x");
  std::filesystem::create_directories(folder.path() / "sub");
  struct Case {
    std::filesystem::path path;
    bool accepted;
  };
  const Case cases[] = {
      {folder.path() / "sub", true},
      {file, false},
      {folder.path() / "missing", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::path_text(c.path));
    // A fresh capture per case keeps one case's records out of the next case's check.
    log::ScopedCapture capture;
    tty::PtyOptions pty;
    pty.working_directory = "configured";
    TerminalOptions options;
    options.working_directory = c.path;
    apply_to_pty_options(options, pty);
    if (c.accepted) {
      EXPECT_EQ(pty.working_directory, platform::path_text(c.path));
      EXPECT_TRUE(capture.records().empty());
    } else {
      EXPECT_EQ(pty.working_directory, "configured");
      EXPECT_EQ(capture.records(), (std::vector<log::CapturedRecord>{
                                       {log::Level::Error, "vozizu::cli",
                                        "Invalid working directory: " + vozizu::quoted(platform::path_text(c.path))}}));
    }
  }
}

}  // namespace
}  // namespace vozizu::cli
