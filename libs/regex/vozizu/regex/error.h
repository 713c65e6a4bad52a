#pragma once
// Build errors of the regular-expression engine and the result type of its build steps.

#include <cassert>
#include <cstddef>
#include <string>
#include <utility>
#include <variant>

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
class [[nodiscard]] BuildResult {
 public:
  BuildResult(T value) : state_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit by design
  BuildResult(BuildError error) : state_(std::in_place_index<1>, std::move(error)) {}  // NOLINT

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() & { assert(ok()); return std::get<0>(state_); }
  const T& value() const& { assert(ok()); return std::get<0>(state_); }
  T&& value() && { assert(ok()); return std::get<0>(std::move(state_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  const BuildError& error() const { assert(!ok()); return std::get<1>(state_); }

 private:
  std::variant<T, BuildError> state_;
};

}  // namespace vozizu::regex
