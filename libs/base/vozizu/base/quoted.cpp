/*
 * Renders text for logs and error messages, either quoted with escapes or reduced to its byte
 * count.
 */
#include "vozizu/base/quoted.h"

#include <iterator>

#include <fmt/format.h>

namespace vozizu {

std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    // The byte is taken unsigned, so bytes of 0x80 and above fail the control test and are copied
    // unchanged.
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          fmt::format_to(std::back_inserter(out), "\\u{{{:x}}}", byte);
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return out;
}

std::string redacted(std::string_view text) { return fmt::format("{} bytes", text.size()); }

}  // namespace vozizu
