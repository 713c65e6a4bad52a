#pragma once
// The pattern parser: the usual Unicode regular-expression syntax to the parsed form (ast.h).
//
// Supported: literals and escapes (\n \t \x7F \x{10FFFF} \u{..} \U{..} and escaped punctuation),
// '.', classes with ranges, negation, nesting and the set operations && -- ~~ (intersection,
// difference, symmetric difference; all three bind equally and apply left to right, after the
// union of the items between them; case-insensitively every operand is closed over case first),
// \d \s \w and their negations (Unicode), \p{..} \P{..}
// (general categories, scripts, binary properties), POSIX [[:alpha:]] classes, groups (capturing,
// non-capturing, named: all treated alike), alternation, repetitions * + ? {n} {n,} {n,m} greedy
// and lazy, flags (?imsxU) and (?flags:...), and the assertions ^ $ \A \z \b \B.
// Not supported (build errors): look-around, backreferences, octal escapes, (?-u).
//
// The pattern must be valid UTF-8. Errors carry the byte offset where the problem was found.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vozizu/regex/ast.h"
#include "vozizu/regex/build_limits.h"
#include "vozizu/regex/error.h"
#include "vozizu/regex/nfa.h"

namespace vozizu::regex {

struct SyntaxOptions {
  bool case_insensitive = false;      // (?i)
  bool multi_line = false;            // (?m): ^ and $ match at line starts and ends
  bool dot_matches_new_line = false;  // (?s)
  bool swap_greed = false;            // (?U)
  bool ignore_whitespace = false;     // (?x)
  // The compiled-size limit is charged while parsing: a pattern that is sure to exceed it fails with
  // a SizeLimit error as soon as that is known.
  BuildLimits limits;
};

// Repetition counts above this are refused (the compiled size would exceed any sane limit).
inline constexpr std::uint32_t kMaxRepetitionCount = 100000;

BuildResult<Node> parse(std::string_view pattern, const SyntaxOptions& options);

}  // namespace vozizu::regex
