#pragma once
// Base64 with the standard alphabet of RFC 4648 and '=' padding, as the clipboard sequence carries it.
//
// Decoding is strict: the length must be a multiple of 4, padding may only close the last group (one
// or two '='), and the bits of the last character that carry no data must be zero, so every byte
// string has exactly one accepted encoding. Anything else fails.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vozizu::terminal {

std::optional<std::string> base64_decode(std::span<const std::uint8_t> encoded);
std::string base64_encode(std::string_view bytes);

}  // namespace vozizu::terminal
