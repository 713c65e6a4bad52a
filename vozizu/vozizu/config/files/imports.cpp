/*
 * Finds the files a configuration tree imports and merges value trees. imports() turns the
 * top-level or general import array into resolved paths or per-element errors. merge() and
 * merge_all() fold values in order, and merge_all() and merge_tables() call each other once per
 * nesting level, so each key's values are merged in one group. The merges consume their inputs:
 * entries and array elements are moved out.
 */
#include "vozizu/config/files/imports.h"

#include <algorithm>
#include <iterator>
#include <span>
#include <utility>

#include "vozizu/platform/environment.h"
#include "vozizu/platform/file_system.h"

namespace vozizu::config {

ImportList imports(const Table& tree, const std::filesystem::path& path, unsigned depth,
                   const std::optional<std::filesystem::path>& home) {
  ImportList list;
  // A top-level import key wins; general.import is looked at only when there is none.
  const Value* value = tree.find("import");
  if (value == nullptr) {
    const Value* general = tree.find("general");
    if (general != nullptr && general->as_table() != nullptr && !general->as_table()->empty()) {
      value = general->as_table()->find("import");
    }
  }
  // No import key at all is an empty list with no error.
  if (value == nullptr) return list;
  const Array* array = value->as_array();
  if (array == nullptr) {
    list.error = "Invalid import type: expected a sequence";
    return list;
  }
  // An empty array is accepted even with no depth left; only a non-empty one fails, and then the
  // whole list fails with no entries.
  if (depth == 0 && !array->empty()) {
    list.error = "Exceeded maximum configuration import depth";
    return list;
  }
  // Relative paths are resolved against the importing file's folder, not the working folder.
  const std::filesystem::path folder = path.parent_path();
  for (const Value& element : *array) {
    const std::string* text = element.as_string();
    if (text == nullptr) {
      // A non-string element becomes an error entry in its place; the elements after it are still
      // read.
      list.entries.emplace_back(std::string("Invalid import element type: expected path string"));
      continue;
    }
    std::filesystem::path import_path;
    // Example: with home /h, "~/a.toml" becomes /h/a.toml; without a home it stays "~/a.toml", is
    // not absolute, and is joined to the folder, so "b.toml" and "~/a.toml" in /c/main.toml give
    // /c/b.toml and /c/~/a.toml.
    if (text->starts_with("~/") && home) {
      import_path = *home / platform::path_from_text(text->substr(2));
    } else {
      import_path = platform::path_from_text(*text);
    }
    if (!platform::is_absolute_path(import_path)) import_path = folder / import_path;
    list.entries.emplace_back(ImportPath{*text, std::move(import_path)});
  }
  return list;
}

ImportList imports(const Table& tree, const std::filesystem::path& path, unsigned depth) {
  std::optional<std::filesystem::path> home;
  // When home_dir gives nothing, home stays empty and "~/" paths are kept literal.
  if (auto dir = platform::home_dir()) home = platform::path_from_text(*dir);
  return imports(tree, path, depth, home);
}

namespace {

// The tables (two or more) merged key by key.
Table merge_tables(std::span<Value> tables, MergeWork* work) {
  // Every value here must hold a table, as as_table() is dereferenced unchecked; summing first
  // lets one reserve hold every entry.
  std::size_t count = 0;
  for (const Value& table : tables) count += table.as_table()->size();
  std::vector<TableEntry> entries;
  entries.reserve(count);
  for (Value& table : tables) {
    // Taking the entries leaves each source table empty; the values are consumed.
    std::vector<TableEntry> taken = table.as_table()->take_entries();
    entries.insert(entries.end(), std::make_move_iterator(taken.begin()), std::make_move_iterator(taken.end()));
  }
  if (work != nullptr) work->entries += entries.size();
  // Stable, so that a key's values stay in the order of their tables. Keys compare as unsigned bytes,
  // as the table orders them.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const TableEntry& a, const TableEntry& b) { return a.key < b.key; });

  // Each key's group is merged into its first place; the rest of the group is dropped.
  auto out = entries.begin();
  // Example: gathered keys a (table 1), a (table 2), b give group a of two, merged recursively,
  // then b, moved alone. out never passes group, so each write lands on an entry already read.
  for (auto group = entries.begin(); group != entries.end();) {
    auto group_end = std::next(group);
    while (group_end != entries.end() && group_end->key == group->key) ++group_end;
    if (std::next(group) == group_end) {
      if (out != group) *out = std::move(*group);
    } else {
      std::vector<Value> values;
      values.reserve(static_cast<std::size_t>(group_end - group));
      for (auto it = group; it != group_end; ++it) values.push_back(std::move(it->value));
      // The group's first key is moved out only after all its values have been gathered.
      TableEntry merged{std::move(group->key), merge_all(std::move(values), work)};
      *out = std::move(merged);
    }
    ++out;
    group = group_end;
  }
  entries.erase(out, entries.end());
  // The entries are already sorted with unique keys, so from_entries only takes them without
  // sorting.
  return Table::from_entries(std::move(entries));
}

}  // namespace

Value merge(Value base, Value replacement) {
  std::vector<Value> values;
  values.reserve(2);
  values.push_back(std::move(base));
  values.push_back(std::move(replacement));
  return merge_all(std::move(values));
}

// Example: for [table, 5, table, table] the last kind is Table and the run is the last two; the 5
// and the first table are dropped.
Value merge_all(std::vector<Value> values, MergeWork* work) {
  // The recursion is bounded by the nesting limit every value tree is within.
  if (values.empty()) return Value(Table{});
  const ValueKind kind = values.back().kind();
  // A last value that is not a table or array replaces everything before it, so it is returned as
  // it is.
  if (kind != ValueKind::Table && kind != ValueKind::Sequence) return std::move(values.back());
  // A value of another kind replaces everything before it, so the run of the last value's kind at the
  // end is all that counts.
  auto run = std::prev(values.end());
  while (run != values.begin() && std::prev(run)->kind() == kind) --run;
  // A run of one needs no merging and is returned unchanged.
  if (std::next(run) == values.end()) return std::move(*run);
  if (kind == ValueKind::Table) return Value(merge_tables(std::span<Value>(run, values.end()), work));

  // The run's first array receives the others' elements in order, reserved once for the total, and
  // becomes the result.
  Array& joined = *run->as_array();
  std::size_t count = 0;
  for (auto it = run; it != values.end(); ++it) count += it->as_array()->size();
  joined.reserve(count);
  for (auto it = std::next(run); it != values.end(); ++it) {
    Array& added = *it->as_array();
    joined.insert(joined.end(), std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
  }
  return std::move(*run);
}

}  // namespace vozizu::config
