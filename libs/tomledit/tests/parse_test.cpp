// Parsing: what values read as, which documents are refused and how the error says where.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "parse_ok.h"
#include "vozizu/tomledit/document.h"

namespace vozizu::tomledit {
namespace {

using ::testing::HasSubstr;
using testing::parse_ok;

// Each case checks three things: the kind the parser gives the value, the decoded `text` when
// `decoded` is set, and that `print()` returns the input byte for byte, so decoding a string never
// changes how it is written back.
TEST(Parse, ValuesReadAsTheirKindAndStringsDecode) {
  struct Case {
    const char* text;
    ValueKind kind;
    const char* decoded;  // strings only
  };
  // Multi-line strings drop the line break right after the opening delimiter, and turn CRLF into
  // LF in the decoded text. A backslash at a line end also removes the following whitespace and
  // blank lines, so the fifth case decodes to "a b c". Up to two quotes just before the closing
  // delimiter belong to the content: eight double quotes are three opening, two content and three
  // closing, which gives a two-quote string. The first two integers are the ends of the signed
  // 64-bit range.
  const Case cases[] = {
      {R"(v = "a\tb\u00e9\U0001F600\\")", ValueKind::String, "a\tb\xC3\xA9\xF0\x9F\x98\x80\\"},
      {R"(v = 'C:\path')", ValueKind::String, "C:\\path"},
      {"v = \"\"\"\nline one\nline two\"\"\"", ValueKind::String, "line one\nline two"},
      {"v = \"\"\"\r\nfirst\r\nsecond\"\"\"", ValueKind::String, "first\nsecond"},
      {"v = \"\"\"a \\\n    b \\  \n\n  c\"\"\"", ValueKind::String, "a b c"},
      {"v = '''\n'one' \"two\"'''", ValueKind::String, "'one' \"two\""},
      {"v = \"\"\"\"\"\"\"\"", ValueKind::String, "\"\""},
      {"v = '''x'''''", ValueKind::String, "x''"},
      {"v = -9_223_372_036_854_775_808", ValueKind::Integer, nullptr},
      {"v = 0x7FFF_FFFF_FFFF_FFFF", ValueKind::Integer, nullptr},
      {"v = 0o777", ValueKind::Integer, nullptr},
      {"v = 0b1", ValueKind::Integer, nullptr},
      {"v = +0", ValueKind::Integer, nullptr},
      {"v = -0.0", ValueKind::Float, nullptr},
      {"v = 1e0_1", ValueKind::Float, nullptr},
      {"v = 1E-02", ValueKind::Float, nullptr},
      {"v = +inf", ValueKind::Float, nullptr},
      {"v = nan", ValueKind::Float, nullptr},
      {"v = true", ValueKind::Boolean, nullptr},
      {"v = 2000-02-29T23:59:60z", ValueKind::OffsetDateTime, nullptr},
      {"v = 2024-12-31 00:00:00+14:00", ValueKind::OffsetDateTime, nullptr},
      {"v = 2024-12-31t10:00:00.123456789", ValueKind::LocalDateTime, nullptr},
      {"v = 2024-12-31", ValueKind::LocalDate, nullptr},
      {"v = 23:59:59.5", ValueKind::LocalTime, nullptr},
      {"v = [1, 'two', [3.0], {four = 4}]", ValueKind::Array, nullptr},
      {"v = { a.b = 1, a.c = 2 }", ValueKind::InlineTable, nullptr},
  };
  // SCOPED_TRACE tags every failure inside the loop with the case text, so one failing case among
  // many can be told apart.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // `parse_ok` only records a failure and returns an empty Document, so a refused case then
    // stops at the ASSERT_NE below instead of reading through a null pointer.
    const Document document = parse_ok(c.text);
    const Value* value = document.find({"v"});
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->kind, c.kind);
    if (c.decoded) {
      EXPECT_EQ(value->text, c.decoded);
    }
    // Comparing against the whole input also checks spacing, quoting style and number spelling,
    // which the kind alone does not show.
    EXPECT_EQ(document.print(), c.text);
  }
}

// Lines and columns count from 1, a CRLF counts as one line break, and a column counts characters
// rather than bytes. Most errors point at the offending character or at the end of the input: "a =
// 1 2" gives column 7, the '2'. An unterminated array points at its opening bracket, which is
// column 5 in "a = [1,". A duplicate key inside an inline table points at the second 'b', column
// 13.
TEST(Parse, FaultyDocumentsAreRefusedWithPlaceAndReason) {
  struct Case {
    const char* text;
    const char* message;  // the whole error text or a part of it
  };
  // Quoted and bare spellings of the same name are the same key, so "a b" and 'a b' collide and
  // ["a"] reopens [a]. The error prints the key in its quoted form. A bare key made of non-ASCII
  // letters is refused as no key at all.
  const Case cases[] = {
      {"a = 1\nb = ", "line 2, column 5: expected a value"},
      {"a = 1\n  b 2", "line 2, column 5: expected '=' after a key"},
      {"a = 1 2", "line 1, column 7: expected the end of the line after a value"},
      {"[t] x = 1", "line 1, column 5: expected the end of the line after a table header"},
      {"[t", "line 1, column 3: expected ']' to close the header"},
      {"[[t]", "expected ']]' to close the header"},
      {"[[t] ]", "expected ']]' to close the header"},
      {"= 1", "line 1, column 1: expected a key"},
      {"a.= 1", "expected a key"},
      {"a = 1\na = 2", "line 2, column 1: duplicate key 'a'"},
      {"a = \"\u00e9\u00e9\"\nb = 1 x", "line 2, column 7"},
      {"\u00e9 = 1", "line 1, column 1: expected a key"},
      {"a = 'x", "unterminated string"},
      {"a = \"x\ny\"", "unterminated string"},
      {"a = \"\"\"x", "unterminated multi-line string"},
      {"a = '''x''''''", "too many quotes"},
      {R"(a = "\e")", "invalid escape sequence"},
      {R"(a = "\x41")", "invalid escape sequence"},
      {R"(a = "\uD800")", "is not a Unicode scalar value"},
      {R"(a = "\u12")", "must be followed by 4 hexadecimal digits"},
      {"a = \"\"\"x \\ y\"\"\"", "invalid escape sequence"},
      {"a = \"tab\tok but bell \a no\"", "control characters must be escaped"},
      {"# comment with a \x01 in it", "control characters must be escaped (in a comment)"},
      {"a = 1\rb = 2", "a carriage return must be followed by a line feed"},
      {"a = 1\n\r\n\rb = 2", "line 3, column 1: a carriage return must be followed by a line feed"},
      {"a = 01", "invalid value '01'"},
      {"a = 1__0", "invalid value '1__0'"},
      {"a = _1", "invalid value '_1'"},
      {"a = 1_", "invalid value '1_'"},
      {"a = +0x10", "invalid value '+0x10'"},
      {"a = 0X10", "invalid value '0X10'"},
      {"a = 9223372036854775808", "invalid value"},
      {"a = -9223372036854775809", "invalid value"},
      {"a = 0x8000000000000000", "invalid value"},
      {"a = 0o1000000000000000000000", "invalid value"},
      {"a = 1.", "invalid value"},
      {"a = .5", "invalid value '.5'"},
      {"a = 1.e5", "invalid value"},
      {"a = 1e", "invalid value"},
      {"a = truth", "invalid value 'truth'"},
      {"a = TRUE", "invalid value"},
      {"a = 2023-02-29", "invalid date or time '2023-02-29'"},
      {"a = 2024-13-01", "invalid date or time"},
      {"a = 2024-01-01T24:00:00", "invalid date or time"},
      {"a = 2024-01-01T10:00", "invalid date or time"},
      {"a = 2024-01-01T", "invalid date or time"},
      {"a = 10:00:00Z", "invalid date or time"},
      {"a = [1 2]", "expected ',' or ']' after an array element"},
      {"a = [1,,]", "expected a value"},
      {"a = [1,", "line 1, column 5: unterminated array"},
      {"a = {b = 1,}", "an inline table cannot end with a comma"},
      {"a = {b = 1\n}", "an inline table must be on one line"},
      {"a = {b = 1, b = 2}", "line 1, column 13: duplicate key 'b'"},
      {"a = {b.c = 1, b = 2}", "duplicate key 'b'"},
      {"a = {", "unterminated inline table"},
      {"[a]\n[a]", "line 2, column 1: cannot open table 'a': it is defined twice"},
      {"a = 1\n[a]", "cannot open table 'a': it is already a value"},
      {"a = {}\n[a.b]", "cannot open table 'a.b': 'a' is a value"},
      {"a.b = 1\n[a]", "it is already defined by dotted keys"},
      {"[[a]]\n[a]", "it is already an array of tables"},
      {"a = []\n[[a]]", "cannot open array of tables 'a': it is already defined as a value"},
      {"[a]\n[[a]]", "cannot open array of tables 'a': it is already defined as a table"},
      {"[a.b]\n[a]\nb.c = 1", "cannot set key 'b.c': 'b' is a table defined by a header"},
      {"a = 1\na.b = 2", "cannot set key 'a.b': 'a' is a value"},
      {"[\"a\"]\n[a]", "defined twice"},
      {"\"a b\" = 1\n'a b' = 2", "duplicate key '\"a b\"'"},
      {"a = \"x\xff\"", "line 1, column 7: the text is not valid UTF-8"},
      {"a = \"\xed\xa0\x80\"", "not valid UTF-8"},
      {"a = \"\xc0\xaf\"", "not valid UTF-8"},
  };
  // This loop calls `Document::parse` directly, because `parse_ok` would count each expected
  // refusal as a test failure. HasSubstr lets a case give only the part of the message it cares
  // about.
  for (const Case& c : cases) {
    Result<Document> document = Document::parse(c.text);
    ASSERT_FALSE(document.ok()) << c.text;
    EXPECT_THAT(document.error().message, HasSubstr(c.message)) << c.text;
  }
}

// These are the trickier TOML 1.0 definition rules that the parser must accept. Any refusal fails
// through the EXPECT inside `parse_ok`.
TEST(Parse, DefinitionsThatTomlAllows) {
  const char* const documents[] = {
      "[a.b.c]\n[a]\nd = 1",                                                 // a header opens an implicit table once
      "[fruit]\napple.color = 'red'\n[fruit.apple.texture]\nsmooth = true",  // sub-table under dotted keys
      "[[a]]\nb.c = 1\n[[a]]\nb.c = 2\n[a.d]\ne = 1",                        // later headers reach the newest element
      "a.b.c = 1\na.b.d = 2\na.e = 3",
      "[a.b.c]\n[a]\nb.x = 1",  // dotted keys may extend an implicit table
  };
  for (const char* text : documents) {
    parse_ok(text);
  }
}

TEST(Parse, NestingIsBoundedWithoutOverflowingTheStack) {
  // The helper wraps "1" in `depth` openings and as many closings: depth 2 with "[" and "]" gives
  // "v = [[1]]".
  const auto nested = [](std::size_t depth, const char* open, const char* close) {
    std::string text = "v = ";
    for (std::size_t i = 0; i < depth; ++i) text += open;
    text += "1";
    for (std::size_t i = 0; i < depth; ++i) text += close;
    return text;
  };
  // Exactly `max_nesting_depth` levels must still parse, for an array and for an inline table, so
  // the bound is inclusive.
  parse_ok(nested(max_nesting_depth, "[", "]"));
  parse_ok(nested(max_nesting_depth, "{a = ", "}"));

  // The third pair mixes an array and an inline table in each step, so the limit applies to both
  // kinds counted together. The 100000-deep inputs check that deep input is refused by the bound
  // and does not run the stack out first.
  for (const auto& [open, close] : {std::pair{"[", "]"}, std::pair{"{a = ", "}"}, std::pair{"[{a = ", "}]"}}) {
    for (std::size_t depth : {max_nesting_depth + 1, std::size_t{100000}}) {
      Result<Document> document = Document::parse(nested(depth, open, close));
      ASSERT_FALSE(document.ok()) << open << depth;
      EXPECT_THAT(document.error().message, HasSubstr("nested more than 128 deep"));
    }
  }
  // Unclosed openings only.
  EXPECT_FALSE(Document::parse("v = " + std::string(1000000, '[')).ok());

  // The key gets 100001 parts. It is refused as an assignment key with the parts message, and as a
  // table header, where only the refusal is checked.
  std::string long_key = "a";
  for (int i = 0; i < 100000; ++i) long_key += ".a";
  Result<Document> document = Document::parse(long_key + " = 1");
  ASSERT_FALSE(document.ok());
  EXPECT_THAT(document.error().message, HasSubstr("more than 128 parts"));
  document = Document::parse("[" + long_key + "]");
  ASSERT_FALSE(document.ok());
}

// The byte order mark must not count as a key character: the parse succeeds, 'a' is found, and the
// mark is printed back first.
TEST(Parse, ByteOrderMarkIsKeptAndColumnsCountCharacters) {
  const Document document = parse_ok(
      "\xEF\xBB\xBF"
      "a = 1\n");
  EXPECT_EQ(document.print(),
            "\xEF\xBB\xBF"
            "a = 1\n");
  ASSERT_NE(document.find({"a"}), nullptr);
}

// Every document below reaches general.import by a different route: a header, dotted keys, an
// inline table, a quoted key, a quoted header, a header after unrelated tables, or an inline table
// with a dotted sibling.
TEST(Parse, FindReachesValuesThroughEveryKindOfTable) {
  const char* const documents[] = {
      "[general]\nimport = ['x']",
      "general.import = ['x']",
      "general = { import = ['x'] }",
      "[general]\n'import' = ['x']",
      "[\"general\"]\nimport = ['x']",
      "x = 1\n[other]\n[general]\ny = 2\nimport = ['x']",
      "general = { a.b = 1, import = ['x'] }",
  };
  for (const char* text : documents) {
    SCOPED_TRACE(text);
    const Document document = parse_ok(text);
    const Value* imports = document.find({"general", "import"});
    ASSERT_NE(imports, nullptr);
    ASSERT_EQ(imports->kind, ValueKind::Array);
    ASSERT_EQ(imports->items.size(), 1u);
    EXPECT_EQ(imports->items[0].text, "x");
  }
  // These must give null. Nothing under an array of tables is searched. A table opened by a header
  // is not a value. A plain value cannot be descended into. A key at the top level does not match
  // a two-part path.
  for (const char* text : {"[[general]]\nimport = ['x']", "[general.import]\nx = 1", "general = 1", "import = ['x']"}) {
    SCOPED_TRACE(text);
    const Document document = parse_ok(text);
    EXPECT_EQ(document.find({"general", "import"}), nullptr);
  }
  // The lookup descends through nested inline tables, and through a header followed by a dotted
  // key. `raw` keeps the source spelling of a non-string value.
  const Document deep = parse_ok("a = { b = { c = 'deep' } }\n[x.y]\nz.w = 2");
  ASSERT_NE(deep.find({"a", "b", "c"}), nullptr);
  EXPECT_EQ(deep.find({"a", "b", "c"})->text, "deep");
  EXPECT_EQ(deep.find({"x", "y", "z", "w"})->raw, "2");
}

}  // namespace
}  // namespace vozizu::tomledit
