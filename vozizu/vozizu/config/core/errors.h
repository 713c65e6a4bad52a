#pragma once
// The error texts of the configuration readers.
//
// A reader fails with a `vozizu::Error` whose message is one of the general forms below (or a text
// of its own). The found value is described by its kind and, for plain values, the value itself:
//   boolean `true`   integer `5`   floating point `1.5`   string "text"   sequence   map
// (a date-time is described as datetime `1979-05-27`). The expected part names a type ("a string",
// "u16"), a record ("a mapping") or a list of names (see `expected_names` and `one_of`).

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vozizu/base/quoted.h"
#include "vozizu/base/result.h"
#include "vozizu/config/core/value.h"

namespace vozizu::config {

// How a found value is named in the invalid-type and invalid-value forms.
std::string describe_found(const Value& value);
std::string describe_integer(std::int64_t number);
std::string describe_float(double number);

// "invalid type: {found}, expected {expected}"
Error invalid_type(const Value& found, std::string_view expected);
// "invalid value: {found}, expected {expected}"
Error invalid_value(std::string_view found, std::string_view expected);
// "missing field `{}`"
Error missing_field(std::string_view field);
// "unknown field `{}`, expected {}" with the accepted fields as `expected_names` writes them
Error unknown_field(std::string_view field, std::span<const std::string_view> accepted);
// "duplicate field `{}`"
Error duplicate_field(std::string_view field);
// "invalid length {}, expected {}"
Error invalid_length(std::size_t length, std::string_view expected);
// "unknown variant `{}`, expected {}" with the names in the "one of" form
Error unknown_variant(std::string_view variant, std::span<const std::string_view> names);

// A list of names for the expected part: one name in backquotes, two as "`A` or `B`", more as
// "one of `A`, `B`, `C`"; none as "there are no fields".
std::string expected_names(std::span<const std::string_view> names);
// Always the "one of `A`, `B`" form, as the enumerated values write their lists.
std::string one_of(std::span<const std::string_view> names);

// An error of a reader that reads a whole entry on its own (a binding or a hint of a list): the message
// and the keys, outermost first, of the tables inside the entry where it arose. Such errors are logged
// untrimmed in their rendered form, so the log record ends with a line break.
struct KeyPathError {
  std::string message;
  std::vector<std::string> keys;

  // The error as seen from the table that holds `key` (the key goes in front of the path).
  KeyPathError under(std::string_view key) &&;
  // "{message}\n", or "{message}\nin `{k1.k2}`\n" when the path is not empty.
  std::string render() const;

  bool operator==(const KeyPathError&) const = default;
};

// The expected part of every record reader given something that is not a table.
inline constexpr std::string_view kExpectedMapping = "a mapping";

}  // namespace vozizu::config
