#include "vozizu/platform/process_launch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "vozizu/base/temp_folder.h"

namespace vozizu::platform {
namespace {

using testing::HasSubstr;

std::string child_program() {
  std::string path = VOZIZU_LAUNCH_TEST_CHILD;
#ifdef _WIN32
  // The build's path is a Unix one; Wine shows the Unix file system as drive Z:.
  if (!path.empty() && path.front() == '/') {
    for (char& c : path) {
      if (c == '/') {
        c = '\\';
      }
    }
    path = "Z:" + path;
  }
#endif
  return path;
}

// The child's report once it has appeared (it is renamed into place complete, and is never empty),
// or empty after a generous deadline. A report that cannot be read yet (the rename still holds it) is
// read again.
std::string wait_for_report(const std::filesystem::path& report) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    std::error_code ignored;
    if (std::filesystem::exists(report, ignored)) {
      std::ifstream in(report, std::ios::binary);
      std::string contents{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      if (!contents.empty()) {
        return contents;
      }
    }
    std::this_thread::yield();
  }
  return {};
}

TEST(ProcessLaunch, DetachedChildGetsItsArgumentsUnchangedAndNullStandardHandles) {
  const TempFolder folder;
  const std::filesystem::path report = folder.path() / "report.txt";
  // Texts that a shell would act on reach the child as plain arguments.
  const std::vector<std::string> args = {report.string(), "two words", "say \"hi\"", "",      "a\\\"b",
                                         "C:\\dir\\",     "&calc",     "%PATH%",     "$(id)", "ü"};
  auto launched = spawn_detached(child_program(), args);
  ASSERT_TRUE(launched.ok()) << launched.error().message;

  const std::string contents = wait_for_report(report);
  ASSERT_FALSE(contents.empty()) << "the child did not report";
  std::string expected;
  for (std::size_t i = 1; i < args.size(); ++i) {
    expected += "arg=" + args[i] + "\n";
  }
  expected += "null_stdio=1\nconsole_window=0\n";
  EXPECT_EQ(contents, expected);
}

TEST(ProcessLaunch, LiteralTextReachesTheProgramThroughTheCommandInterpreterUnchanged) {
  const TempFolder folder;
  const std::filesystem::path report = folder.path() / "report.txt";
  // Inside the quotes the command interpreter gives these characters no meaning.
  const std::string literal = "x & echo y | more ^ (z) <in >out";
#ifdef _WIN32
  const std::vector<std::string> args = {"/c", child_program(), report.string()};
  auto launched = spawn_detached_with_literal("cmd", args, literal);
#else
  const std::vector<std::string> args = {report.string()};
  auto launched = spawn_detached_with_literal(child_program(), args, literal);
#endif
  ASSERT_TRUE(launched.ok()) << launched.error().message;
  const std::string contents = wait_for_report(report);
  ASSERT_FALSE(contents.empty()) << "the child did not report";
  EXPECT_THAT(contents, testing::StartsWith("arg=" + literal + "\nnull_stdio=1\n"));
}

TEST(ProcessLaunch, MissingProgramFailsWithTheSystemError) {
  const std::vector<std::string> args = {"x"};
  auto launched = spawn_detached("vozizu-no-such-program-here", args);
  ASSERT_FALSE(launched.ok());
  EXPECT_THAT(launched.error().message, HasSubstr("(os error "));
}

TEST(ProcessLaunch, OwnArgumentsAreThoseOfThisProgram) {
  std::vector<std::string> expected = testing::internal::GetArgvs();
  expected.erase(expected.begin());
  EXPECT_EQ(own_arguments(), expected);
  const std::filesystem::path executable = own_executable();
  EXPECT_THAT(executable.filename().string(), HasSubstr("vozizu_process_launch_tests"));
}

}  // namespace
}  // namespace vozizu::platform
