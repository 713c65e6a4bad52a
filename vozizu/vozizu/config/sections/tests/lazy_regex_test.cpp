// A hint regex compiled on first use: once, with one error record for a pattern that does not compile
// and no retry; equality by shared state or by uncompiled pattern; the printed forms.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vozizu/base/log_capture.h"
#include "vozizu/config/sections/lazy_regex.h"
#include "vozizu/terminal/search/regex_search.h"

namespace vozizu::config {
namespace {

// Tests LazyRegex, which holds a pattern until the first with_compiled call builds a
// terminal::RegexSearch and keeps it in state shared with its copies. A pattern that does not
// compile moves to Uncompilable and logs one error, and every later call reports that its callback
// did not run. Two regexes are equal when both are unused and have the same pattern, or when one
// is a copy of the other after use. to_string prints the current state and shows a borrowed marker
// while a callback holds the search, during which a nested with_compiled does not run.
TEST(LazyRegex, CompiledOnFirstUseAndKept) {
  const LazyRegex regex("a+");
  EXPECT_EQ(regex.state(), LazyRegex::State::Pattern);
  const terminal::RegexSearch* first = nullptr;
  // With a callback that returns nothing, with_compiled returns whether the callback ran; here it
  // keeps the address of the search it was handed.
  EXPECT_TRUE(regex.with_compiled([&](terminal::RegexSearch& search) { first = &search; }));
  EXPECT_EQ(regex.state(), LazyRegex::State::Compiled);
  // With a callback that returns a value, the result comes back in an optional, empty when the
  // callback could not run.
  const std::optional<const terminal::RegexSearch*> second =
      regex.with_compiled([](terminal::RegexSearch& search) { return &search; });
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(*second, first);  // the same search serves every use
}

TEST(LazyRegex, BadPatternLogsOnceAndNeverRuns) {
  const LazyRegex regex("(");
  // The copy is taken before any use, yet only one error record is expected below, so the copy
  // shares the failed compile and does not try again.
  const LazyRegex copy = regex;
  log::ScopedCapture capture;
  int runs = 0;
  EXPECT_FALSE(regex.with_compiled([&](terminal::RegexSearch&) { ++runs; }));
  EXPECT_FALSE(copy.with_compiled([&](terminal::RegexSearch&) { ++runs; }));
  EXPECT_FALSE(regex.with_compiled([&](terminal::RegexSearch&) { return ++runs; }).has_value());
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(regex.state(), LazyRegex::State::Uncompilable);
  // The expected text is built from the engine's own error for the same pattern, so the test does
  // not depend on that wording.
  const regex::BuildResult<terminal::RegexSearch> engine = terminal::RegexSearch::create("(");
  ASSERT_FALSE(engine.ok());
  EXPECT_EQ(capture.records(),
            (std::vector<log::CapturedRecord>{{log::Level::Error, "vozizu::config::ui_config",
                                               "could not compile hint regex: " + engine.error().to_string()}}));
  EXPECT_EQ(regex.to_string(), "LazyRegex(Uncompilable(\"(\"))");
}

TEST(LazyRegex, Equality) {
  const LazyRegex a("x");
  const LazyRegex b("x");
  const LazyRegex other("y");
  const LazyRegex copy = a;
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a == other);
  EXPECT_TRUE(a.with_compiled([](terminal::RegexSearch&) {}));
  EXPECT_FALSE(a == b);  // used: equal only to its own copies
  EXPECT_FALSE(b == a);
  EXPECT_TRUE(a == copy);

  const LazyRegex bad1("(");
  const LazyRegex bad2("(");
  log::ScopedCapture capture;
  EXPECT_FALSE(bad1.with_compiled([](terminal::RegexSearch&) {}));
  // A regex that failed to compile is not equal to an unused one with the same pattern.
  EXPECT_FALSE(bad1 == bad2);
}

TEST(LazyRegex, PrintedFormsAndNestedUse) {
  const LazyRegex regex("a+");
  EXPECT_EQ(regex.to_string(), "LazyRegex(Pattern(\"a+\"))");
  std::string inside;
  bool nested_ran = true;
  EXPECT_TRUE(regex.with_compiled([&](terminal::RegexSearch&) {
    inside = regex.to_string();
    // While its search is lent out, a nested call on the same regex does not run and returns
    // false; nested_ran starts as true so that result shows.
    nested_ran = regex.with_compiled([](terminal::RegexSearch&) {});
  }));
  EXPECT_EQ(inside, "LazyRegex(<borrowed>)");
  EXPECT_FALSE(nested_ran);
  EXPECT_TRUE(regex.to_string().starts_with("LazyRegex(Compiled(\"a+\", RegexSearch { "));
}

}  // namespace
}  // namespace vozizu::config
