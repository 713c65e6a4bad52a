#pragma once
// Build errors of the regular-expression engine and the result type of its build steps.

#include <cstddef>
#include <string>

#include "vozizu/base/result.h"

namespace vozizu::regex {

enum class ErrorKind {
  Syntax,        // the pattern is not a valid regular expression
  NestingLimit,  // groups, classes or repetitions nested deeper than the limit
  SizeLimit,     // the compiled automaton would exceed the size limit
};

struct BuildError {
  ErrorKind kind = ErrorKind::Syntax;
  std::size_t offset = 0;  // byte offset in the pattern where the problem was found
  std::string message;

  // A one-line description, e.g. "regex parse error at byte 3: unclosed group".
  std::string to_string() const;

  bool operator==(const BuildError&) const = default;
};

// A built value or the error that stopped the build.
template <typename T>
using BuildResult = Result<T, BuildError>;

}  // namespace vozizu::regex
