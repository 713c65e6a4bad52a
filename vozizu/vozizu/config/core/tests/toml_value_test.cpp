// The TOML adapter and the value tree: kinds, key order and date-time written forms.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/core/tests/config_test_support.h"
#include "vozizu/config/core/toml.h"

namespace vozizu::config {
namespace {

using testing::parse_document;
using testing::value_of;

// Keys in the table's own iteration order, for comparison with expected lists.
std::vector<std::string> keys_of(const Table& table) {
  std::vector<std::string> keys;
  for (const TableEntry& entry : table) {
    keys.push_back(entry.key);
  }
  return keys;
}

// Order is by unsigned bytes: "B" before "_" before "a", "a b" after its prefix "a", and the key
// whose first byte is 0xC3 last.
TEST(TomlAdapter, TablesIterateInAscendingByteOrder) {
  const Value document = parse_document("b = 1\nB = 2\na = 3\n\"\xC3\xA9\" = 4\n_ = 5\n\"a b\" = 6\n");
  EXPECT_EQ(keys_of(*document.as_table()), (std::vector<std::string>{"B", "_", "a", "a b", "b", "\xC3\xA9"}));
}

TEST(TomlAdapter, NestedTablesKeepTheirOwnOrder) {
  const Value document = parse_document("[outer]\nzeta = 1\nalpha = { y = 1, x = 2 }\n");
  // Conversion sorts every table, inline ones included, independently of its parent.
  const Table& outer = *document.as_table()->find("outer")->as_table();
  EXPECT_EQ(keys_of(outer), (std::vector<std::string>{"alpha", "zeta"}));
  EXPECT_EQ(keys_of(*outer.find("alpha")->as_table()), (std::vector<std::string>{"x", "y"}));
}

TEST(TomlAdapter, ValueKinds) {
  EXPECT_EQ(*value_of("\"text\"").as_string(), "text");
  EXPECT_EQ(*value_of("-7").as_integer(), -7);
  EXPECT_EQ(*value_of("0xff00ff").as_integer(), 0xff00ff);
  // The largest 64-bit integer converts without loss.
  EXPECT_EQ(*value_of("9223372036854775807").as_integer(), INT64_MAX);
  EXPECT_DOUBLE_EQ(*value_of("1.5").as_float(), 1.5);
  EXPECT_TRUE(std::isnan(*value_of("nan").as_float()));
  EXPECT_TRUE(std::isinf(*value_of("-inf").as_float()));
  EXPECT_EQ(*value_of("true").as_bool(), true);
  EXPECT_EQ(value_of("[1, \"a\"]").kind(), ValueKind::Sequence);
  EXPECT_EQ(value_of("{ a = 1 }").kind(), ValueKind::Table);
}

TEST(TomlAdapter, DateTimesKeepTheirWrittenForm) {
  struct Case {
    const char* toml;
    const char* written;
  };
  const Case cases[] = {
      {"1979-05-27", "1979-05-27"},
      {"07:32:00", "07:32:00"},
      {"1979-05-27T07:32:00Z", "1979-05-27T07:32:00Z"},
      {"1979-05-27T07:32:00-07:00", "1979-05-27T07:32:00-07:00"},
      {"1979-05-27T07:32:00", "1979-05-27T07:32:00"},
  };
  // Each date and time kind keeps the text the library writes for it, which here matches the
  // source.
  for (const Case& c : cases) {
    const Value value = value_of(c.toml);
    ASSERT_EQ(value.kind(), ValueKind::DateTime) << c.toml;
    EXPECT_EQ(value.as_date_time()->text, c.written);
  }
}

TEST(TomlAdapter, CrLfAndSyntaxErrors) {
  // CRLF line endings parse; a repeated key fails and its message names the line of the repeat.
  EXPECT_TRUE(parse_toml("a = 1\r\n[b]\r\nc = 2\r\n").ok());
  const Result<Table> duplicate = parse_toml("a = 1\na = 2\n");
  ASSERT_FALSE(duplicate.ok());
  EXPECT_NE(duplicate.error().message.find("line 2"), std::string::npos) << duplicate.error().message;
  EXPECT_FALSE(parse_toml("a = ").ok());
  EXPECT_FALSE(parse_toml("[a\n").ok());
}

// Non-ASCII code points where the parser tests for blanks (after a line-ending backslash, after a
// value, inside a date) are ordinary characters, never white space, and never crash the parser.
TEST(TomlAdapter, NonAsciiWhereBlanksMayBe) {
  // After the line-ending backslash the following bytes are kept as text, not skipped as blanks.
  const Result<Table> continued = parse_toml("s = \"\"\"\\\n\xC2\xA7\"\"\"\n");
  ASSERT_TRUE(continued.ok()) << continued.error().message;
  EXPECT_EQ(*continued->find("s")->as_string(), "\xC2\xA7");
  // Each text puts non-ASCII bytes where a blank or separator would be expected; every one must
  // fail to parse.
  for (const char* text : {"a = 1 \xC3\xA9\n", "a \xC9\xA7= 1\n",
                           "a = 1979-05-2\xC9\xA7"
                           "07:32:00Z\n",
                           "a = true\xEF\xBB\xBA\n", "a = 1\xC2\xA0\n"}) {
    EXPECT_FALSE(parse_toml(text).ok()) << text;
  }
}

// `insert_or_assign` keeps keys sorted and unique: the second "a" replaces 2 with 4, `find` of an
// absent key gives null, and equality ignores the order entries were given in.
TEST(ValueTable, InsertKeepsSortedUniqueKeys) {
  Table table;
  table.insert_or_assign("m", Value(1));
  table.insert_or_assign("a", Value(2));
  table.insert_or_assign("z", Value(3));
  table.insert_or_assign("a", Value(4));
  EXPECT_EQ(keys_of(table), (std::vector<std::string>{"a", "m", "z"}));
  EXPECT_EQ(*table.find("a")->as_integer(), 4);
  EXPECT_EQ(table.find("b"), nullptr);
  EXPECT_EQ(table, (Table{{"z", Value(3)}, {"a", Value(4)}, {"m", Value(1)}}));
}

TEST(ValueTable, BuiltFromEntriesInAnyOrderTheLastOfARepeatedKeyWins) {
  const struct {
    const char* name;
    std::vector<TableEntry> entries;
    Table expected;
  } cases[] = {
      {"already in order", {{"a", 1}, {"b", 2}}, Table{{"a", 1}, {"b", 2}}},
      {"descending", {{"c", 1}, {"b", 2}, {"a", 3}}, Table{{"a", 3}, {"b", 2}, {"c", 1}}},
      {"repeated keys", {{"b", 1}, {"a", 2}, {"b", 3}, {"a", 4}, {"b", 5}}, Table{{"a", 4}, {"b", 5}}},
      {"bytes compare unsigned", {{"\xC3\xA9", 1}, {"z", 2}, {"A", 3}}, Table{{"A", 3}, {"z", 2}, {"\xC3\xA9", 1}}},
      {"empty", {}, Table{}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // `from_entries` sorts and keeps the last of each repeated key: in "repeated keys", "a" ends
    // as 4 and "b" as 5; `take_entries` then leaves the table empty.
    Table table = Table::from_entries(c.entries);
    EXPECT_EQ(table, c.expected);
    std::vector<std::string> keys = keys_of(table);
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    EXPECT_EQ(table.take_entries().size(), c.expected.size());
    EXPECT_TRUE(table.empty());
  }
}

}  // namespace
}  // namespace vozizu::config
