/*
 * Reads the `env` table, and merges a freshly read table into an existing map, reading it fully
 * before the target is touched.
 */
#include "vozizu/config/sections/env.h"

#include "vozizu/config/core/errors.h"

namespace vozizu::config {

Result<EnvMap> read_env(const Value& value) {
  const Table* table = value.as_table();
  if (table == nullptr) {
    return invalid_type(value, "a map");
  }
  EnvMap env;
  for (const TableEntry& entry : *table) {
    const std::string* text = entry.value.as_string();
    if (text == nullptr) {
      return invalid_type(entry.value, "a string");
    }
    // `emplace` never overwrites a name that is already in the map.
    env.emplace(entry.key, *text);
  }
  return env;
}

Result<void> merge_env(EnvMap& env, const Value& value) {
  Result<EnvMap> read = read_env(value);
  if (!read) {
    return read.error();
  }
  // `read_env` has already finished here, so a bad entry returned earlier, before anything was
  // changed.
  for (auto& [name, text] : read.value()) {
    env.insert_or_assign(name, std::move(text));
  }
  return {};
}

}  // namespace vozizu::config
