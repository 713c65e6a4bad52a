// The program's command line: argv -> Options, or the status, stream and text the process ends with.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "vozizu/cli/options.h"

namespace vozizu::cli {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Returns the parsed Options, or records a non-fatal failure with the exit text and returns
// defaults, so the test goes on and later expectations fail against default fields.
Options parse_ok(const std::vector<std::string>& args) {
  auto result = parse_options(args);
  if (auto* exit = std::get_if<ParseExit>(&result)) {
    ADD_FAILURE() << "parse failed: " << exit->text;
    return {};
  }
  return std::get<Options>(std::move(result));
}

// The counterpart of parse_ok: a successful parse is the failure here, and an empty ParseExit
// comes back.
ParseExit parse_exit(const std::vector<std::string>& args) {
  auto result = parse_options(args);
  if (std::holds_alternative<Options>(result)) {
    ADD_FAILURE() << "parse succeeded";
    return {};
  }
  return std::get<ParseExit>(std::move(result));
}

// An empty argument list must leave every field at its default, including no subcommand.
TEST(Options, NoArgumentsGiveTheDefaults) {
  const Options options = parse_ok({});
  EXPECT_FALSE(options.print_events);
  EXPECT_FALSE(options.ref_test);
  EXPECT_FALSE(options.embed);
  EXPECT_FALSE(options.config_file);
  EXPECT_EQ(options.quiet, 0);
  EXPECT_EQ(options.verbose, 0);
  EXPECT_FALSE(options.daemon);
  EXPECT_EQ(options.window_options.terminal_options, TerminalOptions{});
  EXPECT_FALSE(options.window_options.window_identity.title);
  EXPECT_FALSE(options.window_options.window_identity.window_class);
  EXPECT_TRUE(options.window_options.option.empty());
  EXPECT_FALSE(options.subcommand);
}

// Uses every top-level option once. "-o a=1 --option b=2 c=3" shows list occurrences accumulating,
// and -e comes last because it swallows everything after it.
TEST(Options, EveryOptionFillsItsField) {
  const Options options = parse_ok({"--print-events",
                                    "--ref-test",
                                    "--embed",
                                    "0x1F",
                                    "--config-file",
                                    "c.toml",
                                    "-vv",
                                    "--daemon",
                                    "--working-directory",
                                    "dir",
                                    "--hold",
                                    "-T",
                                    "Title",
                                    "--class",
                                    "gen,inst",
                                    "-o",
                                    "a=1",
                                    "--option",
                                    "b=2",
                                    "c=3",
                                    "-e",
                                    "cmd",
                                    "x"});
  EXPECT_TRUE(options.print_events);
  EXPECT_TRUE(options.ref_test);
  EXPECT_EQ(options.embed, "0x1F");  // stays text here
  EXPECT_EQ(options.config_file, std::filesystem::path("c.toml"));
  EXPECT_EQ(options.verbose, 2);
  EXPECT_TRUE(options.daemon);
  const TerminalOptions& terminal = options.window_options.terminal_options;
  EXPECT_EQ(terminal.working_directory, std::filesystem::path("dir"));
  EXPECT_TRUE(terminal.hold);
  EXPECT_EQ(terminal.command, (std::vector<std::string>{"cmd", "x"}));
  EXPECT_EQ(options.window_options.window_identity.title, "Title");
  EXPECT_EQ(options.window_options.window_identity.window_class, (config::Class{"gen", "inst"}));
  EXPECT_EQ(options.window_options.option, (std::vector<std::string>{"a=1", "b=2", "c=3"}));
}

// -e/--command takes every following argument verbatim, even "--hold", "--help", "-V" and "--", so
// none of them acts. Options before it are still parsed normally. With "--command=cmd" the
// attached value becomes the first element, followed by the rest.
TEST(Options, CommandTakesEverythingAfterIt) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> command;
    bool hold;
    std::vector<std::string> option;
  };
  const Case cases[] = {
      {{"-e", "cmd", "/c", "dir", "--hold"}, {"cmd", "/c", "dir", "--hold"}, false, {}},
      {{"--hold", "-e", "cmd"}, {"cmd"}, true, {}},
      {{"-e", "cmd", "-o", "a=1", "--help", "-V"}, {"cmd", "-o", "a=1", "--help", "-V"}, false, {}},
      {{"--command", "cmd", "--", "-x"}, {"cmd", "--", "-x"}, false, {}},
      {{"--command=cmd", "arg"}, {"cmd", "arg"}, false, {}},
      {{"-o", "a=1", "-e", "cmd", "-o", "b=2"}, {"cmd", "-o", "b=2"}, false, {"a=1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const Options options = parse_ok(c.args);
    EXPECT_EQ(options.window_options.terminal_options.command, c.command);
    EXPECT_EQ(options.window_options.terminal_options.hold, c.hold);
    EXPECT_EQ(options.window_options.option, c.option);
  }
}

// A list option takes values up to the next argument starting with "-", and separate occurrences
// append in order. "-o=b" yields "b", just as "--option=a" yields "a".
TEST(Options, OverridesTakeValuesUpToTheNextDashArgument) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> option;
    bool hold;
  };
  const Case cases[] = {
      {{"-o", "cursor.style=\"Beam\"", "-o", "font.size=12"}, {"cursor.style=\"Beam\"", "font.size=12"}, false},
      {{"-o", "a", "b", "--hold"}, {"a", "b"}, true},
      {{"-o", "a", "--hold", "-o", "b"}, {"a", "b"}, true},
      // A word after the values is one more value, even one that names the subcommand.
      {{"-o", "x=1", "migrate"}, {"x=1", "migrate"}, false},
      {{"--option=a", "-o=b"}, {"a", "b"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const Options options = parse_ok(c.args);
    EXPECT_EQ(options.window_options.option, c.option);
    EXPECT_EQ(options.window_options.terminal_options.hold, c.hold);
    // Even "migrate" consumed as a value leaves no subcommand.
    EXPECT_FALSE(options.subcommand);
  }
}

// Counts step the level from Warn: each -q one step down (Error, then Off, staying Off), each -v
// one step up (Info, Debug, Trace, staying Trace). --print-events lifts the level to at least
// Info, so with -q it stays Info, while -vv still reaches Debug.
TEST(Options, QuietAndVerboseCountAndSetTheLevel) {
  struct Case {
    std::vector<std::string> args;
    int quiet;
    int verbose;
    log::Level level;
  };
  const Case cases[] = {
      {{}, 0, 0, log::Level::Warn},
      {{"-q"}, 1, 0, log::Level::Error},
      {{"-qq"}, 2, 0, log::Level::Off},
      {{"-q", "-q", "-q"}, 3, 0, log::Level::Off},
      {{"-v"}, 0, 1, log::Level::Info},
      {{"-vv"}, 0, 2, log::Level::Debug},
      {{"-vvv"}, 0, 3, log::Level::Trace},
      {{"-vvvv"}, 0, 4, log::Level::Trace},
      {{"--print-events"}, 0, 0, log::Level::Info},
      {{"--print-events", "-q"}, 1, 0, log::Level::Info},
      {{"--print-events", "-vv"}, 0, 2, log::Level::Debug},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const Options options = parse_ok(c.args);
    EXPECT_EQ(options.quiet, c.quiet);
    EXPECT_EQ(options.verbose, c.verbose);
    EXPECT_EQ(options.log_level(), c.level);
  }
}

// One cluster of 300 'v's: the count stops at 255 instead of wrapping around to 44 (300 - 256).
TEST(Options, CountsSaturateAtTheirWidth) {
  const Options options = parse_ok({std::string("-") + std::string(300, 'v')});
  EXPECT_EQ(options.verbose, 255);
}

// A one-value option takes the next argument whatever it is: "-1" becomes the embed text, and
// "--hold" becomes the title, so hold stays false.
TEST(Options, EmbedAndTitleTakeTheNextArgumentEvenWithADash) {
  const Options options = parse_ok({"--embed", "-1", "-T", "--hold"});
  EXPECT_EQ(options.embed, "-1");
  EXPECT_EQ(options.window_options.window_identity.title, "--hold");
  EXPECT_FALSE(options.window_options.terminal_options.hold);
}

// MigrateOptions fields run config file, dry run, skip imports, skip renames, silent. The cluster
// "-dis" sets dry run, skip imports and silent. "-v" before "migrate" belongs to the top command,
// and "-c=z" gives "z".
TEST(Options, MigrateSubcommand) {
  struct Case {
    std::vector<std::string> args;
    MigrateOptions migrate;
  };
  const Case cases[] = {
      {{"migrate"}, {}},
      {{"migrate", "-c", "x.toml", "-d"}, {std::filesystem::path("x.toml"), true, false, false, false}},
      {{"migrate", "--config-file", "y.yml", "--dry-run", "--skip-imports", "--skip-renames", "--silent"},
       {std::filesystem::path("y.yml"), true, true, true, true}},
      {{"migrate", "-dis"}, {std::nullopt, true, true, false, true}},
      {{"-v", "migrate", "-c=z"}, {std::filesystem::path("z"), false, false, false, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const Options options = parse_ok(c.args);
    ASSERT_TRUE(options.subcommand);
    EXPECT_EQ(options.subcommand->migrate, c.migrate);
  }
}

TEST(Options, HelpAndVersionGoToStandardOutputWithStatusZero) {
  struct Case {
    std::vector<std::string> args;
    std::string starts_with;
    std::string contains;
  };
  // Version output is the command name, a space, version_text() and a newline.
  const std::string version = "vozizu " + std::string(version_text()) + "\n";
  // Help always starts with the command's about text. "help migrate" and "migrate --help" both
  // give the subcommand's help. With "--help --no-such-option", help acts when it is met, so the
  // unknown option later on the line is never reported.
  const Case cases[] = {
      {{"--help"}, "A fast", "Usage: vozizu [OPTIONS] [COMMAND]\n"},
      {{"-h"}, "A fast", "  -V, --version"},
      {{"help"}, "A fast", "Commands:\n  migrate  Migrate the configuration file\n"},
      {{"help", "migrate"}, "Migrate the configuration file\n\nUsage: vozizu migrate [OPTIONS]\n", "--skip-renames"},
      {{"migrate", "--help"}, "Migrate the configuration file\n", "  -s, --silent"},
      {{"-V"}, version, ""},
      {{"--version"}, version, ""},
      // Help wins over an error that would come later on the line.
      {{"--help", "--no-such-option"}, "A fast", "Options:\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const ParseExit exit = parse_exit(c.args);
    EXPECT_EQ(exit.status, 0);
    EXPECT_EQ(exit.stream, OutputStream::Stdout);
    EXPECT_THAT(exit.text, StartsWith(c.starts_with));
    EXPECT_THAT(exit.text, HasSubstr(c.contains));
  }
}

TEST(Options, VersionTextIsVersionAndCommit) {
  // std::regex: GoogleTest's own regular expressions on Windows know no brackets.
  EXPECT_TRUE(std::regex_match(std::string(version_text()), std::regex("[0-9]+\\.[0-9]+\\.[0-9]+ \\([0-9a-z]+\\)")))
      << version_text();
}

// The file the program reads when no --config-file is given.
#ifdef _WIN32
constexpr const char* kConfigFileHelp =
    "Specify alternative configuration file [default: %APPDATA%\\vozizu\\vozizu.toml]\n";
#else
// The expected default path in the help differs per platform; off Windows it names the XDG
// location with the home-folder fallback.
constexpr const char* kConfigFileHelp =
    "Specify alternative configuration file [default: $XDG_CONFIG_HOME/vozizu/vozizu.toml or "
    "~/.config/vozizu/vozizu.toml]\n";
#endif

// Each fragment is searched for from just past the previous match, so a missing fragment and one
// out of order both fail. The trailing space ends each option column, and "-q..." shows how a
// short-only counted option is displayed.
TEST(Options, HelpListsEveryOptionInOrderWithItsText) {
  const std::string help = parse_exit({"--help"}).text;
  const std::vector<std::string> lines = {
      "      --print-events ",
      "Print all events to STDOUT\n",
      "      --ref-test ",
      "Generates ref test\n",
      "      --embed <EMBED> ",
      "X11 window ID to embed Vozizu within (decimal or hexadecimal with \"0x\" prefix)\n",
      "      --config-file <CONFIG_FILE> ",
      kConfigFileHelp,
      "  -q... ",
      "Reduces the level of verbosity (the min level is -qq)\n",
      "  -v... ",
      "Increases the level of verbosity (the max level is -vvv)\n",
      "      --daemon ",
      "Do not spawn an initial window\n",
      "      --working-directory <WORKING_DIRECTORY> ",
      "Start the shell in the specified working directory\n",
      "      --hold ",
      "Remain open after child process exit\n",
      "  -e, --command <COMMAND>... ",
      "Command and args to execute (must be last argument)\n",
      "  -T, --title <TITLE> ",
      "Defines the window title [default: Vozizu]\n",
      "      --class <general> | <general>,<instance> ",
      "Defines window class/app_id on X11/Wayland [default: Vozizu]\n",
      "  -o, --option <OPTION>... ",
      "Override configuration file options [example: 'cursor.style=\"Beam\"']\n",
      "  -h, --help ",
      "  -V, --version ",
  };
  std::size_t position = 0;
  for (const auto& line : lines) {
    const std::size_t found = help.find(line, position);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << help;
    // Moving past the whole match keeps two identical fragments from matching the same text.
    position = found + line.size();
  }
}

// Every error goes to standard error with status 2: the message line, then the usage, then the
// hint. -c belongs only to migrate, so it is unknown at the top. Options are not shared with
// migrate either. The -q/-v conflict names -q first in both orders. "-o --hold" leaves the list
// with no value. After "--", the word "x" is the argument reported.
TEST(Options, ErrorsGoToStandardErrorWithStatusTwo) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"--no-such-option"}, "error: unexpected argument '--no-such-option' found\n"},
      {{"-x"}, "error: unexpected argument '-x' found\n"},
      {{"-c", "x.toml"}, "error: unexpected argument '-c' found\n"},
      {{"-q", "-v"}, "error: the argument '-q...' cannot be used with '-v...'\n"},
      {{"-vq"}, "error: the argument '-q...' cannot be used with '-v...'\n"},
      {{"--embed"}, "error: a value is required for '--embed <EMBED>' but none was supplied\n"},
      {{"-T"}, "error: a value is required for '--title <TITLE>' but none was supplied\n"},
      {{"-e"}, "error: a value is required for '--command <COMMAND>...' but none was supplied\n"},
      {{"-o"}, "error: a value is required for '--option <OPTION>...' but none was supplied\n"},
      {{"-o", "--hold"}, "error: a value is required for '--option <OPTION>...' but none was supplied\n"},
      {{"--class", "a,b,c"},
       "error: invalid value 'a,b,c' for '--class <general> | <general>,<instance>': Too many parameters\n"},
      {{"--class", "a\xff"}, "error: invalid UTF-8 was detected for '--class <general> | <general>,<instance>'\n"},
      {{"--hold", "--hold"}, "error: the argument '--hold' cannot be used multiple times\n"},
      {{"-T", "a", "-T", "b"}, "error: the argument '--title <TITLE>' cannot be used multiple times\n"},
      {{"--hold=yes"}, "error: unexpected value 'yes' for '--hold' found; no more were expected\n"},
      {{"frobnicate"}, "error: unrecognized subcommand 'frobnicate'\n"},
      {{"help", "frobnicate"}, "error: unrecognized subcommand 'frobnicate'\n"},
      {{"migrate", "--print-events"}, "error: unexpected argument '--print-events' found\n"},
      {{"migrate", "-o", "a=1"}, "error: unexpected argument '-o' found\n"},
      {{"migrate", "extra"}, "error: unexpected argument 'extra' found\n"},
      {{"migrate", "-c"}, "error: a value is required for '--config-file <CONFIG_FILE>' but none was supplied\n"},
      {{"--", "x"}, "error: unexpected argument 'x' found\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const ParseExit exit = parse_exit(c.args);
    EXPECT_EQ(exit.status, 2);
    EXPECT_EQ(exit.stream, OutputStream::Stderr);
    EXPECT_THAT(exit.text, StartsWith(c.message));
    EXPECT_THAT(exit.text, HasSubstr("\n\nFor more information, try '--help'.\n"));
  }
}

// The usage line comes from the command whose arguments held the error, here the top command or
// migrate.
TEST(Options, ErrorsShowTheUsageOfTheCommandTheyBelongTo) {
  EXPECT_THAT(parse_exit({"--nope"}).text, HasSubstr("\n\nUsage: vozizu [OPTIONS] [COMMAND]\n\n"));
  EXPECT_THAT(parse_exit({"migrate", "--nope"}).text, HasSubstr("\n\nUsage: vozizu migrate [OPTIONS]\n\n"));
}

// No comma gives the same text for general and instance. One comma splits the text, and either
// side may be empty. A second comma, even with empty parts as in "a,,", fails with "Too many
// parameters".
TEST(ParseWindowClass, SplitsAtTheFirstComma) {
  struct Case {
    std::string value;
    std::optional<config::Class> expected;
  };
  const Case cases[] = {
      {"Term", config::Class{"Term", "Term"}},
      {"gen,inst", config::Class{"gen", "inst"}},
      {"gen,", config::Class{"gen", ""}},
      {",inst", config::Class{"", "inst"}},
      {"", config::Class{"", ""}},
      {"a,b,c", std::nullopt},
      {"a,,", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const auto result = parse_window_class(c.value);
    if (c.expected) {
      ASSERT_TRUE(result.ok());
      EXPECT_EQ(result.value(), *c.expected);
    } else {
      ASSERT_FALSE(result.ok());
      EXPECT_EQ(result.error().message, "Too many parameters");
    }
  }
}

// "cursor.style=" has no value, so it is not TOML. It is dropped with exactly one line on the
// error stream, while the kept entries keep their text and a parsed table whose top key is
// "cursor".
TEST(WindowOptions, ParseOptionValuesDropsWhatIsNotToml) {
  WindowOptions window;
  window.option = {"cursor.style=\"Beam\"", "cursor.style=", "font.size=12"};
  std::ostringstream err;
  const ParsedOptions parsed = window.parse_option_values(err);
  ASSERT_EQ(parsed.options().size(), 2u);
  EXPECT_EQ(parsed.options()[0].text, "cursor.style=\"Beam\"");
  EXPECT_EQ(parsed.options()[1].text, "font.size=12");
  const config::Value* cursor = parsed.options()[0].table.find("cursor");
  ASSERT_NE(cursor, nullptr);
  EXPECT_THAT(err.str(), StartsWith("Ignoring invalid CLI option 'cursor.style=': "));
  EXPECT_THAT(err.str(), ::testing::EndsWith("\n"));
  const std::string reported = err.str();
  EXPECT_EQ(std::count(reported.begin(), reported.end(), '\n'), 1);
}

// Text the user typed is shown only as byte counts: "ssh" 3, "secret" 6, "Title" 5, and the option
// text 13. The working directory and the class are shown in full, and empty values print as None
// or [].
TEST(WindowOptions, DebugTextShowsUserTextOnlyAsByteLengths) {
  WindowOptions window;
  window.terminal_options.working_directory = std::filesystem::path("dir");
  window.terminal_options.hold = true;
  window.terminal_options.command = {"ssh", "secret"};
  window.window_identity.title = "Title";
  window.window_identity.window_class = config::Class{"gen", "inst"};
  window.option = {"env.TOKEN=\"x\""};
  EXPECT_EQ(debug_text(window),
            "WindowOptions { terminal_options: TerminalOptions { working_directory: Some(\"dir\"), hold: true, "
            "command: [3 bytes, 6 bytes] }, window_identity: WindowIdentity { title: Some(5 bytes), class: "
            "Some(Class { general: \"gen\", instance: \"inst\" }) }, option: [13 bytes] }");
  EXPECT_EQ(debug_text(WindowOptions{}),
            "WindowOptions { terminal_options: TerminalOptions { working_directory: None, hold: false, command: [] "
            "}, window_identity: WindowIdentity { title: None, class: None }, option: [] }");
}

}  // namespace
}  // namespace vozizu::cli
