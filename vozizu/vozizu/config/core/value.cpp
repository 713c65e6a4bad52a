#include "vozizu/config/core/value.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace vozizu::config {

namespace {

// std::string compares through char_traits<char>, which orders bytes as unsigned char.
auto lower_bound_of(std::vector<TableEntry>& entries, std::string_view key) {
  return std::lower_bound(entries.begin(), entries.end(), key,
                          [](const TableEntry& entry, std::string_view k) { return std::string_view(entry.key) < k; });
}

bool key_less(const TableEntry& a, const TableEntry& b) { return a.key < b.key; }

}  // namespace

Table::Table(std::initializer_list<TableEntry> entries) : Table(from_entries(std::vector<TableEntry>(entries))) {}

Table Table::from_entries(std::vector<TableEntry> entries) {
  // Already sorted with unique keys (a parsed or merged table): nothing to do.
  const auto not_ascending = [](const TableEntry& a, const TableEntry& b) { return !(a.key < b.key); };
  if (std::adjacent_find(entries.begin(), entries.end(), not_ascending) != entries.end()) {
    // Stable, so that of equal keys the last written stays last and wins below.
    std::stable_sort(entries.begin(), entries.end(), key_less);
    auto out = entries.begin();
    for (auto in = entries.begin(); in != entries.end(); ++in) {
      if (std::next(in) != entries.end() && std::next(in)->key == in->key) continue;
      if (out != in) *out = std::move(*in);
      ++out;
    }
    entries.erase(out, entries.end());
  }
  Table table;
  table.entries_ = std::move(entries);
  return table;
}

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

std::vector<TableEntry> Table::take_entries() { return std::exchange(entries_, {}); }

}  // namespace vozizu::config
