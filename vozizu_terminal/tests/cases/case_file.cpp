/*
 * Parses case files line by line: a `case` line opens a case, and every other line that is not
 * blank or a `#` comment becomes a step of the latest case. tokenize splits each step line into
 * bare words, quoted strings and key=value pairs, with read_string decoding the escapes inside
 * quotes. A bad line never stops the reading: it adds a "file:line: reason" entry and is skipped,
 * so one pass reports every bad line.
 */
#include "cases/case_file.h"

#include <cctype>
#include <optional>
#include "vozizu/unicode/utf8.h"

namespace vozizu::terminal::testing {
namespace {

using unicode::append_utf8;

// Returns the value of one hexadecimal digit in either case, e.g. 'B' gives 11, and -1 for any
// other character, which callers take as failure.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads a quoted string starting at text[pos] == '"'; moves pos past the closing quote.
std::optional<std::string> read_string(std::string_view text, std::size_t& pos, std::string& error) {
  std::string out;
  ++pos;
  while (pos < text.size() && text[pos] != '"') {
    const char c = text[pos++];
    if (c != '\\') {
      out += c;
      continue;
    }
    // A backslash as the last character leaves the loop and ends as an unterminated string.
    if (pos >= text.size()) break;
    const char e = text[pos++];
    switch (e) {
      case 'e': out += '\x1b'; break;
      case 'a': out += '\x07'; break;
      case 'r': out += '\r'; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case '\\': out += '\\'; break;
      case '"': out += '"'; break;
      case 'x': {
        // Two characters must remain after the x, and the low digit is read only when the high one
        // is valid; "\x41" gives 4 * 16 + 1 = 65, the byte 'A'.
        const int high = pos + 1 < text.size() ? hex_digit(text[pos]) : -1;
        const int low = high >= 0 ? hex_digit(text[pos + 1]) : -1;
        if (low < 0) {
          error = "\\x needs two hexadecimal digits";
          return std::nullopt;
        }
        out += static_cast<char>(high * 16 + low);
        pos += 2;
        break;
      }
      case 'u': {
        const std::size_t close = text.find('}', pos);
        if (pos >= text.size() || text[pos] != '{' || close == std::string_view::npos) {
          error = "\\u needs {HEX}";
          return std::nullopt;
        }
        char32_t value = 0;
        for (std::size_t i = pos + 1; i < close; ++i) {
          const int digit = hex_digit(text[i]);
          if (digit < 0) {
            error = "bad digit in \\u{}";
            return std::nullopt;
          }
          value = value * 16 + static_cast<char32_t>(digit);
        }
        append_utf8(out, value);
        pos = close + 1;
        break;
      }
      default: error = std::string("unknown escape \\") + e; return std::nullopt;
    }
  }
  if (pos >= text.size()) {
    error = "unterminated string";
    return std::nullopt;
  }
  ++pos;
  return out;
}

struct Token {
  std::string text;
  // Set only for a standalone quoted token; a key=value token keeps false even when its value was
  // quoted.
  bool quoted = false;
  // For key=value tokens: the key, and whether the value was quoted.
  std::string key;
};

std::optional<std::vector<Token>> tokenize(std::string_view line, std::string& error) {
  std::vector<Token> tokens;
  std::size_t pos = 0;
  while (pos < line.size()) {
    if (std::isspace(static_cast<unsigned char>(line[pos]))) {
      ++pos;
      continue;
    }
    Token token;
    if (line[pos] == '"') {
      auto text = read_string(line, pos, error);
      if (!text) return std::nullopt;
      token.text = std::move(*text);
      token.quoted = true;
    } else {
      const std::size_t start = pos;
      // A bare word ends at whitespace, '=' or a quote, so `a"b"` gives the word a followed by the
      // quoted string b.
      while (pos < line.size() && !std::isspace(static_cast<unsigned char>(line[pos])) && line[pos] != '=' &&
             line[pos] != '"') {
        ++pos;
      }
      token.text = std::string(line.substr(start, pos - start));
      // A '=' makes the word a key; an unquoted value runs to the next whitespace, quotes and '='
      // included, and `flags=""` gives key flags with an empty value.
      if (pos < line.size() && line[pos] == '=') {
        token.key = token.text;
        ++pos;
        if (pos < line.size() && line[pos] == '"') {
          auto value = read_string(line, pos, error);
          if (!value) return std::nullopt;
          token.text = std::move(*value);
        } else {
          const std::size_t value_start = pos;
          while (pos < line.size() && !std::isspace(static_cast<unsigned char>(line[pos]))) ++pos;
          token.text = std::string(line.substr(value_start, pos - value_start));
        }
      }
    }
    tokens.push_back(std::move(token));
  }
  return tokens;
}

}  // namespace

CaseFileResult read_case_file(std::string_view file_name, std::string_view text) {
  CaseFileResult result;
  std::size_t line_number = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++line_number;
    // Drops a CR so files with CRLF endings read the same.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    const std::size_t first = line.find_first_not_of(" \t");
    // Blank lines and lines whose first non-blank character is '#' are skipped; a '#' later on the
    // line stays part of it.
    if (first == std::string_view::npos || line[first] == '#') continue;
    line.remove_prefix(first);
    const auto fail = [&](const std::string& reason) {
      result.errors.push_back(std::string(file_name) + ":" + std::to_string(line_number) + ": " + reason);
    };

    // The case name is everything after `case `, kept as written.
    if (line.substr(0, 5) == "case ") {
      result.cases.push_back(TermCase{std::string(file_name), line_number, std::string(line.substr(5)), {}});
      continue;
    }
    if (result.cases.empty()) {
      fail("a step before the first case");
      continue;
    }
    std::string error;
    auto tokens = tokenize(line, error);
    if (!tokens) {
      fail(error);
      continue;
    }
    CaseStep step;
    step.line_number = line_number;
    std::size_t index = 0;
    step.directive = (*tokens)[index++].text;
    // `expect` takes the next token into the directive, so `expect cell 0 1` becomes directive
    // "expect cell" with words 0 and 1.
    if (step.directive == "expect") {
      if (tokens->size() < 2) {
        fail("expect what?");
        continue;
      }
      step.directive += " " + (*tokens)[index++].text;
    }
    for (; index < tokens->size(); ++index) {
      Token& token = (*tokens)[index];
      // A key wins over the quoted flag, so every key=value goes to pairs whatever its value's
      // form.
      if (!token.key.empty()) {
        step.pairs.emplace_back(token.key, std::move(token.text));
      } else if (token.quoted) {
        step.strings.push_back(std::move(token.text));
      } else {
        step.words.push_back(std::move(token.text));
      }
    }
    result.cases.back().steps.push_back(std::move(step));
  }
  return result;
}

}  // namespace vozizu::terminal::testing
