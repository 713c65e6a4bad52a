/*
 * Checks, repairs and trims UTF-8 by walking the bytes one decoder step at a time, and renders
 * text in an escaped quoted form for log records. Validation and lossy conversion share one walk
 * that advances by each step's length whether or not it completed. Trimming walks forward from the
 * start and backward from the end over White_Space code points.
 */
#include "vozizu/terminal/term/utf8_text.h"

#include <fmt/format.h>

#include "vozizu/vtparse/utf8.h"
#include "vozizu/unicode/utf8.h"

namespace vozizu::terminal {
namespace {

// The code point that starts at `pos` of valid UTF-8 text, and its length.
vtparse::Utf8Step decode_at(std::string_view text, std::size_t pos) {
  return vtparse::decode_utf8(reinterpret_cast<const std::uint8_t*>(text.data()) + pos, text.size() - pos);
}

// The start of the code point that ends right before `end` in valid UTF-8 text.
std::size_t previous_start(std::string_view text, std::size_t end) {
  // Requires `end` > 0; steps back over continuation bytes and stops at 0 at the latest.
  std::size_t start = end - 1;
  while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
  return start;
}

}  // namespace

bool is_valid_utf8(std::span<const std::uint8_t> bytes) {
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const vtparse::Utf8Step step = vtparse::decode_utf8(bytes.data() + pos, bytes.size() - pos);
    if (step.status != vtparse::Utf8Status::complete) return false;
    pos += step.length;
  }
  return true;
}

std::string utf8_lossy(std::span<const std::uint8_t> bytes) {
  std::string out;
  // Only a reserve: a failed step of one byte becomes the three bytes of U+FFFD, so the output can
  // outgrow the input.
  out.reserve(bytes.size());
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const vtparse::Utf8Step step = vtparse::decode_utf8(bytes.data() + pos, bytes.size() - pos);
    if (step.status == vtparse::Utf8Status::complete) {
      out.append(reinterpret_cast<const char*>(bytes.data() + pos), step.length);
    } else {
      append_code_point(out, U'\uFFFD');
    }
    pos += step.length;
  }
  return out;
}

void append_code_point(std::string& out, char32_t c) { unicode::append_utf8(out, c); }

bool is_unicode_white_space(char32_t c) { return unicode::is_white_space(c); }

std::string trim_unicode_white_space(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const vtparse::Utf8Step step = decode_at(text, begin);
    if (step.status != vtparse::Utf8Status::complete || !is_unicode_white_space(step.code_point)) break;
    begin += step.length;
  }
  std::size_t end = text.size();
  while (end > begin) {
    const std::size_t start = previous_start(text, end);
    // Decoding in the text cut at `end` keeps the step from reading bytes already trimmed.
    const vtparse::Utf8Step step = decode_at(text.substr(0, end), start);
    if (step.status != vtparse::Utf8Status::complete || !is_unicode_white_space(step.code_point)) break;
    end = start;
  }
  // The backward loop stops at `begin`, so the length is never negative; all-blank or empty text
  // gives an empty string.
  return std::string(text.substr(begin, end - begin));
}

std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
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

}  // namespace vozizu::terminal
