/*
 * Converts UTF-16 to UTF-32 by joining each high surrogate with a following low surrogate and
 * replacing any unpaired surrogate with U+FFFD. UTF-8 text and UTF-8 offsets are then built from
 * that UTF-32 result.
 */
#include "vozizu/unicode/utf16.h"

#include "vozizu/unicode/utf8.h"

namespace vozizu::unicode {

std::u32string utf16_to_utf32(std::u16string_view text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      // Combines the pair. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      out.push_back(0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      out.push_back(0xFFFD);
    } else {
      out.push_back(unit);
    }
  }
  return out;
}

std::string utf16_to_utf8(std::u16string_view text) {
  std::string out;
  for (const char32_t c : utf16_to_utf32(text)) {
    append_utf8(out, c);
  }
  return out;
}

std::size_t utf8_offset_of(std::u16string_view text, std::size_t units) {
  if (units >= text.size()) {
    return utf16_to_utf8(text).size();
  }
  // Inside a pair: take the whole pair.
  if (units > 0 && text[units - 1] >= 0xD800 && text[units - 1] <= 0xDBFF && text[units] >= 0xDC00 &&
      text[units] <= 0xDFFF) {
    ++units;
  }
  return utf16_to_utf8(text.substr(0, units)).size();
}

}  // namespace vozizu::unicode
