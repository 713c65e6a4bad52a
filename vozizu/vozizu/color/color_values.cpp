/*
 * Reads the colour values of the configuration: `deserialize_rgb` tries a record of three channels
 * before the text form, `deserialize_cell_rgb` takes two exact names before the text form, and the
 * indexed-colour readers accept a table or a two-element array per entry and an array of those for
 * the list. Each reader returns a value or an `Error` with a fixed message and keeps no state. The
 * palette check runs only after an entry's colour and index have both been read, so shape and type
 * errors come first.
 */
#include "vozizu/color/color_values.h"

#include <array>
#include <optional>
#include <string_view>

#include <fmt/format.h>

#include "vozizu/config/core/errors.h"
#include "vozizu/config/core/readers.h"

namespace vozizu {

namespace {

using config::Value;

constexpr std::string_view kExpectedHexColor = "hex color like #ff00ff";
constexpr std::string_view kExpectedCellRgb = "CellForeground, CellBackground, or hex color like #ff00ff";
constexpr std::string_view kExpectedIndexedColor = "struct IndexedColor";

// One channel of the table form. An absent value, a non-integer or a number outside 0-255 gives
// nullopt. The caller then falls back to the text form instead of reporting a channel error, so r
// = 300 ends as "invalid type: map".
std::optional<std::uint8_t> channel(const Value* value) {
  if (value == nullptr) {
    return std::nullopt;
  }
  const std::int64_t* number = value->as_integer();
  if (number == nullptr || *number < 0 || *number > 255) {
    return std::nullopt;
  }
  return static_cast<std::uint8_t>(*number);
}

// The table form of an `Rgb` (a record r, g, b, from a table or a three-element array).
std::optional<Rgb> rgb_from_channels(const Value& value) {
  std::optional<std::uint8_t> r, g, b;
  if (const config::Table* table = value.as_table()) {
    r = channel(table->find("r")), g = channel(table->find("g")), b = channel(table->find("b"));
  } else if (const config::Array* array = value.as_array(); array != nullptr && array->size() == 3) {
    r = channel(&(*array)[0]), g = channel(&(*array)[1]), b = channel(&(*array)[2]);
  }
  if (!r || !g || !b) {
    return std::nullopt;
  }
  return Rgb{*r, *g, *b};
}

// The text of a string, or the written form of a date-time.
const std::string* text_of(const Value& value) {
  if (const std::string* text = value.as_string()) {
    return text;
  }
  // A TOML date such as 1979-05-27 is taken by its written text, so it reaches rgb_from_str and
  // fails with the parse message rather than a type error.
  if (const config::DateTime* date_time = value.as_date_time()) {
    return &date_time->text;
  }
  return nullptr;
}

// The 16 named colours come from the `normal` and `bright` sections, never from the palette list.
std::optional<Error> check_palette_index(std::uint8_t index) {
  // Returns an error for 0-15 and nothing for 16-255, so a present value means the entry is
  // rejected.
  if (index >= 16) {
    return std::nullopt;
  }
  return Error{fmt::format(
      "Config error: indexed_color's index is {}, but a value bigger than 15 was expected; ignoring setting", index)};
}

Result<IndexedColor> indexed_color_from_table(const config::Table& table) {
  static constexpr std::array<std::string_view, 2> kFields = {"color", "index"};
  std::optional<Rgb> color;
  std::optional<std::uint8_t> index;
  // Keys are taken in table order and the first failing key returns at once, so a bad colour is
  // reported even when index is missing.
  for (const config::TableEntry& entry : table) {
    if (entry.key == "color") {
      Result<Rgb> read = deserialize_rgb(entry.value);
      if (!read) {
        return read.error();
      }
      color = *read;
    } else if (entry.key == "index") {
      // The range of the integer first; the palette limit once the whole record is read.
      Result<std::uint8_t> read = config::read_integer<std::uint8_t>(entry.value);
      if (!read) {
        return read.error();
      }
      index = *read;
    } else {
      return config::unknown_field(entry.key, kFields);
    }
  }
  // color is checked before index, so an empty table reports the missing color.
  if (!color) {
    return config::missing_field("color");
  }
  if (!index) {
    return config::missing_field("index");
  }
  if (std::optional<Error> error = check_palette_index(*index)) {
    return *error;
  }
  return IndexedColor{*color, *index};
}

Result<IndexedColor> indexed_color_from_array(const config::Array& array) {
  constexpr std::string_view kExpectedTwo = "struct IndexedColor with 2 elements";
  if (array.empty()) {
    return config::invalid_length(0, kExpectedTwo);
  }
  // The colour is read before the length check, so a one-element array with a bad colour reports
  // the colour error rather than invalid length 1.
  Result<Rgb> color = deserialize_rgb(array[0]);
  if (!color) {
    return color.error();
  }
  if (array.size() < 2) {
    return config::invalid_length(array.size(), kExpectedTwo);
  }
  Result<std::uint8_t> index = config::read_integer<std::uint8_t>(array[1]);
  if (!index) {
    return index.error();
  }
  // A third element fails only after the index has read, and with its own expected text.
  if (array.size() > 2) {
    return config::invalid_length(array.size(), "fewer elements in array");
  }
  if (std::optional<Error> error = check_palette_index(*index)) {
    return *error;
  }
  return IndexedColor{*color, *index};
}

}  // namespace

Result<Rgb> deserialize_rgb(const Value& value) {
  // A table or array that is not a valid channel record falls through. text_of returns null for
  // it, so the result is the type error naming map or sequence.
  if (std::optional<Rgb> rgb = rgb_from_channels(value)) {
    return *rgb;
  }
  const std::string* text = text_of(value);
  if (text == nullptr) {
    return config::invalid_type(value, kExpectedHexColor);
  }
  if (std::optional<Rgb> rgb = rgb_from_str(*text)) {
    return *rgb;
  }
  return Error{fmt::format("failed to parse rgb color {}; expected {}", *text, kExpectedHexColor)};
}

Result<CellRgb> deserialize_cell_rgb(const Value& value) {
  const std::string* text = text_of(value);
  if (text == nullptr) {
    return config::invalid_type(value, kExpectedCellRgb);
  }
  // Names are compared exactly and before the hex form, so "cellforeground" goes on to
  // rgb_from_str and fails its parse.
  if (*text == "CellForeground") {
    return CellRgb::cell_foreground();
  }
  if (*text == "CellBackground") {
    return CellRgb::cell_background();
  }
  if (std::optional<Rgb> rgb = rgb_from_str(*text)) {
    return CellRgb::rgb(*rgb);
  }
  return Error{fmt::format("failed to parse color {}; expected {}", *text, kExpectedCellRgb)};
}

Result<IndexedColor> deserialize_indexed_color(const Value& value) {
  if (const config::Table* table = value.as_table()) {
    return indexed_color_from_table(*table);
  }
  if (const config::Array* array = value.as_array()) {
    return indexed_color_from_array(*array);
  }
  return config::invalid_type(value, kExpectedIndexedColor);
}

Result<std::vector<IndexedColor>> deserialize_indexed_colors(const Value& value) {
  const config::Array* array = value.as_array();
  if (array == nullptr) {
    return config::invalid_type(value, "a sequence");
  }
  std::vector<IndexedColor> colors;
  // Elements are read in order, and the first failure discards those already read. Duplicate
  // indices are kept as given.
  colors.reserve(array->size());
  for (const Value& element : *array) {
    Result<IndexedColor> color = deserialize_indexed_color(element);
    if (!color) {
      return color.error();
    }
    colors.push_back(*color);
  }
  return colors;
}

}  // namespace vozizu
