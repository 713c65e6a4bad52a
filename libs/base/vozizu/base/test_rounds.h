#pragma once
// For tests: how many rounds a randomised or repeated test runs in this build.
//
// Such a test states its full count (what a release build runs); the build scales it by
// VOZIZU_TEST_ROUNDS_PERCENT, a compile definition of the `vozizu_test_rounds` library taken from the
// CMake option of the same name. Sanitizer builds run a share of the full count by default, other
// builds all of it; a long run can ask for more than 100 percent.

#include <algorithm>
#include <cstddef>

#ifndef VOZIZU_TEST_ROUNDS_PERCENT
#error "link vozizu_test_rounds, which defines VOZIZU_TEST_ROUNDS_PERCENT"
#endif

namespace vozizu {

inline constexpr std::size_t kTestRoundsPercent = VOZIZU_TEST_ROUNDS_PERCENT;
static_assert(kTestRoundsPercent > 0, "VOZIZU_TEST_ROUNDS_PERCENT must be at least 1");

// `full` scaled to this build, and never below `minimum` (nor below one round).
constexpr std::size_t test_rounds(std::size_t full, std::size_t minimum = 1) {
  return std::max({full * kTestRoundsPercent / 100, minimum, std::size_t{1}});
}

}  // namespace vozizu
