#pragma once
// UTF-8 <-> UTF-16 for the wide Win32 API.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace vozizu::platform {

// Invalid UTF-8 becomes U+FFFD.
std::wstring to_wide(std::string_view utf8);
// The same into memory of the caller's: `wide_length` units, which `to_wide_into` fills.
std::size_t wide_length(std::string_view utf8);
void to_wide_into(std::string_view utf8, std::span<wchar_t> out);
// Unpaired surrogates become U+FFFD.
std::string from_wide(std::wstring_view utf16);
// Whether the text holds no unpaired surrogate.
bool valid_utf16(std::wstring_view utf16);

}  // namespace vozizu::platform
