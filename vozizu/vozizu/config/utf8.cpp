/*
 * Decodes one UTF-8 sequence at a given byte position and returns the code point with its byte
 * length; `append` hands encoding to the unicode library.
 */
#include "vozizu/config/utf8.h"
#include "vozizu/unicode/utf8.h"

namespace vozizu::config::utf8 {

std::optional<Decoded> decode(std::string_view text, std::size_t pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  if (pos >= text.size()) {
    return std::nullopt;
  }
  const unsigned char lead = byte(pos);
  if (lead < 0x80) {
    return Decoded{lead, 1};
  }
  std::size_t length = 0;
  char32_t code_point = 0;
  char32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, code_point = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, code_point = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, code_point = lead & 0x07, minimum = 0x10000;
  } else {
    // A lead byte of the form 10xxxxxx (a continuation byte) or 11111xxx cannot start a sequence.
    return std::nullopt;
  }
  // A sequence cut off by the end of the text is rejected rather than read past the end.
  if (text.size() - pos < length) {
    return std::nullopt;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char next = byte(pos + i);
    if ((next & 0xC0) != 0x80) {
      return std::nullopt;
    }
    code_point = (code_point << 6) | (next & 0x3F);
  }
  // Rejects overlong forms, surrogates and anything above U+10FFFF. For example, bytes C0 80
  // decode to 0, which is below the two-byte minimum 0x80, so they are refused.
  if (code_point < minimum || code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF)) {
    return std::nullopt;
  }
  return Decoded{code_point, length};
}

void append(std::string& out, char32_t c) { unicode::append_utf8(out, c); }

}  // namespace vozizu::config::utf8
