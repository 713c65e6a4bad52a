#pragma once
// Fitting a text into a number of columns, with a shortener character where it was cut.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vozizu::display {

// Which end of the text is cut off: `Left` keeps the end, `Right` keeps the beginning.
enum class ShortenDirection { Left, Right };

inline constexpr char32_t kEllipsis = U'\u2026';

// Columns a character takes here: its East Asian width, with control characters counting 1.
std::size_t display_width(char32_t c);
std::size_t display_width(std::u32string_view text);

// The characters of `text` that fit in `width` columns, the shortener (when given) standing for the
// part cut off; a text that fits comes back whole. Every double-width character is followed by a
// space, so that each output character fills one column. The output is never wider than `width`.
std::u32string truncate_with_ellipsis(std::u32string_view text, std::size_t width, ShortenDirection direction,
                                      std::optional<char32_t> shortener);

// UTF-8 to scalar values (ill-formed bytes become U+FFFD); back with unicode::utf32_to_utf8.
std::u32string to_u32(std::string_view text);

}  // namespace vozizu::display
