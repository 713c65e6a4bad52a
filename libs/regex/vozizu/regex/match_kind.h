#pragma once

#include <cstdint>

namespace vozizu::regex {

// LeftmostFirst: threads in priority order, the ones below a matching thread dropped, so the
// last match seen before the automaton dies is the leftmost-first match. All: every thread kept,
// so the last match seen is the longest.
enum class MatchKind : std::uint8_t { LeftmostFirst, All };

}  // namespace vozizu::regex
