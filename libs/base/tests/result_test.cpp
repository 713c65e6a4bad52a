/*
 * Tests for Result: it holds either a value or an error, value_or falls back on error, a move-only
 * value can be moved out of an rvalue Result, Result<void> carries only success or an error, and a
 * second template argument replaces Error with a component's own error type.
 */
#include "vozizu/base/result.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>

namespace vozizu {
namespace {

Result<int> parse_digit(char c) {
  // The error from make_error converts to Result<int>; a digit converts to its numeric value, so
  // '7' gives 7.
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
  // A default-constructed Result<void> is a success.
  const Result<void> done;
  EXPECT_TRUE(done.ok());
  const Result<void> failed = make_error("broken pipe");
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().message, "broken pipe");
}

// A component's own error type in place of `Error`.
struct ParseError {
  std::size_t offset = 0;
  std::string message;
  // Defaulted equality lets EXPECT_EQ compare whole errors.
  bool operator==(const ParseError&) const = default;
};

TEST(Result, CarriesAComponentsOwnErrorType) {
  const Result<int, ParseError> good = 4;
  ASSERT_TRUE(good.ok());
  EXPECT_EQ(*good, 4);
  const Result<int, ParseError> bad = ParseError{3, "unclosed group"};
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error(), (ParseError{3, "unclosed group"}));
  EXPECT_EQ(bad.value_or(0), 0);
  const Result<void, ParseError> failed = ParseError{1, "empty"};
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().offset, 1u);
}

}  // namespace
}  // namespace vozizu
