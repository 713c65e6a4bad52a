/*
 * Reads a tree's import list into resolved file paths, and merges one parsed tree over another.
 * The list comes from the top-level `import` key, or else from `general.import`. An element that
 * is not a text becomes an error entry in its place, so positions are kept. Relative results are
 * joined to the importing file's folder, and the short overload looks up the home folder itself.
 */
#include "vozizu/config/imports.h"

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
  // Depth zero fails only when there is something to import, so an empty list at the limit is
  // accepted.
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
    // Without a home folder, "~/x" stays as written and is then joined to the importing file's
    // folder like any relative path.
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

// Tables merge key by key, recursing where both sides hold the key, and two arrays concatenate
// with the base first. Any other pair yields the replacement: merging 1 with a table gives the
// table, and a table with 1 gives 1.
Value merge(Value base, Value replacement) {
  // The recursion is bounded by the nesting limit every value tree is within.
  if (Table* base_table = base.as_table(); base_table != nullptr && replacement.as_table() != nullptr) {
    for (const TableEntry& entry : *replacement.as_table()) {
      if (Value* existing = base_table->find(entry.key)) {
        *existing = merge(std::move(*existing), entry.value);
      } else {
        base_table->insert_or_assign(entry.key, entry.value);
      }
    }
    return base;
  }
  if (base.as_array() != nullptr && replacement.as_array() != nullptr) {
    Array merged = *base.as_array();
    for (const Value& element : *replacement.as_array()) merged.push_back(element);
    return Value(std::move(merged));
  }
  return replacement;
}

}  // namespace vozizu::config
