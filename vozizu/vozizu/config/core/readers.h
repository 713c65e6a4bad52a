#pragma once
// Readers of single configuration values: from a `Value` to a C++ value or an error text.
//
// A reader never logs and never substitutes a default; the table reader (config/core/record.h) does
// that. Numbers are range-checked by their type: a value outside it fails with
// "invalid value: integer `N`, expected u16", a value of another kind with
// "invalid type: ..., expected u16". A float for an integer is an invalid type, never truncated, and a
// NaN or infinite float is an invalid value wherever a number is read.

#include <cstdint>
#include <filesystem>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "vozizu/base/result.h"
#include "vozizu/config/core/errors.h"
#include "vozizu/config/core/value.h"

namespace vozizu::config {

// A TOML boolean; otherwise "invalid type: ..., expected a boolean".
Result<bool> read_bool(const Value& value);
// A TOML string; otherwise the expected part "a string".
Result<std::string> read_string(const Value& value);
// A string taken as a path (UTF-8); otherwise the expected part "path string".
Result<std::filesystem::path> read_path(const Value& value);
// An array of strings; otherwise "a sequence", or "a string" for the first element that is not one.
Result<std::vector<std::string>> read_string_list(const Value& value);
// The text with every letter lower-cased (Unicode); a date-time gives its written form lower-cased;
// anything else fails with the expected part "a string".
Result<std::string> read_lowercase_text(const Value& value);

// An integer in [minimum, maximum]; `type_name` is the expected part ("i8", "u16", ...).
Result<std::int64_t> read_integer_in_range(const Value& value, std::int64_t minimum, std::int64_t maximum,
                                           std::string_view type_name);

template <typename Int>
constexpr std::string_view integer_type_name() {
  static_assert(std::is_integral_v<Int> && !std::is_same_v<Int, bool>);
  constexpr bool is_signed = std::is_signed_v<Int>;
  switch (sizeof(Int)) {
    case 1: return is_signed ? "i8" : "u8";
    case 2: return is_signed ? "i16" : "u16";
    case 4: return is_signed ? "i32" : "u32";
    default: return is_signed ? "i64" : "u64";
  }
}

template <typename Int>
Result<Int> read_integer(const Value& value) {
  constexpr auto kMin = static_cast<std::int64_t>(std::numeric_limits<Int>::min());
  // A TOML integer is a signed 64-bit number, so an unsigned 64-bit field tops out there too.
  constexpr auto kMax = std::numeric_limits<Int>::max() > static_cast<std::uint64_t>(INT64_MAX)
                            ? INT64_MAX
                            : static_cast<std::int64_t>(std::numeric_limits<Int>::max());
  Result<std::int64_t> number = read_integer_in_range(value, kMin, kMax, integer_type_name<Int>());
  if (!number) {
    return number.error();
  }
  return static_cast<Int>(*number);
}

// A float or an integer as a 32-bit float; NaN, infinite and out-of-range values fail with the
// invalid-value form ("expected f32").
Result<float> read_f32(const Value& value);
// A float or an integer as a 64-bit float; NaN and infinite values fail ("expected f64").
Result<double> read_f64(const Value& value);

// A float or an integer as a 32-bit float clamped to [minimum, maximum]; finite values beyond the 32-bit
// range clamp too. NaN and infinite values fail with the invalid-value form ("expected f32"), the rest
// with the invalid-type form.
Result<float> read_clamped_f32(const Value& value, float minimum, float maximum);

// An array of path strings; otherwise "a sequence", or "path string" for the first element that is not one.
Result<std::vector<std::filesystem::path>> read_path_list(const Value& value);

// Enumerated values. `names` lists the value names in the order of the enumeration's values.
// The text is lower-cased and compared with the lower-cased names; a miss fails with
// "unknown variant `{as written}`, expected one of `A`, `B`"; a value that is not a string fails
// with the invalid-type form and the same list. Returns the index of the matched name.
Result<std::size_t> match_variant(const Value& value, std::span<const std::string_view> names);
// The variant of a text read with `read_lowercase_text`: the unknown-variant message shows the
// lower-cased text and a value that is not a string expects "a string".
Result<std::size_t> match_lowercased_variant(const Value& value, std::span<const std::string_view> names);

// A reader of an enumeration whose values are 0, 1, ... in the order of `names` (static storage).
template <typename Enum>
auto enum_reader(std::span<const std::string_view> names) {
  return [names](const Value& value) -> Result<Enum> {
    Result<std::size_t> index = match_variant(value, names);
    if (!index) {
      return index.error();
    }
    return static_cast<Enum>(*index);
  };
}

template <typename Enum>
auto lowercased_enum_reader(std::span<const std::string_view> names) {
  return [names](const Value& value) -> Result<Enum> {
    Result<std::size_t> index = match_lowercased_variant(value, names);
    if (!index) {
      return index.error();
    }
    return static_cast<Enum>(*index);
  };
}

}  // namespace vozizu::config
