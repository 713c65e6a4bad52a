#pragma once
// UTF-16 (the window system's key layouts and input-method strings) to UTF-32 and UTF-8. Unpaired
// surrogates become U+FFFD.

#include <cstddef>
#include <string>
#include <string_view>

namespace vozizu::unicode {

std::u32string utf16_to_utf32(std::u16string_view text);
std::string utf16_to_utf8(std::u16string_view text);
// The UTF-8 length of the first `units` UTF-16 units of `text`; an offset inside a surrogate pair
// counts the whole pair.
std::size_t utf8_offset_of(std::u16string_view text, std::size_t units);

}  // namespace vozizu::unicode
