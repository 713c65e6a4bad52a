/*
 * Converts between bytes and base64 text using a decode table built at compile time from the
 * alphabet. Decoding walks the input in 4-character groups; only the last group may carry padding,
 * and its unused low bits are checked before 1 to 3 bytes are emitted. Encoding packs each 3 bytes
 * into 24 bits and emits 4 characters, then pads a 1- or 2-byte tail. `base64_encode` reserves
 * `base64_encoded_size` and delegates to `base64_append`.
 */
#include "vozizu/terminal/term/base64.h"

#include <array>

namespace vozizu::terminal {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t kInvalid = 0xFF;

constexpr std::array<std::uint8_t, 256> make_decode_table() {
  std::array<std::uint8_t, 256> table{};
  // Every byte value starts invalid, then each of the 64 alphabet characters gets its position,
  // e.g. 'A' gets 0 and '/' gets 63.
  for (auto& entry : table) entry = kInvalid;
  for (std::uint8_t i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = i;
  return table;
}

constexpr std::array<std::uint8_t, 256> kDecode = make_decode_table();

}  // namespace

std::optional<std::string> base64_decode(std::span<const std::uint8_t> encoded) {
  // Empty input passes this check and decodes to an empty string.
  if (encoded.size() % 4 != 0) return std::nullopt;
  std::string out;
  out.reserve(encoded.size() / 4 * 3);
  for (std::size_t group = 0; group < encoded.size(); group += 4) {
    // An '=' in any earlier group is looked up in `kDecode`, finds `kInvalid` and fails the
    // decode.
    const bool last = group + 4 == encoded.size();
    // Padding: up to two '=' at the very end.
    std::size_t padding = 0;
    if (last) {
      if (encoded[group + 3] == '=') ++padding;
      // A third-position '=' counts only after a fourth-position one, so "AA=A" has no padding and
      // then fails on the '='.
      if (padding == 1 && encoded[group + 2] == '=') ++padding;
    }
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < 4 - padding; ++i) {
      const std::uint8_t value = kDecode[encoded[group + i]];
      if (value == kInvalid) return std::nullopt;
      bits = bits << 6 | value;
    }
    // Shifting left aligns the data in the top 24 bits whatever the padding.
    bits <<= 6 * padding;
    // Non-canonical: the bits below the last data byte must be zero.
    if (padding == 1 && (bits & 0xFF) != 0) return std::nullopt;
    if (padding == 2 && (bits & 0xFFFF) != 0) return std::nullopt;
    out += static_cast<char>(bits >> 16);
    if (padding < 2) out += static_cast<char>((bits >> 8) & 0xFF);
    if (padding < 1) out += static_cast<char>(bits & 0xFF);
  }
  return out;
}

std::string base64_encode(std::string_view bytes) {
  std::string out;
  out.reserve(base64_encoded_size(bytes.size()));
  base64_append(bytes, out);
  return out;
}

void base64_append(std::string_view bytes, std::string& out) {
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // Each byte goes through unsigned char so that bytes above 0x7F do not sign-extend into the
    // upper bits.
    const std::uint32_t bits = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16 |
                               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8 |
                               static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[bits >> 18];
    out += kAlphabet[(bits >> 12) & 0x3F];
    out += kAlphabet[(bits >> 6) & 0x3F];
    out += kAlphabet[bits & 0x3F];
  }
  // `rest` is 0, 1 or 2. For example, the single byte 0x41 gives 0x410000, then 'Q', 'Q' and two
  // '=', so "QQ==", which the decoder maps back.
  const std::size_t rest = bytes.size() - i;
  if (rest != 0) {
    std::uint32_t bits = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
    if (rest == 2) bits |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
    out += kAlphabet[bits >> 18];
    out += kAlphabet[(bits >> 12) & 0x3F];
    out += rest == 2 ? kAlphabet[(bits >> 6) & 0x3F] : '=';
    out += '=';
  }
}

}  // namespace vozizu::terminal
