// The documents of the TOML test suite (from a system package; the folder comes from CMake):
// every valid one parses, prints back byte for byte and reads as the suite's JSON says (keys,
// tables, arrays of tables, value types, strings, integers and floats); every invalid one is
// refused.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "vozizu/tomledit/document.h"

namespace vozizu::tomledit {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The suite folder is walked recursively and only `.toml` files are kept. Their order is whatever
// the directory iterator yields.
std::vector<fs::path> documents_in(const char* folder) {
  std::vector<fs::path> paths;
  for (const auto& item : fs::recursive_directory_iterator(fs::path(VOZIZU_TOML_TEST_DIR) / folder)) {
    if (item.is_regular_file() && item.path().extension() == ".toml") {
      paths.push_back(item.path());
    }
  }
  return paths;
}

// Binary mode keeps CRLF line ends intact, which the byte-for-byte print comparison needs.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool is_newer_than_toml_1_0(const fs::path& path) {
  return path.filename() == "escape-esc.toml";  // "\e" came after 1.0
}

std::string without_underscores(std::string text) {
  std::erase(text, '_');
  return text;
}

// Values in one spelling, so that the suite's and ours compare: integers in decimal, floats in
// shortest round-trip form, dates and times by type only.
std::string canonical(const std::string& type, const std::string& value) {
  // Underscores are dropped, and a 0x, 0o or 0b prefix picks the base; the size check keeps a lone
  // "0x" out. For example "0o17" is read in base 8 from "17" and becomes "15", and "1_000" becomes
  // "1000".
  if (type == "integer") {
    std::string digits = without_underscores(value);
    int base = 10;
    std::size_t start = 0;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'o' || digits[1] == 'b')) {
      base = digits[1] == 'x' ? 16 : digits[1] == 'o' ? 8 : 2;
      start = 2;
    }
    return std::to_string(std::stoll(digits.substr(start), nullptr, base));
  }
  // `strtod` also reads "inf" and "nan" with a sign. Every NaN becomes "nan", and both zeros
  // become "0". Other numbers are printed with 17 significant digits on both sides, so equal
  // doubles spell the same.
  if (type == "float") {
    const double number = std::strtod(without_underscores(value).c_str(), nullptr);
    if (std::isnan(number)) {
      return "nan";
    }
    if (number == 0) {
      return "0";  // the suite writes -0.0 as 0
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", number);
    return buffer;
  }
  // Date and time values are compared by type only, so their value becomes empty.
  if (type == "datetime" || type == "datetime-local" || type == "date-local" || type == "time-local") {
    return "";
  }
  // Strings and booleans are compared as they are given.
  return value;
}

json leaf(const std::string& type, const std::string& value) {
  return json{{"type", type}, {"value", canonical(type, value)}};
}

// The forward declaration lets `put` and `to_json` call each other for inline tables nested to any
// depth.
json to_json(const Value& value);

// The object at `name` under `node` (the newest element when it names an array of tables).
json& descend(json& node, const std::string& name) {
  json& child = node[name];
  if (child.is_array()) {
    return child.back();
  }
  if (child.is_null()) {
    child = json::object();
  }
  return child;
}

// Every key part but the last is descended through. The last part is assigned, replacing any
// earlier entry under that name.
void put(json& table, const Key& key, const Value& value) {
  json* node = &table;
  for (std::size_t i = 0; i + 1 < key.size(); ++i) {
    node = &descend(*node, key[i].name);
  }
  (*node)[key.back().name] = to_json(value);
}

// Strings use the decoded `text`, which is what the suite's JSON holds. Every other kind uses the
// source spelling, which `canonical` then normalises.
json to_json(const Value& value) {
  switch (value.kind) {
    case ValueKind::String: return leaf("string", value.text);
    case ValueKind::Integer: return leaf("integer", value.raw);
    case ValueKind::Float: return leaf("float", value.raw);
    case ValueKind::Boolean: return leaf("bool", value.raw);
    case ValueKind::OffsetDateTime: return leaf("datetime", value.raw);
    case ValueKind::LocalDateTime: return leaf("datetime-local", value.raw);
    case ValueKind::LocalDate: return leaf("date-local", value.raw);
    case ValueKind::LocalTime: return leaf("time-local", value.raw);
    case ValueKind::Array: {
      json array = json::array();
      for (const Value& item : value.items) {
        array.push_back(to_json(item));
      }
      return array;
    }
    case ValueKind::InlineTable: {
      json table = json::object();
      for (const InlineEntry& entry : value.entries) {
        put(table, entry.key, entry.value);
      }
      return table;
    }
  }
  // This is reached only for a kind that the switch does not list.
  return nullptr;
}

// Root lines come first, then sections in document order. Each `[[x]]` appends a new object. A
// table header reuses an object that already exists at its path, or creates one, so `[a.b]` after
// `[[a]]` lands in the newest element of `a`.
json to_json(const Document& document) {
  json root = json::object();
  for (const KeyValue& line : document.root()) {
    put(root, line.key, line.value);
  }
  for (const Section& section : document.sections()) {
    json* node = &root;
    for (std::size_t i = 0; i + 1 < section.header.size(); ++i) {
      node = &descend(*node, section.header[i].name);
    }
    const std::string& last = section.header.back().name;
    if (section.kind == SectionKind::ArrayOfTables) {
      json& array = (*node)[last];
      if (array.is_null()) {
        array = json::array();
      }
      array.push_back(json::object());
      node = &array.back();
    } else {
      node = &descend(*node, last);
    }
    for (const KeyValue& line : section.entries) {
      put(*node, line.key, line.value);
    }
  }
  return root;
}

// The suite's JSON with its values in the canonical spelling.
json canonical(const json& expected) {
  if (expected.is_array()) {
    json array = json::array();
    for (const json& item : expected) {
      array.push_back(canonical(item));
    }
    return array;
  }
  if (expected.is_object() && expected.size() == 2 && expected.contains("type") && expected.contains("value") &&
      expected["type"].is_string() && expected["value"].is_string()) {
    return leaf(expected["type"].get<std::string>(), expected["value"].get<std::string>());
  }
  json object = json::object();
  for (const auto& [name, item] : expected.items()) {
    object[name] = canonical(item);
  }
  return object;
}

// Each valid document must parse, print back unchanged, and turn into the same JSON as the `.json`
// file of the same name, once both sides are in canonical spelling.
TEST(Suite, ValidDocumentsRoundTripAndReadAsExpected) {
  const std::vector<fs::path> paths = documents_in("valid");
  ASSERT_GE(paths.size(), 90u);
  for (const fs::path& path : paths) {
    if (is_newer_than_toml_1_0(path)) {
      continue;
    }
    const std::string text = read_file(path);
    Result<Document> document = Document::parse(text);
    ASSERT_TRUE(document.ok()) << path << ": " << document.error().message;
    EXPECT_EQ(document->print(), text) << path;

    fs::path expected_path = path;
    expected_path.replace_extension(".json");
    const json expected = canonical(json::parse(read_file(expected_path)));
    EXPECT_EQ(to_json(*document), expected) << path;
  }
}

// Only the refusal is checked here, not the message.
TEST(Suite, InvalidDocumentsAreRefused) {
  const std::vector<fs::path> paths = documents_in("invalid");
  ASSERT_GE(paths.size(), 200u);
  for (const fs::path& path : paths) {
    Result<Document> document = Document::parse(read_file(path));
    EXPECT_FALSE(document.ok()) << path;
  }
}

}  // namespace
}  // namespace vozizu::tomledit
