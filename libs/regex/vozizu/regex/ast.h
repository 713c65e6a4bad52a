#pragma once
// The parsed form of a pattern. Literals are already classes (a one-element set, or the case orbit
// under case-insensitivity); flags are applied; captures are plain groups.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "vozizu/regex/code_point_set.h"

namespace vozizu::regex {

enum class Look : std::uint8_t {
  StartText,        // \A, ^ without multi-line
  EndText,          // \z, $ without multi-line
  StartLine,        // ^ with multi-line: start of text or after '\n'
  EndLine,          // $ with multi-line: end of text or before '\n'
  WordBoundary,     // \b: the characters on both sides differ in being word characters
  NotWordBoundary,  // \B
  // Not written in patterns: the guard of the unanchored prefix of a forward automaton. Holds at
  // the start and the end of the text and before any byte that is not a UTF-8 continuation byte.
  CharBoundary,
};

inline constexpr std::uint32_t kUnbounded = std::numeric_limits<std::uint32_t>::max();

struct Node {
  enum class Kind : std::uint8_t { Empty, Class, Look, Repeat, Concat, Alternate, Group };

  Kind kind = Kind::Empty;
  CodePointSet set;             // Class: the characters matched (empty: matches nothing)
  Look look = Look::StartText;  // Look
  std::uint32_t min = 0;        // Repeat
  std::uint32_t max = 0;        // Repeat; kUnbounded for no upper limit
  bool greedy = true;           // Repeat
  std::vector<Node> children;   // Concat, Alternate: the items; Repeat, Group: one child
  std::uint32_t height = 0;     // nesting of groups and repetitions below and at this node
  std::size_t size = 0;         // a lower bound of the compiled size of the node (nfa.h)
};

}  // namespace vozizu::regex
