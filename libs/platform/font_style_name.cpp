/*
 * Matches a wanted font style name against a face's style, ignoring case. Any two of regular,
 * book, normal and roman count as equal, so "Book" matches "Regular" but "Bold" matches only
 * "bold".
 */
#include "vozizu/platform/font_style_name.h"

#include <algorithm>
#include <array>
#include <string>

#include "vozizu/unicode/text.h"

namespace vozizu::platform {
namespace {

constexpr std::array<std::string_view, 4> kPlainFaceNames = {"regular", "book", "normal", "roman"};

bool is_plain_face_name(const std::string& lowercase_name) {
  return std::find(kPlainFaceNames.begin(), kPlainFaceNames.end(), lowercase_name) != kPlainFaceNames.end();
}

}  // namespace

bool style_names_match(std::string_view wanted, std::string_view face_style) {
  const std::string a = unicode::to_lowercase(wanted);
  const std::string b = unicode::to_lowercase(face_style);
  return a == b || (is_plain_face_name(a) && is_plain_face_name(b));
}

}  // namespace vozizu::platform
