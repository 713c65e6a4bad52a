#pragma once
// UTF-8 checks and conversions for text that arrives in escape sequences, and the quoted form in which
// log records show such text.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vozizu::terminal {

// Well-formed UTF-8 (no overlongs, surrogates or code points above U+10FFFF).
bool is_valid_utf8(std::span<const std::uint8_t> bytes);
inline bool is_valid_utf8(std::string_view text) {
  return is_valid_utf8(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// The bytes as text, each ill-formed part replaced by one U+FFFD.
std::string utf8_lossy(std::span<const std::uint8_t> bytes);

// The bytes as a string, unchanged.
inline std::string to_string(std::span<const std::uint8_t> bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Appends `c` encoded as UTF-8.
void append_code_point(std::string& out, char32_t c);

// The Unicode White_Space property.
bool is_unicode_white_space(char32_t c);

// `text` without the White_Space characters at both ends (`text` is valid UTF-8).
std::string trim_unicode_white_space(std::string_view text);

// `text` in double quotes with '"', '\\' and control characters escaped ("\n", "\t", "\r", "\0",
// others as "\u{1b}"), for log records.
std::string quoted(std::string_view text);

}  // namespace vozizu::terminal
