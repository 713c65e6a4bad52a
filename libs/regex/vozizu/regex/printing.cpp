/*
 * Builds the record-like debug texts of a lazy DFA and its cache, and the quoted form of pattern
 * text they use. `debug_quoted` walks the text one UTF-8 character at a time and escapes by case.
 * `to_string` joins the automaton record and the cache record.
 */
#include "vozizu/regex/printing.h"

#include "vozizu/regex/utf8.h"

namespace vozizu::regex {

namespace {

void append_hex_escape(std::string& out, const char* prefix, std::uint32_t value) {
  static const char kHex[] = "0123456789ABCDEF";
  out += prefix;
  std::string digits;
  do {
    digits.insert(digits.begin(), kHex[value & 15]);
    value >>= 4;
  } while (value != 0);
  if (digits.size() < 2) {
    digits.insert(digits.begin(), '0');
  }
  out += digits;
  out += '}';
}

const char* boolean(bool value) { return value ? "true" : "false"; }

}  // namespace

std::string debug_quoted(std::string_view text) {
  std::string out = "\"";
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t length = 0;
    const char32_t c = decode_utf8(text.substr(pos), length);
    if (c == kInvalidCodePoint) {
      // Only the single byte at `pos` is shown, so a bad sequence prints byte by byte, e.g. 0xFF
      // as \x{FF}.
      append_hex_escape(out, "\\x{", static_cast<std::uint8_t>(text[pos]));
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
      append_hex_escape(out, "\\u{", static_cast<std::uint32_t>(c));
    } else {
      // Printable characters are copied as their original bytes, not re-encoded.
      out.append(text.substr(pos, length));
    }
    pos += length;
  }
  out += '"';
  return out;
}

std::string_view match_kind_name(MatchKind kind) { return kind == MatchKind::LeftmostFirst ? "LeftmostFirst" : "All"; }

std::string automaton_to_string(const LazyDfa& dfa) {
  std::string out = "Dfa { ";
  // The pattern and case-insensitivity fields appear only when the automaton holds its pattern
  // text.
  if (dfa.pattern()) {
    out += "pattern: " + debug_quoted(*dfa.pattern()) + ", case_insensitive: " + boolean(dfa.case_insensitive()) + ", ";
  }
  out += "reversed: ";
  out += boolean(dfa.nfa().reversed());
  out += ", match_kind: ";
  out += match_kind_name(dfa.match_kind());
  out += ", can_match_empty: ";
  out += boolean(dfa.can_match_empty());
  out += ", reports_by_character: ";
  out += boolean(dfa.reports_by_character());
  out += ", nfa_instructions: " + std::to_string(dfa.nfa().insts().size());
  out += ", byte_classes: " + std::to_string(dfa.byte_class_count()) + " }";
  return out;
}

std::string cache_to_string(const LazyDfa& dfa) {
  return "Cache { states: " + std::to_string(dfa.state_count()) + ", clears: " + std::to_string(dfa.cache_clears()) +
         ", memory: " + std::to_string(dfa.cache_memory()) + " }";
}

std::string to_string(const LazyDfa& dfa) {
  return "LazyDfa { dfa: " + automaton_to_string(dfa) + ", cache: " + cache_to_string(dfa) + " }";
}

}  // namespace vozizu::regex
