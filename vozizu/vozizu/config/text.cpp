#include "vozizu/config/text.h"

#include "vozizu/config/utf8.h"
#include "vozizu/unicode/utf8.h"

namespace vozizu::config {

using unicode::is_white_space;

std::string_view trim_whitespace(std::string_view text) {
  // From the front: decode forward.
  while (!text.empty()) {
    const auto decoded = utf8::decode(text, 0);
    if (!decoded || !is_white_space(decoded->code_point)) {
      break;
    }
    text.remove_prefix(decoded->length);
  }
  // From the back: find the start of the last code point (at most 4 bytes back).
  while (!text.empty()) {
    std::size_t start = text.size() - 1;
    while (start > 0 && text.size() - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
      --start;
    }
    const auto decoded = utf8::decode(text, start);
    if (!decoded || start + decoded->length != text.size() || !is_white_space(decoded->code_point)) {
      break;
    }
    text.remove_suffix(decoded->length);
  }
  return text;
}

bool is_none_text(const Value& value) {
  const std::string* text = value.as_string();
  if (text == nullptr || text->size() != 4) {
    return false;
  }
  constexpr std::string_view kNone = "none";
  for (std::size_t i = 0; i < 4; ++i) {
    char ch = (*text)[i];
    if (ch >= 'A' && ch <= 'Z') {
      ch = static_cast<char>(ch - 'A' + 'a');
    }
    if (ch != kNone[i]) {
      return false;
    }
  }
  return true;
}

}  // namespace vozizu::config
