/*
 * `Table` keeps its entries in a vector sorted by key bytes, so that `find` and `insert_or_assign`
 * can both use binary search. Inserting a new key puts it at its sorted place, while an existing
 * key only has its value replaced. Iteration therefore always visits keys in sorted order, with no
 * duplicates.
 */
#include "vozizu/config/value.h"

#include <algorithm>

namespace vozizu::config {

namespace {

// std::string compares through char_traits<char>, which orders bytes as unsigned char.
auto lower_bound_of(std::vector<TableEntry>& entries, std::string_view key) {
  return std::lower_bound(entries.begin(), entries.end(), key,
                          [](const TableEntry& entry, std::string_view k) { return std::string_view(entry.key) < k; });
}

}  // namespace

Table::Table(std::initializer_list<TableEntry> entries) {
  for (const TableEntry& entry : entries) {
    // If the list repeats a key, the last value given for it wins.
    insert_or_assign(entry.key, entry.value);
  }
}

// Reuses the non-const lookup, which does not change the table.
const Value* Table::find(std::string_view key) const { return const_cast<Table*>(this)->find(key); }

Value* Table::find(std::string_view key) {
  auto it = lower_bound_of(entries_, key);
  return (it != entries_.end() && it->key == key) ? &it->value : nullptr;
}

void Table::insert_or_assign(std::string key, Value value) {
  auto it = lower_bound_of(entries_, key);
  if (it != entries_.end() && it->key == key) {
    it->value = std::move(value);
  } else {
    entries_.insert(it, TableEntry{std::move(key), std::move(value)});
  }
}

}  // namespace vozizu::config
