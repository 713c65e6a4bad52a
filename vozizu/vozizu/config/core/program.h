#pragma once
// A program to run, with its arguments: a plain text (`Just`, no arguments) or a table of `program`
// and `args` (`WithArgs`).

#include <span>
#include <string>
#include <variant>
#include <vector>

#include "vozizu/base/result.h"
#include "vozizu/config/core/value.h"

namespace vozizu::config {

class Program {
 public:
  struct WithArgs {
    std::string program;
    std::vector<std::string> args;
    bool operator==(const WithArgs&) const = default;
  };

  static Program just(std::string program) { return Program(std::move(program)); }
  static Program with_args(std::string program, std::vector<std::string> args) {
    return Program(WithArgs{std::move(program), std::move(args)});
  }

  bool is_just() const { return std::holds_alternative<std::string>(form_); }
  const std::string& program() const;
  // Empty for `Just`.
  std::span<const std::string> args() const;

  bool operator==(const Program&) const = default;

 private:
  explicit Program(std::variant<std::string, WithArgs> form) : form_(std::move(form)) {}
  std::variant<std::string, WithArgs> form_;
};

// A text gives `Just`; a table with a text `program`, an optional list of texts `args` and no other
// key gives `WithArgs`; anything else fails with
// "data did not match any variant of untagged enum Program".
Result<Program> read_program(const Value& value);

}  // namespace vozizu::config
