/*
 * Checks how the parser rejects patterns and where it stops. Each bad pattern must fail with an
 * exact error kind, a byte offset and a non-empty message. Nesting is accepted up to a fixed depth
 * and refused past it, and the compiled-size limit is enforced during parsing, before the whole
 * pattern is read. Tests call parse with SyntaxOptions, or build_nfa with PatternOptions, then
 * read ok(), error().kind, error().offset and error().to_string(). The last test checks
 * has_uppercase, the smart-case check.
 */
#include "vozizu/regex/parser.h"

#include <gtest/gtest.h>

#include <string>

#include "vozizu/regex/pattern.h"

namespace vozizu::regex {
namespace {

// Wraps inner in depth opening and depth closing parentheses, so nested(2, "a") gives "((a))".
std::string nested(int depth, std::string_view inner) {
  return std::string(static_cast<std::size_t>(depth), '(') + std::string(inner) +
         std::string(static_cast<std::size_t>(depth), ')');
}

// One expected failure: the pattern, the kind of error and the byte offset the error must point
// at.
struct BadPattern {
  std::string pattern;
  ErrorKind kind;
  std::size_t offset;
};

TEST(RegexParser, BadPatternsFailWithKindAndPosition) {
  // Offsets are byte positions into the pattern: "ab(cd" points at the unclosed '(' at 2, and 251
  // levels of nesting point at 250, the first opening bracket past the 250 that are accepted.
  const BadPattern cases[] = {
      {"(", ErrorKind::Syntax, 0},
      {"ab(cd", ErrorKind::Syntax, 2},
      {"a)", ErrorKind::Syntax, 1},
      {"[a", ErrorKind::Syntax, 0},
      {"x[]", ErrorKind::Syntax, 1},  // ']' first in a class is a literal
      {"*a", ErrorKind::Syntax, 0},
      {"a|+", ErrorKind::Syntax, 2},
      {"a{2", ErrorKind::Syntax, 1},
      {"a{3,2}", ErrorKind::Syntax, 1},
      {"a{x}", ErrorKind::Syntax, 2},
      {"a{100001}", ErrorKind::Syntax, 2},
      {"[z-a]", ErrorKind::Syntax, 1},
      {"[a-\\d]", ErrorKind::Syntax, 3},
      {"\\", ErrorKind::Syntax, 0},
      {"ab\\q", ErrorKind::Syntax, 2},
      {"\\1", ErrorKind::Syntax, 0},
      {"\\x{110000}", ErrorKind::Syntax, 0},
      {"\\x{D800}", ErrorKind::Syntax, 0},
      {"\\xZ1", ErrorKind::Syntax, 2},
      {"\\x{12", ErrorKind::Syntax, 0},
      {"\\p{NoSuchClass}", ErrorKind::Syntax, 0},
      {"\\p{Greek", ErrorKind::Syntax, 0},
      {"[[:nope:]]", ErrorKind::Syntax, 1},
      {"[\\b]", ErrorKind::Syntax, 1},
      {"(?=a)", ErrorKind::Syntax, 0},
      {"(?<!a)", ErrorKind::Syntax, 0},
      {"(?q)", ErrorKind::Syntax, 2},
      {"(?-u:a)", ErrorKind::Syntax, 3},
      {"(?i-)", ErrorKind::Syntax, 4},
      {"(?P<1a>x)", ErrorKind::Syntax, 4},
      {"(?P<>x)", ErrorKind::Syntax, 4},
      {"a\xff", ErrorKind::Syntax, 1},
      {nested(251, "a"), ErrorKind::NestingLimit, 250},
      {std::string(251, '[') + "a" + std::string(251, ']'), ErrorKind::NestingLimit, 250},
  };
  for (const BadPattern& c : cases) {
    SCOPED_TRACE(c.pattern);
    const BuildResult<Node> result = parse(c.pattern, SyntaxOptions{});
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, c.kind);
    EXPECT_EQ(result.error().offset, c.offset);
    EXPECT_FALSE(result.error().message.empty());
  }
}

// Taken together, these three show that a repetition inside the innermost group counts toward the
// same depth limit: 250 groups around "a" pass, 249 around "a*" pass, and 250 around "a*" fail.
TEST(RegexParser, NestingUpToTheLimitIsAccepted) {
  EXPECT_TRUE(parse(nested(250, "a"), SyntaxOptions{}).ok());
  EXPECT_TRUE(parse(nested(249, "a*"), SyntaxOptions{}).ok());
  const BuildResult<Node> over = parse(nested(250, "a*"), SyntaxOptions{});
  ASSERT_FALSE(over.ok());
  EXPECT_EQ(over.error().kind, ErrorKind::NestingLimit);
}

TEST(RegexParser, ErrorTextNamesThePosition) {
  const BuildResult<Node> result = parse("ab(cd", SyntaxOptions{});
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().to_string(), "regex parse error at byte 2: unclosed group");
}

TEST(RegexParser, CompiledSizeOverTheLimitFails) {
  // With default PatternOptions the limit is 2097152 bytes. Each of these patterns goes past it
  // through large or nested repetition counts or wide classes, while \w{20} stays under it.
  for (const char* pattern : {"\\w{1000}", "(?:a{1000}){1000}", "(?:(?:){100000}){100000}", "\\p{L}{200}"}) {
    SCOPED_TRACE(pattern);
    const BuildResult<Nfa> nfa = build_nfa(pattern, PatternOptions{});
    ASSERT_FALSE(nfa.ok());
    EXPECT_EQ(nfa.error().kind, ErrorKind::SizeLimit);
    EXPECT_EQ(nfa.error().to_string(), "compiled regex exceeds the size limit of 2097152 bytes");
  }
  EXPECT_TRUE(build_nfa("\\w{20}", PatternOptions{}).ok());
}

TEST(RegexParser, ParsingStopsOnceTheCompiledSizeIsSureToExceedTheLimit) {
  // A literal of megabytes is refused after the first few ten thousand characters, without reading
  // the rest of it, with the compiler's error.
  const std::string huge(3 << 20, 'x');
  const BuildResult<Nfa> nfa = build_nfa(huge, PatternOptions{});
  ASSERT_FALSE(nfa.ok());
  EXPECT_EQ(nfa.error().kind, ErrorKind::SizeLimit);
  EXPECT_EQ(nfa.error().to_string(), "compiled regex exceeds the size limit of 2097152 bytes");
  EXPECT_LT(nfa.error().offset, std::size_t{100000});

  // The same with a smaller limit, for other ways of growing: each stops well before its end.
  struct Case {
    std::string pattern;
    bool case_insensitive;
  };
  std::string classes;
  for (int i = 0; i < 1000; ++i) classes += "\\p{L}";
  const Case cases[] = {
      {std::string(100000, 'x'), true},
      {"(?:" + std::string(100000, 'y') + ")*", false},
      {"a{1000}" + std::string(100000, 'z'), false},
      {"(?:(?:ab){100}){100}" + std::string(100000, 'z'), false},
      {classes, true},
      {std::string(100000, 'a') + "(", false},  // too big before the syntax error is reached
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern.substr(0, 20));
    SyntaxOptions options;
    options.case_insensitive = c.case_insensitive;
    // 64 * 1024 is 65536, the figure the message must show; each offset must lie within the first
    // tenth of its pattern.
    options.limits.size_limit = 64 * 1024;
    const BuildResult<Node> parsed = parse(c.pattern, options);
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.error().kind, ErrorKind::SizeLimit);
    EXPECT_EQ(parsed.error().to_string(), "compiled regex exceeds the size limit of 65536 bytes");
    EXPECT_LT(parsed.error().offset, c.pattern.size() / 10);
  }
  // Below the limit nothing changes.
  EXPECT_TRUE(build_nfa(std::string(20000, 'x'), PatternOptions{}).ok());
  SyntaxOptions small;
  small.limits.size_limit = 1000;
  // A limit of 1000 bytes still leaves room for a 20-character literal.
  EXPECT_TRUE(parse(std::string(20, 'x'), small).ok());
}

// The table shows that \S and \P count as uppercase while \d and \w do not, that non-ASCII É
// counts, and that the empty pattern gives false.
TEST(RegexParser, SmartCaseLooksForUppercaseCharacters) {
  const std::pair<const char*, bool> cases[] = {
      {"foo", false},
      {"Foo", true},
      {"\\S+", true},
      {"\\d\\w", false},
      {"\xc3\x89t\xc3\xa9", true},  // Été
      {"\xc3\xa9t\xc3\xa9", false},
      {"\\P{greek}", true},
      {"", false},
  };
  for (const auto& [pattern, expected] : cases) {
    EXPECT_EQ(has_uppercase(pattern), expected) << pattern;
  }
}

}  // namespace
}  // namespace vozizu::regex
