#pragma once
// Small UTF-8 helpers for the configuration readers.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vozizu::config::utf8 {

struct Decoded {
  char32_t code_point;
  std::size_t length;  // bytes taken from the text
};

// The code point that starts at `pos`, or nothing when the bytes there are not valid UTF-8.
std::optional<Decoded> decode(std::string_view text, std::size_t pos);

void append(std::string& out, char32_t code_point);

}  // namespace vozizu::config::utf8
