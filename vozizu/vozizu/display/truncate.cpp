/*
 * Measures text in terminal columns and cuts it to a width from either end, optionally putting a
 * shortener character where the cut is. Negative widths from unicode::char_width count as one
 * column, and emit pads each double-width character with a space so each output character stands
 * for one column.
 */
#include "vozizu/display/truncate.h"

#include "vozizu/unicode/utf8.h"
#include "vozizu/unicode/width.h"

namespace vozizu::display {

std::size_t display_width(char32_t c) {
  const int width = unicode::char_width(c);
  return width < 0 ? 1 : static_cast<std::size_t>(width);
}

std::size_t display_width(std::u32string_view text) {
  std::size_t width = 0;
  for (const char32_t c : text) width += display_width(c);
  return width;
}

namespace {

void emit(std::u32string& out, char32_t c) {
  out.push_back(c);
  if (display_width(c) == 2) out.push_back(U' ');
}

}  // namespace

std::u32string truncate_with_ellipsis(std::u32string_view text, std::size_t width, ShortenDirection direction,
                                      std::optional<char32_t> shortener) {
  std::u32string out;
  // Not even the shortener fits.
  if (width == 0) return out;
  if (direction == ShortenDirection::Left) {
    std::size_t sum = 0;
    std::size_t keep_from = 0;  // index of the first kept character
    bool cut = false;
    for (std::size_t i = text.size(); i-- > 0;) {
      sum += display_width(text[i]);
      // Walks from the end; a sum equal to the width still cuts when a shortener needs a column
      // and characters remain before i. For "abcd" at width 3 the cut lands at i = 1, giving
      // "…cd".
      if (sum > width || (sum == width && shortener && i != 0)) {
        keep_from = i + 1;
        cut = true;
        break;
      }
    }
    if (cut && shortener) out.push_back(*shortener);
    for (std::size_t i = keep_from; i < text.size(); ++i) emit(out, text[i]);
    return out;
  }

  std::size_t sum = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    sum += display_width(text[i]);
    const bool last = i + 1 == text.size();
    // An exact fit cuts too when more characters follow and a shortener needs the last column:
    // "abcd" at width 3 stops at i = 2 and gives "ab…".
    if (sum > width || (sum == width && !last && shortener)) {
      if (shortener) out.push_back(*shortener);
      return out;
    }
    emit(out, text[i]);
  }
  return out;
}

std::u32string to_u32(std::string_view text) { return unicode::utf32_lossy(text); }

}  // namespace vozizu::display
