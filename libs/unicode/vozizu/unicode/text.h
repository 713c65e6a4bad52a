#pragma once
// Character properties of plain text handling: the White_Space property, control characters and
// lower-casing (full Unicode, and ASCII-only for names the program defines).

#include <string>
#include <string_view>

namespace vozizu::unicode {

// The Unicode White_Space property (a fixed set of 25 code points).
inline bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Whether UTF-8 `text` holds a control character: C0 (U+0000 to U+001F), DEL or C1 (U+0080 to U+009F,
// encoded C2 80 to C2 9F).
inline bool has_control_character(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7f) return true;
    if (byte == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9f &&
        static_cast<unsigned char>(text[i + 1]) >= 0x80) {
      return true;
    }
  }
  return false;
}

// `text` without White_Space characters at either end. Trimming stops at bytes that are not
// well-formed UTF-8.
std::string_view trim_white_space(std::string_view text);

// The simple lower-case mapping of the Unicode data (the code point itself when it has none).
char32_t simple_lowercase(char32_t c);

// Every code point replaced by its lower-case mapping: the simple mapping, plus the one
// unconditional mapping to two code points (U+0130 becomes "i" followed by U+0307). The
// context-dependent final form of the Greek capital sigma is not applied: U+03A3 always becomes
// U+03C3. Bytes that are not well-formed UTF-8 are copied unchanged.
std::string to_lowercase(std::string_view text);

// A-Z to a-z; every other byte unchanged. For names the program itself defines (actions, option
// values, URL schemes, environment variable names), which compare without regard to ASCII case only.
constexpr char ascii_lowercase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
std::string ascii_lowercase(std::string_view text);

// Whether `a` and `b` differ at most in the case of ASCII letters.
bool equals_ignoring_ascii_case(std::string_view a, std::string_view b);

namespace detail {
struct LowercasePair {
  char32_t from;
  char32_t to;
};
// Sorted by `from` (generated/lowercase_table.cpp).
extern const LowercasePair lowercase_pairs[];
extern const std::size_t lowercase_pair_count;
}  // namespace detail

}  // namespace vozizu::unicode
