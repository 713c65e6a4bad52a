#pragma once
// Base64 with the standard alphabet of RFC 4648 and '=' padding, as the clipboard sequence carries it.
//
// Decoding is strict: the length must be a multiple of 4, padding may only close the last group (one
// or two '='), and the bits of the last character that carry no data must be zero, so every byte
// string has exactly one accepted encoding. Anything else fails.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vozizu::terminal {

std::optional<std::string> base64_decode(std::span<const std::uint8_t> encoded);
std::string base64_encode(std::string_view bytes);
// The same, appended to `out` (which the caller may have sized for it: `base64_encoded_size`).
void base64_append(std::string_view bytes, std::string& out);
constexpr std::size_t base64_encoded_size(std::size_t bytes) { return (bytes + 2) / 3 * 4; }

}  // namespace vozizu::terminal
