#include "vozizu/platform/file_system.h"

#include <windows.h>

#include "system_error.h"
#include "wide_string.h"

namespace vozizu::platform {

namespace {

FileError file_error(DWORD code) {
  const bool missing = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
  return FileError{missing, system_error_text(code)};
}

}  // namespace

FileContent read_file(const std::filesystem::path& path) {
  FileContent content;
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    content.error = file_error(::GetLastError());
    return content;
  }
  char buffer[16384];
  for (;;) {
    DWORD read = 0;
    if (!::ReadFile(file, buffer, sizeof buffer, &read, nullptr)) {
      content.error = file_error(::GetLastError());
      content.error->not_found = false;
      content.bytes.clear();
      break;
    }
    if (read == 0) break;
    content.bytes.append(buffer, read);
  }
  ::CloseHandle(file);
  return content;
}

bool entry_exists(const std::filesystem::path& path) {
  return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool is_absolute_path(const std::filesystem::path& path) {
  // Spelled out rather than left to std::filesystem, whose mingw build does not see a share
  // ("\\server\share") as a root name.
  const std::wstring& text = path.native();
  const auto separator = [](wchar_t c) { return c == L'\\' || c == L'/'; };
  if (text.size() >= 3 && ((text[0] >= L'A' && text[0] <= L'Z') || (text[0] >= L'a' && text[0] <= L'z')) &&
      text[1] == L':' && separator(text[2])) {
    return true;
  }
  // A share or device prefix: "\\server\share\...", "\\?\C:\...", "\\.\pipe\...".
  return text.size() >= 3 && separator(text[0]) && separator(text[1]) && !separator(text[2]);
}

std::string path_text(const std::filesystem::path& path) { return from_wide(path.native()); }

std::filesystem::path path_from_text(const std::string& text) { return std::filesystem::path(to_wide(text)); }

}  // namespace vozizu::platform
