/*
 * Reads a configuration value into a `Program` and answers its two accessors from whichever form
 * the variant holds. A text becomes `Just` at once. A table goes through `read_with_args`, which
 * needs a text `program`, accepts a string list `args`, and rejects the table for any other key.
 * Every failure collapses into the one fixed message at the end, so the caller never learns which
 * rule was broken.
 */
#include "vozizu/config/core/program.h"

#include <optional>

#include "vozizu/config/core/readers.h"

namespace vozizu::config {

const std::string& Program::program() const {
  if (const std::string* just = std::get_if<std::string>(&form_)) {
    return *just;
  }
  // The variant has only these two alternatives, so when the text form is absent this `std::get`
  // always finds `WithArgs`.
  return std::get<WithArgs>(form_).program;
}

std::span<const std::string> Program::args() const {
  if (const WithArgs* with_args = std::get_if<WithArgs>(&form_)) {
    return with_args->args;
  }
  return {};
}

namespace {

std::optional<Program> read_with_args(const Table& table) {
  std::optional<std::string> program;
  std::vector<std::string> args;
  for (const TableEntry& entry : table) {
    if (entry.key == "program") {
      const std::string* text = entry.value.as_string();
      if (text == nullptr) {
        return std::nullopt;
      }
      program = *text;
    } else if (entry.key == "args") {
      Result<std::vector<std::string>> list = read_string_list(entry.value);
      if (!list) {
        return std::nullopt;
      }
      args = std::move(list).value();
    } else {
      // A single unknown key rejects the whole table, even when `program` is present.
      return std::nullopt;
    }
  }
  // An empty table, or one with only `args`, has no program and fails here.
  if (!program) {
    return std::nullopt;
  }
  return Program::with_args(std::move(*program), std::move(args));
}

}  // namespace

Result<Program> read_program(const Value& value) {
  if (const std::string* text = value.as_string()) {
    return Program::just(*text);
  }
  if (const Table* table = value.as_table()) {
    if (std::optional<Program> program = read_with_args(*table)) {
      return std::move(*program);
    }
  }
  return Error{"data did not match any variant of untagged enum Program"};
}

}  // namespace vozizu::config
