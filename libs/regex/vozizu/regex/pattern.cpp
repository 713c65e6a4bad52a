/*
 * Turns pattern text into a byte NFA by parsing with only the case-insensitivity and limits of the
 * options, then compiling with the reversed flag and the same limits. It also scans raw pattern
 * text for uppercase characters, escapes included.
 */
#include "vozizu/regex/pattern.h"

#include "vozizu/regex/parser.h"
#include "vozizu/regex/utf8.h"
#include "vozizu/unicode/properties.h"

namespace vozizu::regex {

BuildResult<Nfa> build_nfa(std::string_view pattern, const PatternOptions& options) {
  SyntaxOptions syntax;
  syntax.case_insensitive = options.case_insensitive;
  syntax.limits = options.limits;
  BuildResult<Node> parsed = parse(pattern, syntax);
  // A parse error is passed up as is, so compiling only ever sees a well-formed tree.
  if (!parsed) {
    return parsed.error();
  }
  CompileOptions compile_options;
  compile_options.reversed = options.reversed;
  compile_options.limits = options.limits;
  return compile(parsed.value(), compile_options);
}

bool has_uppercase(std::string_view pattern) {
  std::size_t pos = 0;
  while (pos < pattern.size()) {
    std::size_t length = 0;
    const char32_t c = decode_utf8(pattern.substr(pos), length);
    // A byte that does not decode is skipped as no character; `pos` moves on by the length the
    // decoder reports.
    if (c != kInvalidCodePoint && unicode::is_uppercase(c)) {
      return true;
    }
    pos += length;
  }
  return false;
}

}  // namespace vozizu::regex
