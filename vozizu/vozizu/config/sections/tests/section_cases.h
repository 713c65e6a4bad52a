#pragma once
// Table tests of a section: TOML text of the section's table -> the section (its defaults changed as the
// case says) and the exact log records in order.

#include <functional>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/core/tests/config_test_support.h"

namespace vozizu::config::testing {

inline log::CapturedRecord config_warning(std::string text) {
  return {log::Level::Warn, "vozizu_config_derive", std::move(text)};
}

template <typename Record>
struct SectionCase {
  const char* name;
  std::string toml;                     // the section's table
  std::function<void(Record&)> change;  // applied to the defaults: the expected section
  std::vector<log::CapturedRecord> logs;
};

template <typename Record>
void check_section_cases(std::span<const SectionCase<Record>> cases) {
  for (const SectionCase<Record>& c : cases) {
    SCOPED_TRACE(c.name);
    Record expected;
    c.change(expected);
    const auto [record, logs] = read_logged<Record>(c.toml);
    EXPECT_TRUE(record == expected);
    EXPECT_EQ(logs, c.logs);
  }
}

template <typename Record>
struct ReplaceCase {
  const char* name;
  std::string toml;  // the override, over the defaults
  std::function<void(Record&)> change;
  std::string error;  // "" for success
};

template <typename Record>
void check_replace_cases(std::span<const ReplaceCase<Record>> cases) {
  for (const ReplaceCase<Record>& c : cases) {
    SCOPED_TRACE(c.name);
    Record expected;
    c.change(expected);
    Record record;
    const auto [error, logs] = replace_logged(record, c.toml);
    EXPECT_EQ(error, c.error);
    EXPECT_TRUE(record == expected);
    EXPECT_TRUE(logs.empty());
  }
}

}  // namespace vozizu::config::testing
