#include "vozizu/config/files/imports.h"

#include <iterator>
#include <utility>

#include "vozizu/platform/environment.h"
#include "vozizu/platform/file_system.h"

namespace vozizu::config {

ImportList imports(const Table& tree, const std::filesystem::path& path, unsigned depth,
                   const std::optional<std::filesystem::path>& home) {
  ImportList list;
  const Value* value = tree.find("import");
  if (value == nullptr) {
    const Value* general = tree.find("general");
    if (general != nullptr && general->as_table() != nullptr && !general->as_table()->empty()) {
      value = general->as_table()->find("import");
    }
  }
  if (value == nullptr) return list;
  const Array* array = value->as_array();
  if (array == nullptr) {
    list.error = "Invalid import type: expected a sequence";
    return list;
  }
  if (depth == 0 && !array->empty()) {
    list.error = "Exceeded maximum configuration import depth";
    return list;
  }
  const std::filesystem::path folder = path.parent_path();
  for (const Value& element : *array) {
    const std::string* text = element.as_string();
    if (text == nullptr) {
      list.entries.emplace_back(std::string("Invalid import element type: expected path string"));
      continue;
    }
    std::filesystem::path import_path;
    if (text->starts_with("~/") && home) {
      import_path = *home / platform::path_from_text(text->substr(2));
    } else {
      import_path = platform::path_from_text(*text);
    }
    if (!platform::is_absolute_path(import_path)) import_path = folder / import_path;
    list.entries.emplace_back(std::move(import_path));
  }
  return list;
}

ImportList imports(const Table& tree, const std::filesystem::path& path, unsigned depth) {
  std::optional<std::filesystem::path> home;
  if (auto dir = platform::home_dir()) home = platform::path_from_text(*dir);
  return imports(tree, path, depth, home);
}

Value merge(Value base, Value replacement) {
  // The recursion is bounded by the nesting limit every value tree is within.
  if (base.as_table() != nullptr && replacement.as_table() != nullptr) {
    // Both lists are in key order: one pass over them gives the merged list in key order.
    std::vector<TableEntry> base_entries = base.as_table()->take_entries();
    std::vector<TableEntry> replacement_entries = replacement.as_table()->take_entries();
    std::vector<TableEntry> merged;
    merged.reserve(base_entries.size() + replacement_entries.size());
    auto b = base_entries.begin();
    auto r = replacement_entries.begin();
    while (b != base_entries.end() || r != replacement_entries.end()) {
      if (r == replacement_entries.end() || (b != base_entries.end() && b->key < r->key)) {
        merged.push_back(std::move(*b++));
      } else if (b == base_entries.end() || r->key < b->key) {
        merged.push_back(std::move(*r++));
      } else {
        merged.push_back(TableEntry{std::move(b->key), merge(std::move(b->value), std::move(r->value))});
        ++b;
        ++r;
      }
    }
    return Value(Table::from_entries(std::move(merged)));
  }
  if (Array* base_array = base.as_array(); base_array != nullptr && replacement.as_array() != nullptr) {
    Array& added = *replacement.as_array();
    base_array->insert(base_array->end(), std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
    return base;
  }
  return replacement;
}

}  // namespace vozizu::config
