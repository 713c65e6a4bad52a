#pragma once
// Helpers for configuration tests: TOML text to values, and the log records the readers write.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "vozizu/base/log_capture.h"
#include "vozizu/config/core/record.h"
#include "vozizu/config/core/toml.h"
#include "vozizu/config/core/value.h"

namespace vozizu::config::testing {

// A whole TOML document as a table value; fails the test on a syntax error.
inline Value parse_document(std::string_view text) {
  Result<Table> table = parse_toml(text);
  EXPECT_TRUE(table.ok()) << (table.ok() ? "" : table.error().message) << "\n" << text;
  return table.ok() ? Value(table.value()) : Value(Table{});
}

// The value of one TOML expression, e.g. value_of("[1, 2]") or value_of("{ r = 1 }").
inline Value value_of(std::string_view expression) {
  Value document = parse_document("v = " + std::string(expression));
  const Value* value = document.as_table()->find("v");
  return value != nullptr ? *value : Value(Table{});
}

inline log::CapturedRecord config_error(std::string text) {
  return {log::Level::Error, "vozizu_config_derive", std::move(text)};
}
inline log::CapturedRecord unused_key(std::string_view key) {
  return {log::Level::Warn, "vozizu_config_derive", "Unused config key: " + std::string(key)};
}

// What reading a record from TOML text gave: the record and the log records, in order.
template <typename Record>
struct Logged {
  Record record;
  std::vector<log::CapturedRecord> logs;
};

// Reads the whole document as `Record` by the reading rules (the document is the record's table).
template <typename Record>
Logged<Record> read_logged(std::string_view toml) {
  const Value document = parse_document(toml);
  log::ScopedCapture capture;
  Result<Record> record = read_record<Record>(document);
  EXPECT_TRUE(record.ok());
  return {record.ok() ? std::move(record).value() : Record{}, capture.records()};
}

// Applies `override_toml` (a document) over `record` by the replacement rules; returns the error text
// ("" on success) and the log records.
template <typename Record>
std::pair<std::string, std::vector<log::CapturedRecord>> replace_logged(Record& record,
                                                                        std::string_view override_toml) {
  const Value document = parse_document(override_toml);
  log::ScopedCapture capture;
  Result<void> replaced = replace_record(record, document);
  return {replaced.ok() ? "" : replaced.error().message, capture.records()};
}

}  // namespace vozizu::config::testing
