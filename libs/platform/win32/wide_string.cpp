/*
 * Converts between UTF-8 and UTF-16 with the Win32 code-page functions, and returns early on empty
 * input before any call. to_wide sizes its buffer with wide_length and fills it with to_wide_into;
 * valid_utf16 only checks surrogate pairing.
 */
#include "win32/wide_string.h"

#include <windows.h>

namespace vozizu::platform {

std::wstring to_wide(std::string_view utf8) {
  std::wstring out(wide_length(utf8), L'\0');
  to_wide_into(utf8, out);
  return out;
}

std::size_t wide_length(std::string_view utf8) {
  if (utf8.empty()) {
    return 0;
  }
  // A null buffer makes the call return the number of UTF-16 units needed; a failed call also
  // gives 0.
  return static_cast<std::size_t>(
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0));
}

void to_wide_into(std::string_view utf8, std::span<wchar_t> out) {
  if (utf8.empty()) {
    return;
  }
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), static_cast<int>(out.size()));
}

std::string from_wide(std::wstring_view utf16) {
  if (utf16.empty()) {
    return {};
  }
  const int size = static_cast<int>(utf16.size());
  // The first call measures the bytes and the second writes them into a string of exactly that
  // size. The input length is explicit, so no terminator is counted.
  const int length = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, out.data(), length, nullptr, nullptr);
  return out;
}

bool valid_utf16(std::wstring_view utf16) {
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    const wchar_t c = utf16[i];
    // A high surrogate must be followed by a low one. For example, D83D DE00 passes and the index
    // skips the pair, while a lone D83D at the end fails.
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 >= utf16.size() || utf16[i + 1] < 0xDC00 || utf16[i + 1] > 0xDFFF) {
        return false;
      }
      ++i;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      return false;
    }
  }
  return true;
}

}  // namespace vozizu::platform
