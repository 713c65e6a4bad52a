/*
 * Tests write_toml, which turns a configuration Table into TOML text or refuses it with a message.
 * Every accepted text is checked three ways: against exact expected bytes, by reading it back with
 * config::parse_toml into an equal tree, and by parsing it with tomledit::Document. The expected
 * texts put plain values before sub-tables, and use [[...]] sections only for arrays whose
 * elements are all tables and that are not nested in another array. Trees nested past 128 levels
 * and texts or keys that are not UTF-8 are refused.
 */
#include "vozizu/migrate/toml_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "vozizu/config/core/toml.h"
#include "vozizu/tomledit/document.h"

namespace vozizu::migrate {
namespace {

using config::Array;
using config::DateTime;
using config::Table;
using config::Value;

// One table-driven case: the tree to write and the exact text it must produce.
struct WriterCase {
  const char* name;
  Table tree;
  const char* expected;
};

// Each text must read back (with the configuration's own TOML reader) as the tree it came from.
TEST(TomlWriter, WritesEachKindOfValueAndReadsBackTheSame) {
  // Floats always keep a decimal point or an exponent so they read back as floats rather than
  // integers, and any key outside the bare characters is quoted, the empty key included.
  const WriterCase cases[] = {
      {"scalars",
       Table{{"b", true},
             {"f", 0.5},
             {"i", std::int64_t{-42}},
             {"s", "quote \" backslash \\ tab \t newline \n bell \a"},
             {"t", DateTime{"1979-05-27T07:32:00Z"}}},
       "b = true\nf = 0.5\ni = -42\ns = \"quote \\\" backslash \\\\ tab \\t newline \\n bell \\u0007\"\n"
       "t = 1979-05-27T07:32:00Z\n"},
      {"floats keep a point or an exponent", Table{{"a", 1.0}, {"b", 1e20}, {"c", 1e-7}, {"d", 0.1}},
       "a = 1.0\nb = 1e+20\nc = 1e-07\nd = 0.1\n"},
      {"keys that are not bare are quoted", Table{{"", 1}, {"a b", 2}, {"a.b", 3}, {"ok-key_1", 4}, {"\xC3\xA9", 5}},
       "\"\" = 1\n\"a b\" = 2\n\"a.b\" = 3\nok-key_1 = 4\n\"\xC3\xA9\" = 5\n"},
      {"sub-tables after the plain values, headers with the whole path",
       Table{{"window", Table{{"padding", Table{{"x", 2}, {"y", 3}}}, {"title", "T"}}}, {"z", 1}},
       "z = 1\n\n[window]\ntitle = \"T\"\n\n[window.padding]\nx = 2\ny = 3\n"},
      {"a table of tables only has no header of its own; an empty one has",
       Table{{"a", Table{{"b", Table{{"c", 1}}}, {"e", Table{}}}}}, "[a.b]\nc = 1\n\n[a.e]\n"},
      {"arrays of tables, with tables inside their elements",
       Table{{"key_bindings", Array{Value(Table{{"action", "Paste"}, {"key", "V"}}),
                                    Value(Table{{"chars", "x"}, {"mode", Table{{"vi", false}}}})}}},
       "[[key_bindings]]\naction = \"Paste\"\nkey = \"V\"\n\n[[key_bindings]]\nchars = \"x\"\n\n"
       "[key_bindings.mode]\nvi = false\n"},
      {"tables in mixed or nested arrays are inline; empty arrays stay arrays",
       Table{{"a", Array{Value(1), Value(Table{{"k", "v"}, {"n", Table{}}})}},
             {"b", Array{Value(Array{Value(Table{{"x", 1}})})}},
             {"c", Array{}}},
       "a = [1, { k = \"v\", n = {} }]\nb = [[{ x = 1 }]]\nc = []\n"},
      {"nothing", Table{}, ""},
  };
  for (const WriterCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Result<std::string> text = write_toml(c.tree);
    ASSERT_TRUE(text.ok()) << text.error().message;
    EXPECT_EQ(*text, c.expected);
    const Result<Table> read_back = config::parse_toml(*text);
    ASSERT_TRUE(read_back.ok()) << read_back.error().message;
    EXPECT_EQ(*read_back, c.tree);
    EXPECT_TRUE(tomledit::Document::parse(*text).ok());
  }
}

TEST(TomlWriter, NonFiniteFloatsAreWrittenAsTomlSpellsThem) {
  const Result<std::string> text = write_toml(Table{{"a", std::numeric_limits<double>::infinity()},
                                                    {"b", -std::numeric_limits<double>::infinity()},
                                                    {"c", std::numeric_limits<double>::quiet_NaN()}});
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(*text, "a = inf\nb = -inf\nc = nan\n");
  const Result<Table> read_back = config::parse_toml(*text);
  ASSERT_TRUE(read_back.ok());
  // NaN is never equal to itself, so tree equality cannot check it and the read-back value is
  // tested with isnan instead.
  EXPECT_TRUE(std::isnan(*read_back->find("c")->as_float()));
}

// Nested to wrap levels: the innermost key is at depth wraps + 1.
Table nested(int wraps) {
  // Example: nested(1) is {k = {k = 1}}, so the innermost k sits at depth 2.
  Value deep = Table{{"k", 1}};
  for (int i = 0; i < wraps; ++i) deep = Value(Table{{"k", deep}});
  return *deep.as_table();
}

TEST(TomlWriter, WritesTreesAsDeepAsConfigurationFilesMayBe) {
  // 127 wraps put the innermost key at depth 128, the deepest the writer accepts and the reader
  // takes back.
  const Table deepest = nested(127);
  const Result<std::string> text = write_toml(deepest);
  ASSERT_TRUE(text.ok()) << text.error().message;
  const Result<Table> read_back = config::parse_toml(*text);
  ASSERT_TRUE(read_back.ok()) << read_back.error().message;
  EXPECT_EQ(*read_back, deepest);
  EXPECT_TRUE(tomledit::Document::parse(*text).ok());
}

TEST(TomlWriter, RefusesWhatATomlDocumentCannotHold) {
  // One wrap more puts the innermost key at depth 129, which is past the limit.
  const Table deep = nested(128);
  struct Case {
    const char* name;
    Table tree;
    const char* message;
  };
  const Case cases[] = {
      {"text that is not UTF-8", Table{{"s", "\xFF"}}, "a text is not valid UTF-8"},
      {"key that is not UTF-8", Table{{"\xC3", 1}}, "a key is not valid UTF-8"},
      {"nested too deeply", deep, "values nested more than 128 levels deep"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result<std::string> text = write_toml(c.tree);
    ASSERT_FALSE(text.ok());
    // Messages are compared whole, so any change to their wording breaks these cases.
    EXPECT_EQ(text.error().message, c.message);
  }
}

}  // namespace
}  // namespace vozizu::migrate
