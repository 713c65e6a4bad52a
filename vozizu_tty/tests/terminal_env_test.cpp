#include "vozizu/tty/terminal_env.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "vozizu/base/log_capture.h"

namespace vozizu::tty {
namespace {

namespace fs = std::filesystem;

// A scratch directory with terminal descriptions in it, removed afterwards. It is named relative to
// the current directory: a Windows path with a drive letter would be split at its colon when it is
// part of TERMINFO_DIRS.
class TerminfoTree {
 public:
  TerminfoTree() {
    root_ = fs::path("vozizu-terminfo-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  ~TerminfoTree() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  // Creates <dir>/<sub>/vozizu and returns <dir>.
  std::string add(const std::string& dir, const std::string& sub) {
    fs::create_directories(root_ / dir / sub);
    std::ofstream(root_ / dir / sub / "vozizu") << "entry";
    return path(dir);
  }
  std::string path(const std::string& dir) const { return (root_ / dir).string(); }

 private:
  fs::path root_;
};

// An environment of the given variables and home directory that records what is set.
struct FakeEnvironment {
  std::map<std::string, platform::EnvValue> vars;
  std::optional<std::string> home;
  std::vector<std::pair<std::string, std::string>> set_calls;
  std::vector<std::string> homes_asked;

  EnvironmentAccess access() {
    return {
        [this](std::string_view name) -> std::optional<platform::EnvValue> {
          auto it = vars.find(std::string(name));
          if (it == vars.end()) {
            return std::nullopt;
          }
          return it->second;
        },
        [this] {
          homes_asked.push_back("home");
          return home;
        },
        [this](std::string_view name, std::string_view value) -> Result<void> {
          set_calls.emplace_back(name, value);
          return {};
        },
    };
  }
};

platform::EnvValue valid(std::string value) { return {std::move(value), true}; }

TEST(TerminfoAvailable, SearchOrderAndDirectoryForms) {
  TerminfoTree tree;
  const std::string letter = tree.add("letter", "v");
  const std::string hex = tree.add("hex", "76");
  const std::string empty = tree.path("empty");
  fs::create_directories(empty);

  struct Case {
    const char* name;
    std::map<std::string, platform::EnvValue> vars;
    std::optional<std::string> home;
    bool found;
  };
  const Case cases[] = {
      {"TERMINFO with the letter directory", {{"TERMINFO", valid(letter)}}, std::nullopt, true},
      {"TERMINFO with the hex directory", {{"TERMINFO", valid(hex)}}, std::nullopt, true},
      {"TERMINFO set but empty hides the home directory", {{"TERMINFO", valid(empty)}}, empty, false},
      {"TERMINFO set to nothing hides the home directory", {{"TERMINFO", valid("")}}, empty, false},
      {"TERMINFO_DIRS pieces in order, empty ones included",
       {{"TERMINFO_DIRS", valid(empty + "::" + hex)}},
       std::nullopt,
       true},
      {"TERMINFO_DIRS that is not valid Unicode is skipped", {{"TERMINFO_DIRS", {hex, false}}}, std::nullopt, false},
      {"PREFIX/share/terminfo", {{"PREFIX", valid(tree.path("prefix"))}}, std::nullopt, false},
      {"nothing set", {}, std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeEnvironment env{c.vars, c.home, {}, {}};
    EXPECT_EQ(terminfo_available("vozizu", env.access()), c.found);
  }

  // ~/.terminfo is looked at only while TERMINFO is not set.
  tree.add("home/.terminfo", "v");
  FakeEnvironment with_home{{}, tree.path("home"), {}, {}};
  EXPECT_TRUE(terminfo_available("vozizu", with_home.access()));
  with_home.vars["TERMINFO"] = valid(empty);
  EXPECT_FALSE(terminfo_available("vozizu", with_home.access()));

  tree.add("prefix/share/terminfo", "v");
  FakeEnvironment with_prefix{{{"PREFIX", valid(tree.path("prefix"))}}, std::nullopt, {}, {}};
  EXPECT_TRUE(terminfo_available("vozizu", with_prefix.access()));
}

TEST(SetTerminalEnv, TermFollowsTheDescriptionAndColortermIsAlwaysTruecolor) {
  TerminfoTree tree;
  FakeEnvironment installed{{{"TERMINFO", valid(tree.add("ti", "v"))}}, std::nullopt, {}, {}};
  set_terminal_env(installed.access());
  EXPECT_EQ(installed.set_calls,
            (std::vector<std::pair<std::string, std::string>>{{"TERM", "vozizu"}, {"COLORTERM", "truecolor"}}));

  FakeEnvironment missing{{{"TERMINFO", valid(tree.path("none"))}}, std::nullopt, {}, {}};
  set_terminal_env(missing.access());
  EXPECT_EQ(missing.set_calls,
            (std::vector<std::pair<std::string, std::string>>{{"TERM", "xterm-256color"}, {"COLORTERM", "truecolor"}}));
}

TEST(SetTerminalEnv, TheProcessEnvironmentIsWhatChildrenInherit) {
  set_terminal_env();
  const auto term = platform::get_env("TERM");
  ASSERT_TRUE(term.has_value());
  EXPECT_THAT(term->value, ::testing::AnyOf("vozizu", "xterm-256color"));
  EXPECT_EQ(platform::get_env("COLORTERM")->value, "truecolor");
}

// The configuration's table over what start-up set before it: every variable set, a configured TERM
// winning; a name the system cannot hold (here one with a NUL, which must not set the part before it)
// is an error record that names it and not its value, and the rest is set all the same.
TEST(SetConfiguredEnv, SetsTheTableAndReportsWhatTheSystemRefuses) {
  set_terminal_env();
  const std::string nul_name("VOZIZU_TEST_CONFIGURED_NUL\0X", 28);
  log::ScopedCapture capture;
  set_configured_env({{"TERM", "configured-term"}, {"VOZIZU_TEST_CONFIGURED", "yes"}, {nul_name, "secret"}});
  EXPECT_EQ(platform::get_env("TERM")->value, "configured-term");
  EXPECT_EQ(platform::get_env("VOZIZU_TEST_CONFIGURED")->value, "yes");
  EXPECT_FALSE(platform::get_env("VOZIZU_TEST_CONFIGURED_NUL").has_value());
  const auto errors = capture.sink().records_at(log::Level::Error);
  ASSERT_EQ(errors.size(), 1U);
  EXPECT_THAT(errors[0].text, ::testing::StartsWith("Unable to set environment variable \"VOZIZU_TEST_CONFIGURED_NUL"));
  EXPECT_THAT(errors[0].text, ::testing::HasSubstr("(os error "));
  EXPECT_THAT(errors[0].text, ::testing::Not(::testing::HasSubstr("secret")));
  set_terminal_env();  // TERM as the other tests expect it
}

}  // namespace
}  // namespace vozizu::tty
