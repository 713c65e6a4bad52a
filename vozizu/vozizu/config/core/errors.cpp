/*
 * Builds the message texts of configuration reader errors. A found value is named by its kind and,
 * for plain values, the value itself (`describe_found`). Each fixed form such as invalid type or
 * unknown field then wraps that with the expected part. Name lists come from `expected_names` or
 * `one_of`, and `KeyPathError` collects the table keys around an error, outermost first, before
 * `render` writes them out.
 */
#include "vozizu/config/core/errors.h"

#include <cmath>

#include <fmt/format.h>

namespace vozizu::config {

std::string describe_integer(std::int64_t number) { return fmt::format("integer `{}`", number); }

// Gives "NaN", "inf" or "-inf" for special values. Otherwise fmt's shortest text is used, with
// ".0" added only when it has neither a point nor an exponent: 1 gives "floating point `1.0`",
// while 1.5 stays "1.5".
std::string describe_float(double number) {
  std::string text;
  if (std::isnan(number)) {
    text = "NaN";
  } else if (std::isinf(number)) {
    text = number < 0 ? "-inf" : "inf";
  } else {
    text = fmt::format("{}", number);
    // Written like a float even when it has no fraction: 1.0, not 1.
    if (text.find_first_of(".e") == std::string::npos) {
      text += ".0";
    }
  }
  return fmt::format("floating point `{}`", text);
}

std::string describe_found(const Value& value) {
  switch (value.kind()) {
    // The string is shown through `quoted`, so the message carries it in quotes, for example
    // string "off".
    case ValueKind::String: return "string " + quoted(*value.as_string());
    case ValueKind::Integer: return describe_integer(*value.as_integer());
    case ValueKind::Float: return describe_float(*value.as_float());
    case ValueKind::Boolean: return fmt::format("boolean `{}`", *value.as_bool());
    case ValueKind::DateTime: return fmt::format("datetime `{}`", value.as_date_time()->text);
    case ValueKind::Sequence: return "sequence";
    // A table is described as "map", while the record readers' expected part says "a mapping".
    case ValueKind::Table: return "map";
  }
  // Reached only by a kind value that matches none of the cases above.
  return "value";
}

// For example, an integer 5 where a table belongs gives "invalid type: integer `5`, expected a
// mapping".
Error invalid_type(const Value& found, std::string_view expected) {
  return Error{fmt::format("invalid type: {}, expected {}", describe_found(found), expected)};
}

Error invalid_value(std::string_view found, std::string_view expected) {
  return Error{fmt::format("invalid value: {}, expected {}", found, expected)};
}

Error missing_field(std::string_view field) { return Error{fmt::format("missing field `{}`", field)}; }

// The accepted names follow the size rule of `expected_names`, so a single accepted field appears
// alone in backquotes.
Error unknown_field(std::string_view field, std::span<const std::string_view> accepted) {
  return Error{fmt::format("unknown field `{}`, expected {}", field, expected_names(accepted))};
}

Error duplicate_field(std::string_view field) { return Error{fmt::format("duplicate field `{}`", field)}; }

Error invalid_length(std::size_t length, std::string_view expected) {
  return Error{fmt::format("invalid length {}, expected {}", length, expected)};
}

Error unknown_variant(std::string_view variant, std::span<const std::string_view> names) {
  return Error{fmt::format("unknown variant `{}`, expected {}", variant, one_of(names))};
}

// For example, {"x", "y"} gives "`x` or `y`", and {"a", "b", "c"} gives "one of `a`, `b`, `c`".
std::string expected_names(std::span<const std::string_view> names) {
  switch (names.size()) {
    case 0: return "there are no fields";
    case 1: return fmt::format("`{}`", names[0]);
    case 2: return fmt::format("`{}` or `{}`", names[0], names[1]);
    default: return one_of(names);
  }
}

// Every name is backquoted and comma-separated after "one of ", whatever the count; an empty list
// gives just "one of ".
std::string one_of(std::span<const std::string_view> names) {
  std::string out = "one of ";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) {
      out += ", ";
    }
    out += fmt::format("`{}`", names[i]);
  }
  return out;
}

// Inserting at the front builds the path outermost first as the error travels outward. Taking
// `*this` as an rvalue lets the vector move into the result instead of being copied.
KeyPathError KeyPathError::under(std::string_view key) && {
  keys.insert(keys.begin(), std::string(key));
  return std::move(*this);
}

// For example, message "bad" with keys {"a", "b"} gives "bad\nin `a.b`\n", and with no keys just
// "bad\n".
std::string KeyPathError::render() const {
  std::string out = message + "\n";
  if (!keys.empty()) {
    out += "in `";
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (i > 0) {
        out += '.';
      }
      out += keys[i];
    }
    out += "`\n";
  }
  return out;
}

}  // namespace vozizu::config
