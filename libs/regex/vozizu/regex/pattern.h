#pragma once
// From pattern text to NFA, and the smart-case test on pattern text.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vozizu/regex/build_limits.h"
#include "vozizu/regex/error.h"
#include "vozizu/regex/nfa.h"

namespace vozizu::regex {

struct PatternOptions {
  bool case_insensitive = false;
  bool reversed = false;
  BuildLimits limits;
};

// Parses with the default syntax (Unicode, no multi-line, '.' stops at '\n', greedy, no x mode)
// plus the case-insensitivity asked for, and compiles.
BuildResult<Nfa> build_nfa(std::string_view pattern, const PatternOptions& options);

// Whether the pattern text holds a character with the Unicode Uppercase property. Escapes are not
// interpreted: "\S" counts as holding 'S'. Invalid UTF-8 bytes count as no character.
bool has_uppercase(std::string_view pattern);

}  // namespace vozizu::regex
