// docs/configuration.md against the program: its keys are the keys the configuration's declarations
// list, each documented default reads into the configuration the program starts from, and its copy of
// the built-in configuration is the program's text.
//
// The document's format, as read here:
// - A key table is a Markdown table whose header is `| key | type | default | meaning |`; each row
//   names one key as a dotted path in a code span. A `|` inside a cell is written `\|`.
// - A default is a TOML value in a code span; "not set" (an optional key: a file's "none" clears
//   it); an environment variable as `%NAME%` (its value as a path, not set without the variable); or
//   "see below": the value is in a fenced block of the info string `toml default` that sets the key.
// - The built-in configuration is the fenced block of the info string `toml built-in`.

#include <cstddef>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "config/core/tests/config_test_support.h"
#include "vozizu/base/result.h"
#include "vozizu/config/core/record.h"
#include "vozizu/config/core/toml.h"
#include "vozizu/config/files/builtin_config.h"
#include "vozizu/config/sections/ui_config.h"
#include "vozizu/platform/environment.h"
#include "vozizu/unicode/text.h"

namespace vozizu::config {
namespace {

using testing::parse_document;
using testing::read_logged;

struct KeyRow {
  std::string key;
  std::string default_cell;
  int line = 0;
};

struct FencedBlock {
  std::string info;
  std::string text;
};

struct Reference {
  std::vector<KeyRow> rows;
  std::vector<FencedBlock> blocks;
};

std::string trim(std::string_view text) { return std::string(unicode::trim_white_space(text)); }

// The cells of a table row: split at every `|` not escaped by a backslash, `\|` read as `|`.
std::vector<std::string> table_cells(std::string_view row) {
  std::vector<std::string> cells;
  std::string cell;
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (row[i] == '\\' && i + 1 < row.size() && row[i + 1] == '|') {
      cell += '|';
      ++i;
    } else if (row[i] == '|') {
      cells.push_back(trim(cell));
      cell.clear();
    } else {
      cell += row[i];
    }
  }
  cells.push_back(trim(cell));
  // The pieces before the first and after the last `|`.
  if (!cells.empty() && cells.front().empty()) {
    cells.erase(cells.begin());
  }
  if (!cells.empty() && cells.back().empty()) {
    cells.pop_back();
  }
  return cells;
}

// The content of a cell that is one code span (opened and closed by the same run of backticks, one
// space of padding dropped on both sides), or nothing.
std::optional<std::string> code_span(std::string_view cell) {
  const std::size_t run = cell.find_first_not_of('`');
  if (run == 0 || run == std::string_view::npos || cell.size() < 2 * run) {
    return std::nullopt;
  }
  const std::string_view fence = cell.substr(0, run);
  if (cell.substr(cell.size() - run) != fence || cell[cell.size() - run - 1] == '`') {
    return std::nullopt;
  }
  std::string_view content = cell.substr(run, cell.size() - 2 * run);
  if (content.find(fence) != std::string_view::npos) {
    return std::nullopt;
  }
  if (content.size() >= 2 && content.front() == ' ' && content.back() == ' ' &&
      content.find_first_not_of(' ') != std::string_view::npos) {
    content = content.substr(1, content.size() - 2);
  }
  return std::string(content);
}

Reference read_reference() {
  std::ifstream file(VOZIZU_CONFIGURATION_REFERENCE, std::ios::binary);
  EXPECT_TRUE(file) << "cannot open " << VOZIZU_CONFIGURATION_REFERENCE;
  Reference reference;
  std::string line;
  std::optional<FencedBlock> block;
  bool in_key_table = false;
  for (int number = 1; std::getline(file, line); ++number) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    if (line.starts_with("```")) {
      if (block) {
        reference.blocks.push_back(std::move(*block));
        block.reset();
      } else {
        block = FencedBlock{trim(std::string_view(line).substr(3)), {}};
      }
      continue;
    }
    if (block) {
      block->text += line + "\n";
      continue;
    }
    if (!line.starts_with("|")) {
      in_key_table = false;
      continue;
    }
    const std::vector<std::string> cells = table_cells(line);
    if (cells == std::vector<std::string>{"key", "type", "default", "meaning"}) {
      in_key_table = true;
      continue;
    }
    if (!in_key_table || line.starts_with("|---") || line.starts_with("| ---")) {
      continue;
    }
    const std::optional<std::string> key = cells.empty() ? std::nullopt : code_span(cells[0]);
    EXPECT_TRUE(cells.size() == 4 && key) << "line " << number << ": a key row needs four cells, the key in a "
                                          << "code span: " << line;
    if (cells.size() == 4 && key) {
      reference.rows.push_back(KeyRow{*key, cells[2], number});
    }
  }
  EXPECT_FALSE(block) << "a fenced block is not closed";
  return reference;
}

// A TOML basic string of `text`.
std::string toml_string(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      quoted += fmt::format("\\u{:04X}", static_cast<unsigned>(static_cast<unsigned char>(c)));
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

// The table header that holds `key`'s last part ("" for a top-level key), and that part.
std::pair<std::string, std::string> split_key(const std::string& key) {
  const std::size_t dot = key.rfind('.');
  if (dot == std::string::npos) {
    return {"", key};
  }
  return {"[" + key.substr(0, dot) + "]\n", key.substr(dot + 1)};
}

bool sets_key(const Value& document, const std::string& key) {
  const Value* value = &document;
  std::size_t start = 0;
  while (value != nullptr) {
    const std::size_t dot = key.find('.', start);
    const Table* table = value->as_table();
    if (table == nullptr) {
      return false;
    }
    value = table->find(key.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
    if (dot == std::string::npos) {
      return value != nullptr;
    }
    start = dot + 1;
  }
  return false;
}

// The document that sets `row`'s key to its documented default, or an error text.
Result<std::string> default_document(const KeyRow& row, const Reference& reference) {
  const auto [header, last] = split_key(row.key);
  const std::string& cell = row.default_cell;
  if (const std::optional<std::string> value = code_span(cell)) {
    return header + last + " = " + *value + "\n";
  }
  if (cell == "not set") {
    return header + last + " = \"none\"\n";
  }
  if (cell.size() > 2 && cell.front() == '%' && cell.back() == '%') {
    const std::optional<platform::EnvValue> variable = platform::get_env(cell.substr(1, cell.size() - 2));
    return header + last + " = " + (variable ? toml_string(variable->value) : std::string("\"none\"")) + "\n";
  }
  if (cell == "see below") {
    for (const FencedBlock& block : reference.blocks) {
      if (block.info == "toml default" && sets_key(parse_document(block.text), row.key)) {
        return block.text;
      }
    }
    return Error{"no `toml default` block sets the key"};
  }
  return Error{"a default is a TOML value in a code span, \"not set\", %VARIABLE% or \"see below\""};
}

std::string joined(const std::vector<std::string>& keys) {
  std::string text;
  for (const std::string& key : keys) {
    text += "  " + key + "\n";
  }
  return text;
}

TEST(ConfigurationReference, NamesEveryKeyAFileCanSetOnce) {
  const Reference reference = read_reference();
  std::vector<std::string> documented;
  std::set<std::string> seen;
  for (const KeyRow& row : reference.rows) {
    EXPECT_TRUE(seen.insert(row.key).second) << "line " << row.line << ": " << row.key << " is documented twice";
    documented.push_back(row.key);
  }
  const std::vector<std::string> declared = record_keys<UiConfig>();
  std::vector<std::string> missing;
  std::vector<std::string> unknown;
  for (const std::string& key : declared) {
    if (seen.count(key) == 0) {
      missing.push_back(key);
    }
  }
  const std::set<std::string> known(declared.begin(), declared.end());
  for (const std::string& key : documented) {
    if (known.count(key) == 0) {
      unknown.push_back(key);
    }
  }
  EXPECT_TRUE(missing.empty()) << "keys the program reads that docs/configuration.md does not name:\n"
                               << joined(missing);
  EXPECT_TRUE(unknown.empty()) << "keys docs/configuration.md names that the program does not read:\n"
                               << joined(unknown);
}

TEST(ConfigurationReference, EveryDefaultIsTheProgramsDefault) {
  const Reference reference = read_reference();
  ASSERT_FALSE(reference.rows.empty());
  for (const KeyRow& row : reference.rows) {
    SCOPED_TRACE(fmt::format("line {}: {} (default {})", row.line, row.key, row.default_cell));
    const Result<std::string> document = default_document(row, reference);
    if (!document.ok()) {
      ADD_FAILURE() << document.error().message;
      continue;
    }
    // The same tables without the key: the defaults of an optional record the key sits in.
    const auto read = read_logged<UiConfig>(document.value());
    const auto without = read_logged<UiConfig>(split_key(row.key).first);
    for (const log::CapturedRecord& record : read.logs) {
      const bool unused = record.text.starts_with("Unused config key");
      EXPECT_TRUE(record.level != log::Level::Error && !unused) << "reading the default logged: " << record.text;
    }
    EXPECT_TRUE(read.record == without.record) << "the documented default differs from the program's";
  }
}

TEST(ConfigurationReference, BuiltInConfigurationIsTheProgramsText) {
  const Reference reference = read_reference();
  std::vector<const FencedBlock*> builtin;
  for (const FencedBlock& block : reference.blocks) {
    if (block.info == "toml built-in") {
      builtin.push_back(&block);
    }
  }
  ASSERT_EQ(builtin.size(), 1u) << "one `toml built-in` block";
  EXPECT_EQ(parse_document(builtin.front()->text), parse_document(builtin_config_text()))
      << "the program's built-in configuration:\n"
      << builtin_config_text();
}

}  // namespace
}  // namespace vozizu::config
