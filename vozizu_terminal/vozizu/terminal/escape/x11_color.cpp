/*
 * Parses X11 colour text from raw bytes viewed in place, with no copy and no terminator needed.
 * "rgb:" goes to `parse_rgb`, which splits on the first two slashes and scales each component by
 * its own digit count. "#" goes to `parse_hash`, which cuts the digits into three equal parts and
 * keeps each part's top byte. Both lean on `hex_number`, so a malformed or overlong piece anywhere
 * yields no colour at all.
 */
#include "vozizu/terminal/escape/x11_color.h"

#include <string_view>

namespace vozizu::terminal::escape {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The value of 1 to 4 hexadecimal digits.
std::optional<std::uint32_t> hex_number(std::string_view digits) {
  if (digits.empty() || digits.size() > 4) return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : digits) {
    const int digit = hex_value(c);
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<std::uint32_t>(digit);
  }
  return value;
}

// One "rgb:" component scaled to 8 bits.
std::optional<std::uint8_t> scaled_component(std::string_view digits) {
  const auto value = hex_number(digits);
  if (!value) return std::nullopt;
  // For n digits the full-scale value is 16^n - 1, so all f's map to exactly 255. For example "8"
  // gives 8 * 255 / 15 = 136. A four-digit value is at most 65535, so the product stays well
  // inside 32 bits.
  const std::uint32_t max = (1u << (4 * digits.size())) - 1;
  return static_cast<std::uint8_t>(*value * 255 / max);
}

std::optional<Rgb> parse_rgb(std::string_view components) {
  const std::size_t first = components.find('/');
  if (first == std::string_view::npos) return std::nullopt;
  const std::size_t second = components.find('/', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const auto r = scaled_component(components.substr(0, first));
  const auto g = scaled_component(components.substr(first + 1, second - first - 1));
  const auto b = scaled_component(components.substr(second + 1));  // a third '/' makes this fail
  if (!r || !g || !b) return std::nullopt;
  return Rgb{*r, *g, *b};
}

// One "#" part scaled to its top 8 bits.
std::optional<std::uint8_t> top_byte(std::string_view digits) {
  const auto value = hex_number(digits);
  if (!value) return std::nullopt;
  switch (digits.size()) {
    // "a" (10) becomes 160. A lone digit fills only the high nibble, so "#fff" does not reach 255.
    case 1: return static_cast<std::uint8_t>(*value << 4);
    case 2: return static_cast<std::uint8_t>(*value);
    // Three digits "abc" keep 0xab, dropping the last digit.
    case 3: return static_cast<std::uint8_t>(*value >> 4);
    // Only four digits reach this case, since `parse_hash` caps each part at 12 / 3. The low byte
    // is dropped.
    default: return static_cast<std::uint8_t>(*value >> 8);
  }
}

std::optional<Rgb> parse_hash(std::string_view digits) {
  // Only lengths 3, 6, 9 and 12 pass, so each part has 1 to 4 digits, the range `hex_number`
  // accepts.
  if (digits.empty() || digits.size() % 3 != 0 || digits.size() > 12) return std::nullopt;
  const std::size_t part = digits.size() / 3;
  const auto r = top_byte(digits.substr(0, part));
  const auto g = top_byte(digits.substr(part, part));
  const auto b = top_byte(digits.substr(2 * part, part));
  if (!r || !g || !b) return std::nullopt;
  return Rgb{*r, *g, *b};
}

}  // namespace

std::optional<Rgb> parse_x11_color(std::span<const std::uint8_t> spec) {
  const std::string_view text(reinterpret_cast<const char*>(spec.data()), spec.size());
  if (text.starts_with("rgb:")) return parse_rgb(text.substr(4));
  if (text.starts_with("#")) return parse_hash(text.substr(1));
  return std::nullopt;
}

}  // namespace vozizu::terminal::escape
