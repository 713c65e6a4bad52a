/*
 * Builds the byte strings of mouse reports for the peer, taking 0-based cells. The SGR form writes
 * decimal numbers and can carry any cell. The X10 form writes each value as a single byte offset
 * by 32 or 33, or as UTF-8 in mode 1005, and it gives nothing for cells it cannot carry.
 */
#include "vozizu/mouse/mouse_report.h"

#include <fmt/format.h>

#include "vozizu/platform/key.h"
#include "vozizu/unicode/utf8.h"

namespace vozizu::mouse {

std::uint8_t report_modifier_bits(std::uint32_t mods) {
  std::uint8_t bits = 0;
  bits |= (mods & platform::modifiers::kShift) != 0 ? 4 : 0;
  bits |= (mods & platform::modifiers::kAlt) != 0 ? 8 : 0;
  bits |= (mods & platform::modifiers::kControl) != 0 ? 16 : 0;
  return bits;
}

std::string sgr_mouse_report(std::uint32_t code, std::uint32_t column, std::uint32_t line, bool pressed) {
  return fmt::format("\x1b[<{};{};{}{}", code, column + 1, line + 1, pressed ? 'M' : 'm');
}

std::optional<std::string> normal_mouse_report(terminal::TermMode mode, std::uint32_t column, std::uint32_t line,
                                               std::uint8_t code) {
  const bool utf8 = terminal::contains(mode, terminal::TermMode::UTF8_MOUSE);
  // 222 + 33 = 255 still fits a byte. 2014 + 33 = 2047 is the last code point whose UTF-8 encoding
  // takes two bytes.
  const std::uint32_t max = utf8 ? 2015 : 223;
  if (line >= max || column >= max) {
    return std::nullopt;
  }
  std::string report = "\x1b[M";
  report.push_back(static_cast<char>(32 + code));
  const auto coordinate = [&](std::uint32_t value) {
    // Below 95, value + 33 is at most 127, a single ASCII byte that is the same in UTF-8.
    if (utf8 && value >= 95) {
      unicode::append_utf8(report, static_cast<char32_t>(value + 33));
    } else {
      report.push_back(static_cast<char>(static_cast<unsigned char>(value + 33)));
    }
  };
  coordinate(column);
  coordinate(line);
  return report;
}

}  // namespace vozizu::mouse
