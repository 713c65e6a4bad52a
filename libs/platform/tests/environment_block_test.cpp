/*
 * Tests windows_environment_order, which validates environment pairs and sorts them into the order
 * of a Windows environment block. One test fixes that order with names that differ in case or hold
 * '=' and '_'. The other lists entries that must be refused, each with its exact message.
 */
#include "vozizu/platform/environment_block.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace vozizu::platform {
namespace {

using namespace std::string_literals;

TEST(WindowsEnvironmentOrder, SortsNamesWithoutRegardToCaseAsTheSystemDoes) {
  const EnvironmentPairs given = {
      {"windir", "C:\\Windows"}, {"Path", "C:\\bin"}, {"_UNDERSCORE", "1"}, {"=C:", "C:\\dir"},
      {"APPDATA", "x"},          {"path2", "y"},      {"ZZ", "z"},          {"aPPdata_local", "w"},
  };
  const Result<EnvironmentPairs> ordered = windows_environment_order(given);
  ASSERT_TRUE(ordered.ok()) << ordered.error().message;
  // '=' sorts before letters, and '_' after them: the system compares capitals, not small letters.
  const EnvironmentPairs expected = {
      {"=C:", "C:\\dir"},        {"APPDATA", "x"}, {"aPPdata_local", "w"}, {"Path", "C:\\bin"}, {"path2", "y"},
      {"windir", "C:\\Windows"}, {"ZZ", "z"},      {"_UNDERSCORE", "1"},
  };
  // Compared as capitals, '_' (0x5F) comes after 'Z' (0x5A), so _UNDERSCORE sorts last. A name
  // that is a prefix of another, such as APPDATA and aPPdata_local, sorts first.
  EXPECT_EQ(ordered.value(), expected);
}

TEST(WindowsEnvironmentOrder, EntriesThatABlockCannotHoldAreRefused) {
  struct Case {
    EnvironmentPairs environment;
    const char* error;
  };
  const Case cases[] = {
      {{{"", "v"}}, "an environment variable has an empty name"},
      {{{"A=B", "v"}}, "the environment variable name \"A=B\" contains '=' or a NUL character"},
      {{{"A\0B"s, "v"}}, "the environment variable name \"A\\0B\" contains '=' or a NUL character"},
      {{{"OK", "fine"}, {"SECRET", "pass\0word"s}},
       "the value of the environment variable \"SECRET\" contains a NUL character"},
  };
  for (const Case& c : cases) {
    const Result<EnvironmentPairs> ordered = windows_environment_order(c.environment);
    // The expected message is printed on failure to identify the case.
    ASSERT_FALSE(ordered.ok()) << c.error;
    EXPECT_EQ(ordered.error().message, c.error);
  }
}

}  // namespace
}  // namespace vozizu::platform
