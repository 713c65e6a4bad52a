#include "vozizu/migrate/toml_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

#include "vozizu/config/core/nesting.h"
#include "vozizu/tomledit/value.h"
#include "vozizu/unicode/utf8.h"

namespace vozizu::migrate {
namespace {

using config::Array;
using config::Table;
using config::Value;

// Thrown inside the writer only, caught by `write_toml`.
struct WriteFailure {
  std::string message;
};

std::string key_text(std::string_view key) {
  if (!unicode::is_valid_utf8(key)) throw WriteFailure{"a key is not valid UTF-8"};
  return tomledit::make_key_part(key).raw;
}

std::string float_text(double number) {
  if (std::isnan(number)) return "nan";
  if (std::isinf(number)) return number < 0 ? "-inf" : "inf";
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, number);
  std::string text(buffer, end);
  // TOML tells floats from integers by a point or an exponent.
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

void check_depth(std::size_t depth) {
  if (depth > config::kMaxNestingDepth) {
    throw WriteFailure{"values nested more than " + std::to_string(config::kMaxNestingDepth) + " levels deep"};
  }
}

// An array written as `[[header]]` sections: not empty, and every element a table.
bool is_array_of_tables(const Value& value) {
  const Array* array = value.as_array();
  if (array == nullptr || array->empty()) return false;
  for (const Value& element : *array) {
    if (element.as_table() == nullptr) return false;
  }
  return true;
}

// Written as a section of its own rather than on a `key = value` line.
bool is_section(const Value& value) { return value.as_table() != nullptr || is_array_of_tables(value); }

void write_inline(const Value& value, std::size_t depth, std::string& out) {
  check_depth(depth);
  switch (value.kind()) {
    case config::ValueKind::String:
      if (!unicode::is_valid_utf8(*value.as_string())) throw WriteFailure{"a text is not valid UTF-8"};
      out += tomledit::quote_string(*value.as_string());
      break;
    case config::ValueKind::Integer: out += std::to_string(*value.as_integer()); break;
    case config::ValueKind::Float: out += float_text(*value.as_float()); break;
    case config::ValueKind::Boolean: out += *value.as_bool() ? "true" : "false"; break;
    case config::ValueKind::DateTime: out += value.as_date_time()->text; break;
    case config::ValueKind::Sequence: {
      out += '[';
      const Array& array = *value.as_array();
      for (std::size_t i = 0; i < array.size(); ++i) {
        out += i == 0 ? "" : ", ";
        write_inline(array[i], depth + 1, out);
      }
      out += ']';
      break;
    }
    case config::ValueKind::Table: {
      const Table& table = *value.as_table();
      if (table.empty()) {
        out += "{}";
        break;
      }
      out += "{ ";
      bool first = true;
      for (const config::TableEntry& entry : table) {
        out += first ? "" : ", ";
        first = false;
        out += key_text(entry.key);
        out += " = ";
        write_inline(entry.value, depth + 1, out);
      }
      out += " }";
      break;
    }
  }
}

std::string header_text(const std::vector<std::string>& path) {
  std::string text;
  for (std::size_t i = 0; i < path.size(); ++i) {
    text += i == 0 ? "" : ".";
    text += path[i];
  }
  return text;
}

void start_section(std::string& out, std::string_view open, const std::vector<std::string>& path,
                   std::string_view close) {
  if (!out.empty()) out += '\n';
  out += open;
  out += header_text(path);
  out += close;
  out += '\n';
}

// The lines of `table`, whose header (when it has one) is `path`; `depth` is the depth of its keys.
void write_body(const Table& table, std::vector<std::string>& path, std::size_t depth, std::string& out) {
  check_depth(depth);
  for (const config::TableEntry& entry : table) {
    if (is_section(entry.value)) continue;
    out += key_text(entry.key);
    out += " = ";
    write_inline(entry.value, depth, out);  // a value is as deep as its key
    out += '\n';
  }
  for (const config::TableEntry& entry : table) {
    if (!is_section(entry.value)) continue;
    path.push_back(key_text(entry.key));
    if (const Table* sub = entry.value.as_table()) {
      const bool has_plain_values =
          std::any_of(sub->begin(), sub->end(), [](const config::TableEntry& e) { return !is_section(e.value); });
      // A table of tables only is defined by its sub-tables' headers; an empty one needs its own.
      if (has_plain_values || sub->empty()) start_section(out, "[", path, "]");
      write_body(*sub, path, depth + 1, out);
    } else {
      for (const Value& element : *entry.value.as_array()) {
        start_section(out, "[[", path, "]]");
        write_body(*element.as_table(), path, depth + 2, out);
      }
    }
    path.pop_back();
  }
}

}  // namespace

Result<std::string> write_toml(const Table& table) {
  std::string out;
  std::vector<std::string> path;
  try {
    write_body(table, path, 1, out);
  } catch (const WriteFailure& failure) {
    return Error{failure.message};
  }
  return out;
}

}  // namespace vozizu::migrate
