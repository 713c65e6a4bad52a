// The `-o` overrides over a configuration: order, failures, the copy for a window.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "vozizu/base/log_capture.h"
#include "vozizu/cli/options.h"
#include "vozizu/cli/parsed_options.h"

namespace vozizu::cli {
namespace {

// Builds overrides through WindowOptions and checks that the error stream stays empty, so every
// failure these tests see comes from applying the overrides, not from TOML parsing.
ParsedOptions parsed(std::vector<std::string> texts) {
  WindowOptions window;
  window.option = std::move(texts);
  std::ostringstream err;
  ParsedOptions result = window.parse_option_values(err);
  EXPECT_EQ(err.str(), "");
  return result;
}

std::vector<std::string> texts(const ParsedOptions& options) {
  std::vector<std::string> list;
  for (const auto& option : options.options()) {
    list.push_back(option.text);
  }
  return list;
}

// The record a failed override logs: level Error, target "vozizu_log_window_config", quoted text
// and reason.
log::CapturedRecord override_error(const std::string& text, const std::string& message) {
  return {log::Level::Error, "vozizu_log_window_config", "Unable to override option '" + text + "': " + message};
}

// Overrides apply in the order given, so the second scrolling.history (200) replaces the first
// (100), and a clean run logs nothing.
TEST(ParsedOptions, OverridesApplyInOrderAndTheLaterWins) {
  log::ScopedCapture capture;
  ParsedOptions options = parsed({"scrolling.history=100", "scrolling.multiplier=7", "scrolling.history=200"});
  config::UiConfig config;
  options.apply_overrides(config);
  EXPECT_EQ(config.scrolling.history, 200u);
  EXPECT_EQ(config.scrolling.multiplier, 7u);
  EXPECT_TRUE(capture.records().empty());
}

TEST(ParsedOptions, AFailedOverrideIsDroppedAndTheRestKeepTheirOrder) {
  log::ScopedCapture capture;
  // A fails; B and D set the same key, so D (given later) must win.
  ParsedOptions options =
      parsed({"nokey=1", "scrolling.history=100", "scrolling.multiplier=7", "scrolling.history=200"});
  config::UiConfig config;
  options.apply_overrides(config);
  EXPECT_EQ(config.scrolling.history, 200u);
  EXPECT_EQ(config.scrolling.multiplier, 7u);
  // After the first apply the stored list no longer holds the failed text, while the rest keep
  // their order.
  EXPECT_EQ(texts(options),
            (std::vector<std::string>{"scrolling.history=100", "scrolling.multiplier=7", "scrolling.history=200"}));
  EXPECT_EQ(capture.records(),
            (std::vector<log::CapturedRecord>{override_error("nokey=1", "Field \"nokey\" does not exist")}));

  // A reload applies the rest again, and the failed one is neither tried nor reported.
  capture.sink().clear();
  config::UiConfig reloaded;
  options.apply_overrides(reloaded);
  EXPECT_EQ(reloaded.scrolling.history, 200u);
  EXPECT_TRUE(capture.records().empty());
}

// Two failures in a row and a failure in last place are each logged once, in order. The string "x"
// for history fails too, which leaves the 5 applied just before it.
TEST(ParsedOptions, EveryFailureIsReportedOnceEvenWhenAdjacentOrLast) {
  log::ScopedCapture capture;
  ParsedOptions options = parsed({"a=1", "b=2", "scrolling.history=5", "scrolling.history=\"x\""});
  config::UiConfig config;
  options.apply_overrides(config);
  EXPECT_EQ(config.scrolling.history, 5u);
  EXPECT_EQ(texts(options), (std::vector<std::string>{"scrolling.history=5"}));
  const auto records = capture.records();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0], override_error("a=1", "Field \"a\" does not exist"));
  EXPECT_EQ(records[1], override_error("b=2", "Field \"b\" does not exist"));
  EXPECT_THAT(records[2].text, ::testing::StartsWith("Unable to override option 'scrolling.history=\"x\"': "));
}

// With no overrides the very same shared pointer comes back. Otherwise a new configuration is
// built with the overrides applied, the shared one is left unchanged, and the failed override is
// pruned as apply_overrides prunes it.
TEST(ParsedOptions, OverriddenCopyKeepsTheSharedConfigurationWhenEmpty) {
  auto shared = std::make_shared<const config::UiConfig>();
  ParsedOptions none;
  EXPECT_EQ(none.overridden_copy(shared), shared);

  log::ScopedCapture capture;
  ParsedOptions options = parsed({"scrolling.history=42", "nokey=1"});
  auto copy = options.overridden_copy(shared);
  EXPECT_NE(copy, shared);
  EXPECT_EQ(copy->scrolling.history, 42u);
  EXPECT_EQ(shared->scrolling.history, config::UiConfig{}.scrolling.history);
  EXPECT_EQ(texts(options), (std::vector<std::string>{"scrolling.history=42"}));
}

}  // namespace
}  // namespace vozizu::cli
