/*
 * Turns a Win32 error code into the system's message text and appends the code; last_error_text
 * feeds it the calling thread's last error. When the system has no text for the code, "Unknown
 * error" stands in.
 */
#include "win32/system_error.h"

#include <windows.h>

#include "win32/wide_string.h"

namespace vozizu::platform {

std::string system_error_text(std::uint32_t code) {
  wchar_t* buffer = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text;
  if (length > 0 && buffer != nullptr) {
    text = from_wide(std::wstring_view(buffer, length));
    // The trailing period, line break and spaces are stripped so that the suffix reads "<text> (os
    // error N)".
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.')) {
      text.pop_back();
    }
  }
  if (buffer != nullptr) {
    LocalFree(buffer);
  }
  if (text.empty()) {
    text = "Unknown error";
  }
  return text + " (os error " + std::to_string(code) + ")";
}

std::string last_error_text() { return system_error_text(GetLastError()); }

}  // namespace vozizu::platform
