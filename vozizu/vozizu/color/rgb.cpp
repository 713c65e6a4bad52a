/*
 * Parses and prints the text form of a colour and scales colours channel by channel, each through
 * one private helper.
 */
#include "vozizu/color/rgb.h"

#include <cmath>

#include <fmt/format.h>

namespace vozizu {

namespace {

int hex_digit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

std::uint8_t scale_channel(std::uint8_t channel, float factor) {
  const float product = static_cast<float>(channel) * factor;
  if (!(product > 0.0f)) {  // negative, zero or NaN
    return 0;
  }
  // Clamped before the truncating cast: 128 × 2 = 256 gives 255, and 24 × 0.66 = 15.84 gives 15.
  if (product >= 255.0f) {
    return 255;
  }
  return static_cast<std::uint8_t>(product);
}

}  // namespace

std::optional<Rgb> rgb_from_str(std::string_view text) {
  std::string_view digits;
  // Only a lower-case 0x is accepted. The length test also ensures digits is non-empty before
  // front().
  if (text.size() == 8 && text.substr(0, 2) == "0x") {
    digits = text.substr(2);
  } else if (text.size() == 7 && text.front() == '#') {
    digits = text.substr(1);
  } else {
    return std::nullopt;
  }
  // An unsigned parse takes one leading "+".
  if (digits.front() == '+') {
    digits.remove_prefix(1);
  }
  std::uint32_t number = 0;
  for (const char ch : digits) {
    const int digit = hex_digit(ch);
    if (digit < 0) {
      return std::nullopt;
    }
    // At most six digits, so the number fits in 24 bits. With a plus sign there are only five, so
    // "#+abcde" gives #0abcde.
    number = (number << 4) | static_cast<std::uint32_t>(digit);
  }
  return Rgb{static_cast<std::uint8_t>(number >> 16), static_cast<std::uint8_t>(number >> 8),
             static_cast<std::uint8_t>(number)};
}

std::string rgb_to_hex(Rgb rgb) { return fmt::format("#{:02x}{:02x}{:02x}", rgb.r, rgb.g, rgb.b); }

Rgb scale_rgb(Rgb rgb, float factor) {
  return Rgb{scale_channel(rgb.r, factor), scale_channel(rgb.g, factor), scale_channel(rgb.b, factor)};
}

}  // namespace vozizu
