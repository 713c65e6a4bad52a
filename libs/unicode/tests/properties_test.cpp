/*
 * Checks the generated property tables through the public lookups. The general-category and script
 * runs must tile U+0000..U+10FFFF with no gaps. Aliases found by loose name must give category
 * masks, script indices and binary-property indices that agree with sample characters. The
 * word-character and uppercase predicates are checked on ASCII and non-ASCII samples, and the case
 * orbits must form cycles. run_value finds a run by plain linear scan, so these checks do not
 * depend on any binary search.
 */
#include "vozizu/unicode/properties.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace vozizu::unicode {
namespace {

// Scans every run until one contains c. If no run covers c it records a test failure and returns
// 0, so the bit-mask checks that follow still run instead of aborting the test.
std::uint16_t run_value(std::span<const ValueRun> runs, char32_t c) {
  for (const ValueRun& run : runs) {
    if (c >= run.first && c <= run.last) {
      return run.value;
    }
  }
  ADD_FAILURE() << "no run covers " << static_cast<unsigned>(c);
  return 0;
}

TEST(UnicodeProperties, RunsCoverEveryCodePointInOrder) {
  for (auto runs : {general_category_runs(), script_runs()}) {
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(runs.front().first, 0u);
    EXPECT_EQ(runs.back().last, 0x10FFFFu);
    for (std::size_t i = 1; i < runs.size(); ++i) {
      // Each run must begin one past the end of the previous run. Together with a first run
      // starting at 0 and a last run ending at 0x10FFFF, this means every code point falls in
      // exactly one run, with no gaps and no overlaps.
      EXPECT_EQ(runs[i].first, runs[i - 1].last + 1);
    }
  }
}

TEST(UnicodeProperties, CategoryAndScriptAliasesResolve) {
  // Alias tables hold loose names, so the long name goes through loose_name; the short "l" is
  // passed as it is because it is already in loose form.
  const PropertyAlias* lu = find_alias(general_category_aliases(), loose_name("Uppercase_Letter"));
  const PropertyAlias* letter = find_alias(general_category_aliases(), "l");
  ASSERT_NE(lu, nullptr);
  ASSERT_NE(letter, nullptr);
  const std::uint16_t category_of_a = run_value(general_category_runs(), U'A');
  // General-category alias values are bit masks over category indices. The mask of
  // "Uppercase_Letter" must include the bit for the category of 'A'. The group "l" must include
  // the bit for the category of U+00E9 but not the bit for the category of '1'.
  EXPECT_NE(lu->value & (1u << category_of_a), 0u);
  EXPECT_NE(letter->value & (1u << run_value(general_category_runs(), U'\u00E9')), 0u);
  EXPECT_EQ(letter->value & (1u << run_value(general_category_runs(), U'1')), 0u);

  const PropertyAlias* greek = find_alias(script_aliases(), loose_name("Greek"));
  const PropertyAlias* grek = find_alias(script_aliases(), "grek");
  ASSERT_NE(greek, nullptr);
  ASSERT_NE(grek, nullptr);
  // The long and short script names must resolve to one script index, and the run holding U+03B1
  // must carry that same index.
  EXPECT_EQ(greek->value, grek->value);
  EXPECT_EQ(run_value(script_runs(), U'\u03B1'), greek->value);
  EXPECT_EQ(find_alias(script_aliases(), "nosuchscript"), nullptr);
}

TEST(UnicodeProperties, BinaryPropertiesAndWordCharacters) {
  const PropertyAlias* space = find_alias(binary_property_aliases(), loose_name("White_Space"));
  ASSERT_NE(space, nullptr);
  auto ranges = binary_property_ranges(space->value);
  auto contains = [&](char32_t c) {
    return std::any_of(ranges.begin(), ranges.end(),
                       [c](const CodePointRange& r) { return c >= r.first && c <= r.last; });
  };
  EXPECT_TRUE(contains(U' '));
  EXPECT_TRUE(contains(0x3000));
  EXPECT_FALSE(contains(U'x'));

  EXPECT_TRUE(is_uppercase(U'Q'));
  EXPECT_TRUE(is_uppercase(U'\u00C9'));  // É
  EXPECT_FALSE(is_uppercase(U'q'));
  EXPECT_FALSE(is_uppercase(U'\u00E9'));

  for (char32_t c : {U'a', U'Z', U'0', U'_', U'\u00E9', U'\u4E00', U'\u0301', U'\u0663'}) {
    EXPECT_TRUE(is_word_char(c)) << static_cast<unsigned>(c);
  }
  for (char32_t c : {U' ', U'-', U'.', U'\u00A0', U'\u2014', char32_t{0x1F600}}) {
    EXPECT_FALSE(is_word_char(c)) << static_cast<unsigned>(c);
  }
}

TEST(UnicodeProperties, CaseOrbitsAreCycles) {
  auto orbits = case_orbits();
  ASSERT_TRUE(std::is_sorted(orbits.begin(), orbits.end(),
                             [](const auto& a, const auto& b) { return a.code_point < b.code_point; }));
  // Binary search over the sorted orbits. A code point missing from the table has no other member
  // in its orbit and maps to itself, which the check with '1' relies on.
  auto next = [&](char32_t c) {
    auto it = std::lower_bound(orbits.begin(), orbits.end(), c,
                               [](const CaseOrbitEntry& e, char32_t v) { return e.code_point < v; });
    return it != orbits.end() && it->code_point == c ? it->next : c;
  };
  // k, K and KELVIN SIGN fold together.
  std::set<char32_t> orbit;
  char32_t c = U'k';
  do {
    orbit.insert(c);
    c = next(c);
  } while (c != U'k' && orbit.size() < 10);
  EXPECT_EQ(orbit, (std::set<char32_t>{U'K', U'k', 0x212A}));
  EXPECT_EQ(next(U'1'), U'1');
}

}  // namespace
}  // namespace vozizu::unicode
