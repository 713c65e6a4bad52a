#include "vozizu/config/core/toml.h"

#include <sstream>
#include <utility>
#include <vector>

#include <fmt/format.h>
// toml++'s own consistency checks are not ours to enforce: a hostile document breaks one of them (a key
// with NUL bytes), after which the parser still ends with an error. Builds with assertions on (the fuzz
// builds) would stop there instead of testing the adapter.
#define TOML_ASSERT(expr) static_cast<void>(0)
#include <toml++/toml.h>

#include "vozizu/config/core/nesting.h"

namespace vozizu::config {

namespace {

template <typename T>
std::string written_form(const T& date_or_time) {
  std::ostringstream out;
  out << date_or_time;
  return out.str();
}

// The depth of the parsed tree, measured without recursion (the conversion below recurses once per
// level, so it only runs on a tree within the limit).
bool deeper_than_limit(const toml::table& document) {
  std::vector<std::pair<const toml::node*, std::size_t>> pending;
  for (const auto& [key, node] : document) {
    pending.emplace_back(&node, 1);
  }
  while (!pending.empty()) {
    const auto [node, depth] = pending.back();
    pending.pop_back();
    if (depth > kMaxNestingDepth) {
      return true;
    }
    if (const toml::table* table = node->as_table()) {
      for (const auto& [key, child] : *table) {
        pending.emplace_back(&child, depth + 1);
      }
    } else if (const toml::array* array = node->as_array()) {
      for (const toml::node& child : *array) {
        pending.emplace_back(&child, depth + 1);
      }
    }
  }
  return false;
}

Value convert(const toml::node& node);

Table convert_table(const toml::table& table) {
  std::vector<TableEntry> entries;
  entries.reserve(table.size());
  for (const auto& [key, node] : table) {
    entries.push_back(TableEntry{std::string(key.str()), convert(node)});
  }
  return Table::from_entries(std::move(entries));
}

Value convert(const toml::node& node) {
  switch (node.type()) {
    case toml::node_type::string: return Value(std::string(node.as_string()->get()));
    case toml::node_type::integer: return Value(static_cast<std::int64_t>(node.as_integer()->get()));
    case toml::node_type::floating_point: return Value(node.as_floating_point()->get());
    case toml::node_type::boolean: return Value(node.as_boolean()->get());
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
  return Value(Table{});
}

}  // namespace

Result<Table> parse_toml(std::string_view text) {
  if (const std::optional<TextPosition> at = find_excess_nesting(text)) {
    return Error{fmt::format("keys, tables and arrays nested deeper than {} levels at line {}, column {}",
                             kMaxNestingDepth, at->line, at->column)};
  }
  try {
    const toml::table document = toml::parse(text);
    if (deeper_than_limit(document)) {
      return Error{fmt::format("keys, tables and arrays nested deeper than {} levels", kMaxNestingDepth)};
    }
    return convert_table(document);
  } catch (const toml::parse_error& error) {
    const auto& begin = error.source().begin;
    return Error{fmt::format("{} at line {}, column {}", error.description(), begin.line, begin.column)};
  }
}

}  // namespace vozizu::config
