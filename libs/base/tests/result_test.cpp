#include "vozizu/base/result.h"

#include <gtest/gtest.h>

#include <memory>

namespace vozizu {
namespace {

Result<int> parse_digit(char c) {
  if (c < '0' || c > '9') return make_error("not a digit");
  return c - '0';
}

TEST(Result, HoldsValueOrError) {
  const Result<int> good = parse_digit('7');
  ASSERT_TRUE(good.ok());
  EXPECT_EQ(*good, 7);
  EXPECT_EQ(good.value_or(-1), 7);

  const Result<int> bad = parse_digit('x');
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().message, "not a digit");
  EXPECT_EQ(bad.value_or(-1), -1);
}

TEST(Result, MovesOutMoveOnlyValues) {
  Result<std::unique_ptr<int>> result = std::make_unique<int>(3);
  std::unique_ptr<int> taken = std::move(result).value();
  EXPECT_EQ(*taken, 3);
}

TEST(Result, VoidCarriesOnlyAnError) {
  const Result<void> done;
  EXPECT_TRUE(done.ok());
  const Result<void> failed = make_error("broken pipe");
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().message, "broken pipe");
}

}  // namespace
}  // namespace vozizu
