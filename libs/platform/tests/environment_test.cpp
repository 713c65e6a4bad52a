#include "vozizu/platform/environment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace vozizu::platform {
namespace {

TEST(Environment, SetVariablesAreReadBackAndListedAndEmptyIsNotUnset) {
  ASSERT_TRUE(set_env("VOZIZU_TEST_SET", "h\xC3\xA9llo").ok());
  ASSERT_TRUE(set_env("VOZIZU_TEST_EMPTY", "").ok());

  const auto set = get_env("VOZIZU_TEST_SET");
  ASSERT_TRUE(set.has_value());
  EXPECT_EQ(set->value, "h\xC3\xA9llo");
  EXPECT_TRUE(set->valid_unicode);

  const auto empty = get_env("VOZIZU_TEST_EMPTY");
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(empty->value, "");

  EXPECT_FALSE(get_env("VOZIZU_TEST_NEVER_SET").has_value());

  const auto vars = environment();
  EXPECT_NE(std::find(vars.begin(), vars.end(), std::pair<std::string, std::string>("VOZIZU_TEST_SET", "h\xC3\xA9llo")),
            vars.end());
}

#ifndef _WIN32
TEST(Environment, ValuesThatAreNotUtf8AreKeptAndFlagged) {
  ASSERT_TRUE(set_env("VOZIZU_TEST_BYTES",
                      "a\xFF"
                      "b")
                  .ok());
  const auto value = get_env("VOZIZU_TEST_BYTES");
  ASSERT_TRUE(value.has_value());
  EXPECT_FALSE(value->valid_unicode);
  EXPECT_EQ(value->value,
            "a\xFF"
            "b");
}
#endif

}  // namespace
}  // namespace vozizu::platform
