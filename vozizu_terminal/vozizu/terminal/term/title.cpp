#include "vozizu/terminal/term/title.h"

#include <utility>

namespace vozizu::terminal {

std::string truncate_utf8(std::string text, std::size_t max_bytes) {
  if (text.size() <= max_bytes) return text;
  std::size_t end = max_bytes;
  // Step back over continuation bytes (10xxxxxx) to the first byte of the character that was cut.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
  return text;
}

SharedTitle::SharedTitle(std::string text)
    : text_(std::make_shared<const std::string>(truncate_utf8(std::move(text), kMaxBytes))) {}

}  // namespace vozizu::terminal
