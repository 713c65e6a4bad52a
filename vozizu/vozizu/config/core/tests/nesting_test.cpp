// The nesting limit of documents: deep dotted keys, headers, inline tables and arrays are refused
// before the TOML library parses them (the value walks recurse once per level), with a parse error that
// says where; documents within the limit, and brackets or dots inside strings and comments, pass.

#include <string>

#include <gtest/gtest.h>

#include "vozizu/config/core/nesting.h"
#include "vozizu/config/core/toml.h"

namespace vozizu::config {
namespace {

std::string repeated(std::string_view piece, std::size_t count, std::string_view separator = "") {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) {
      out += separator;
    }
    out += piece;
  }
  return out;
}

// A value at exactly `depth`, written in several ways.
std::string dotted_key(std::size_t depth) { return repeated("a", depth, ".") + " = 1\n"; }
std::string header(std::size_t depth) { return "[" + repeated("a", depth - 1, ".") + "]\nk = 1\n"; }
std::string nested_arrays(std::size_t depth) {
  return "k = " + repeated("[", depth - 1) + "1" + repeated("]", depth - 1) + "\n";
}
std::string nested_inline_tables(std::size_t depth) {
  return "k = " + repeated("{ a = ", depth - 1) + "1" + repeated(" }", depth - 1) + "\n";
}
std::string mixed(std::size_t depth) {
  // header (2) + dotted key (2) + inline table key (2) + arrays
  return "[a.b]\nc.d = { e.f = " + repeated("[", depth - 6) + "1" + repeated("]", depth - 6) + " }\n";
}

std::size_t depth_of(const Value& value) {
  std::size_t deepest = 0;
  if (const Table* table = value.as_table()) {
    for (const TableEntry& entry : *table) {
      deepest = std::max(deepest, depth_of(entry.value));
    }
    return deepest + 1;
  }
  if (const Array* array = value.as_array()) {
    for (const Value& element : *array) {
      deepest = std::max(deepest, depth_of(element));
    }
    return deepest + 1;
  }
  return 0;
}

TEST(NestingLimit, DocumentsAtTheLimitParseAndOneLevelMoreIsRefused) {
  struct Form {
    const char* name;
    std::string (*text)(std::size_t);
  };
  const Form forms[] = {{"dotted key", dotted_key},
                        {"header", header},
                        {"arrays", nested_arrays},
                        {"inline tables", nested_inline_tables},
                        {"mixed", mixed}};
  for (const Form& form : forms) {
    SCOPED_TRACE(form.name);
    Result<Table> at_limit = parse_toml(form.text(kMaxNestingDepth));
    ASSERT_TRUE(at_limit.ok()) << at_limit.error().message;
    EXPECT_EQ(depth_of(Value(at_limit.value())), kMaxNestingDepth);
    Result<Table> beyond = parse_toml(form.text(kMaxNestingDepth + 1));
    ASSERT_FALSE(beyond.ok());
    EXPECT_NE(beyond.error().message.find("nested deeper than 128 levels at line "), std::string::npos)
        << beyond.error().message;
  }
}

TEST(NestingLimit, HugeDepthsAreRefusedWithTheirPosition) {
  // A few kilobytes that would otherwise exhaust the stack of the value walks.
  const std::string deep_key = "x = 1\n" + repeated("a", 20000, ".") + " = 1\n";
  const std::string deep_header = "[" + repeated("a", 20000, ".") + "]\n";
  const std::string deep_arrays = "k = " + repeated("[", 100000) + "\n";
  const std::string deep_array_headers = "[[" + repeated("a", 20000, ".") + "]]\n";
  EXPECT_EQ(parse_toml(deep_key).error().message,
            "keys, tables and arrays nested deeper than 128 levels at line 2, column 1");
  EXPECT_EQ(parse_toml(deep_header).error().message,
            "keys, tables and arrays nested deeper than 128 levels at line 1, column 1");
  EXPECT_EQ(parse_toml(deep_arrays).error().message,
            "keys, tables and arrays nested deeper than 128 levels at line 1, column 133");
  EXPECT_FALSE(parse_toml(deep_array_headers).ok());
}

TEST(NestingLimit, ArraysOfTablesCountedAfterParsing) {
  // Each `[[...]]` header adds an array level that the text alone does not show for the parts declared
  // earlier: 70 headers of growing length make a tree about twice as deep as any one header reads.
  std::string text;
  std::string path;
  for (int i = 0; i < 70; ++i) {
    path += (i == 0 ? "a" : ".a");
    text += "[[" + path + "]]\n";
  }
  Result<Table> parsed = parse_toml(text);
  ASSERT_FALSE(parsed.ok());
  EXPECT_EQ(parsed.error().message, "keys, tables and arrays nested deeper than 128 levels");
}

TEST(NestingLimit, BracketsDotsAndQuotesInStringsAndCommentsDoNotCount) {
  const std::string brackets = repeated("[{", 300);
  const std::string text = "a = \"" + brackets + "\"\nb = '" + brackets + "'\nc = \"\"\"\n" + brackets +
                           "\\\"\"\"\n\"\"\"\nd = '''" + brackets + "'''\n# " + brackets + "\n\"" +
                           repeated("k", 300, ".") + "\" = 1\n'x.y' = [\"]]]\", { q = \"}\" }]\n";
  Result<Table> parsed = parse_toml(text);
  ASSERT_TRUE(parsed.ok()) << parsed.error().message;
  EXPECT_EQ(depth_of(Value(parsed.value())), 3u);
  EXPECT_FALSE(find_excess_nesting(text));
}

TEST(NestingLimit, ScannerIsLenientWithBrokenText) {
  // Unbalanced brackets, stray punctuation and unterminated strings neither crash the scan nor count as
  // depth; the parser reports them.
  for (const char* text : {"]]]]\n}}}", "a = [1, 2\n", "a = \"unterminated\nb = 1", "[a\n= = =", "a = '''x",
                           "a = \"\"\"x\\", "{}", "[[]]", "a = {,,}", ". . . = 1"}) {
    EXPECT_FALSE(find_excess_nesting(text)) << text;
    EXPECT_FALSE(parse_toml(text).ok()) << text;
  }
}

}  // namespace
}  // namespace vozizu::config
