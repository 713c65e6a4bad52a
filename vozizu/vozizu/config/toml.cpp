/*
 * Parses TOML text with toml++ and converts the library's document into the configuration's own
 * `Value` tree. Tables become `Table`s and arrays become `Array`s, each element converted in
 * order. Scalars become the matching `Value`, while dates and times keep only their written text.
 * A parse error becomes an `Error` giving the description and the line and column where the bad
 * source starts.
 */
#include "vozizu/config/toml.h"

#include <sstream>

#include <fmt/format.h>
#include <toml++/toml.h>

namespace vozizu::config {

namespace {

// Uses the library's stream output, so a date or time keeps exactly the text form that toml++
// writes for it.
template <typename T>
std::string written_form(const T& date_or_time) {
  std::ostringstream out;
  out << date_or_time;
  return out.str();
}

Value convert(const toml::node& node);

Table convert_table(const toml::table& table) {
  Table out;
  // Keys go through `Table::insert_or_assign`, which keeps the converted table sorted by key.
  for (const auto& [key, node] : table) {
    out.insert_or_assign(std::string(key.str()), convert(node));
  }
  return out;
}

Value convert(const toml::node& node) {
  switch (node.type()) {
    case toml::node_type::string: return Value(std::string(node.as_string()->get()));
    // Integers are always stored as signed 64-bit values.
    case toml::node_type::integer: return Value(static_cast<std::int64_t>(node.as_integer()->get()));
    case toml::node_type::floating_point: return Value(node.as_floating_point()->get());
    case toml::node_type::boolean: return Value(node.as_boolean()->get());
    // Dates, times and date-times are not interpreted further; `DateTime` carries only their text.
    case toml::node_type::date: return Value(DateTime{written_form(node.as_date()->get())});
    case toml::node_type::time: return Value(DateTime{written_form(node.as_time()->get())});
    case toml::node_type::date_time: return Value(DateTime{written_form(node.as_date_time()->get())});
    case toml::node_type::array: {
      Array out;
      for (const toml::node& element : *node.as_array()) {
        out.push_back(convert(element));
      }
      return Value(std::move(out));
    }
    case toml::node_type::table: return Value(convert_table(*node.as_table()));
    case toml::node_type::none: break;
  }
  // A node of type `none` becomes an empty table rather than an error.
  return Value(Table{});
}

}  // namespace

Result<Table> parse_toml(std::string_view text) {
  // Only `toml::parse_error` is caught here; any other exception passes to the caller.
  try {
    const toml::table document = toml::parse(text);
    return convert_table(document);
  } catch (const toml::parse_error& error) {
    const auto& begin = error.source().begin;
    return Error{fmt::format("{} at line {}, column {}", error.description(), begin.line, begin.column)};
  }
}

}  // namespace vozizu::config
