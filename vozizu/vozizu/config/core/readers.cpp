/*
 * Turns single `Value`s into C++ values. Each reader tests the kind through the `Value`'s `as_`
 * accessors and builds its failure with `invalid_type` or `invalid_value` from errors.h. The list
 * readers reuse the single-value readers element by element. The float readers also accept
 * integers, and the enum matchers compare lower-cased texts against lower-cased names.
 */
#include "vozizu/config/core/readers.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "vozizu/unicode/text.h"

namespace vozizu::config {

Result<bool> read_bool(const Value& value) {
  if (const bool* flag = value.as_bool()) {
    return *flag;
  }
  return invalid_type(value, "a boolean");
}

Result<std::string> read_string(const Value& value) {
  if (const std::string* text = value.as_string()) {
    return *text;
  }
  return invalid_type(value, "a string");
}

Result<std::filesystem::path> read_path(const Value& value) {
  if (const std::string* text = value.as_string()) {
    // Building from a `u8string` makes the bytes count as UTF-8 rather than the platform's narrow
    // encoding.
    return std::filesystem::path(std::u8string(text->begin(), text->end()));
  }
  return invalid_type(value, "path string");
}

Result<std::vector<std::string>> read_string_list(const Value& value) {
  const Array* array = value.as_array();
  if (array == nullptr) {
    return invalid_type(value, "a sequence");
  }
  std::vector<std::string> out;
  out.reserve(array->size());
  for (const Value& element : *array) {
    Result<std::string> text = read_string(element);
    if (!text) {
      // The first bad element ends the read; the elements already read are dropped, and the
      // message carries no index.
      return text.error();
    }
    out.push_back(std::move(text).value());
  }
  return out;
}

Result<std::string> read_lowercase_text(const Value& value) {
  if (const std::string* text = value.as_string()) {
    return unicode::to_lowercase(*text);
  }
  if (const DateTime* date_time = value.as_date_time()) {
    // A date-time is matched through its written text, so a date-shaped enum name can still match.
    return unicode::to_lowercase(date_time->text);
  }
  return invalid_type(value, "a string");
}

Result<std::int64_t> read_integer_in_range(const Value& value, std::int64_t minimum, std::int64_t maximum,
                                           std::string_view type_name) {
  const std::int64_t* number = value.as_integer();
  if (number == nullptr) {
    return invalid_type(value, type_name);
  }
  // Both bounds are inclusive: `read_integer<std::uint8_t>` passes 0 and 255, and 256 fails as an
  // invalid value, not an invalid type.
  if (*number < minimum || *number > maximum) {
    return invalid_value(describe_integer(*number), type_name);
  }
  return *number;
}

Result<double> read_f64(const Value& value) {
  if (const std::int64_t* number = value.as_integer()) {
    // Integers above 2^53 round to the nearest representable double instead of failing.
    return static_cast<double>(*number);
  }
  const double* number = value.as_float();
  if (number == nullptr) {
    return invalid_type(value, "f64");
  }
  if (!std::isfinite(*number)) {
    return invalid_value(describe_float(*number), "f64");
  }
  return *number;
}

Result<float> read_f32(const Value& value) {
  if (const std::int64_t* number = value.as_integer()) {
    return static_cast<float>(*number);
  }
  const double* number = value.as_float();
  if (number == nullptr) {
    return invalid_type(value, "f32");
  }
  // A finite number beyond the 32-bit range would become infinite: as bad as an infinite one.
  if (!std::isfinite(*number) || std::fabs(*number) > static_cast<double>(std::numeric_limits<float>::max())) {
    return invalid_value(describe_float(*number), "f32");
  }
  return static_cast<float>(*number);
}

Result<float> read_clamped_f32(const Value& value, float minimum, float maximum) {
  double number = 0.0;
  if (const std::int64_t* integer = value.as_integer()) {
    number = static_cast<double>(*integer);
  } else if (const double* floating = value.as_float()) {
    number = *floating;
  } else {
    return invalid_type(value, "f32");
  }
  // A NaN compares false against both bounds and would pass through the clamp unchanged, so it is
  // rejected before clamping.
  if (!std::isfinite(number)) {
    return invalid_value(describe_float(number), "f32");
  }
  // Clamping before the conversion gives what converting first would (beyond the range: infinity, then
  // the bound) without the overflow.
  return static_cast<float>(std::min(std::max(number, static_cast<double>(minimum)), static_cast<double>(maximum)));
}

Result<std::vector<std::filesystem::path>> read_path_list(const Value& value) {
  const Array* array = value.as_array();
  if (array == nullptr) {
    return invalid_type(value, "a sequence");
  }
  std::vector<std::filesystem::path> out;
  out.reserve(array->size());
  for (const Value& element : *array) {
    Result<std::filesystem::path> path = read_path(element);
    if (!path) {
      return path.error();
    }
    out.push_back(std::move(path).value());
  }
  return out;
}

namespace {

// This is a linear scan, and the first matching name wins. Every name is lower-cased again on each
// call, so two names that differ only in case resolve to the earlier one.
std::optional<std::size_t> find_lowercased(std::string_view lowered, std::span<const std::string_view> names) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (unicode::to_lowercase(names[i]) == lowered) {
      return i;
    }
  }
  return std::nullopt;
}

}  // namespace

Result<std::size_t> match_variant(const Value& value, std::span<const std::string_view> names) {
  const std::string* text = value.as_string();
  if (text == nullptr) {
    return invalid_type(value, one_of(names));
  }
  // The text is lower-cased for the comparison only; on a miss, the message shows it as written.
  if (auto index = find_lowercased(unicode::to_lowercase(*text), names)) {
    return *index;
  }
  return unknown_variant(*text, names);
}

Result<std::size_t> match_lowercased_variant(const Value& value, std::span<const std::string_view> names) {
  Result<std::string> lowered = read_lowercase_text(value);
  if (!lowered) {
    return lowered.error();
  }
  // The text is already lower-cased, so the unknown-variant message shows the lowered form.
  if (auto index = find_lowercased(*lowered, names)) {
    return *index;
  }
  return unknown_variant(*lowered, names);
}

}  // namespace vozizu::config
