/*
 * Thin Win32 wrappers for file tasks: a directory test that follows links, a new append-only stdio
 * stream, deletion, the temp directory and the process id. Failures become false, an error Result
 * or a fixed fallback path rather than exceptions.
 */
#include "vozizu/platform/file_ops.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <string>

#include "system_error.h"

namespace vozizu::platform {

bool is_directory(const std::filesystem::path& path) {
  // GetFileAttributesW reports a link's own attributes: open the target to follow links.
  HANDLE handle = ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  // A path that cannot be opened (missing, no access) reads as not a directory.
  if (handle == INVALID_HANDLE_VALUE) {
    return false;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  const bool ok = ::GetFileInformationByHandle(handle, &info) != 0;
  ::CloseHandle(handle);
  return ok && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

Result<std::FILE*> create_new_file_for_append(const std::filesystem::path& path) {
  // Not inherited: the default security attributes give a handle children do not get.
  HANDLE handle = ::CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return make_error(last_error_text());
  }
  // On success the descriptor owns the handle, so later cleanup closes the descriptor and not the
  // handle.
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_APPEND | _O_BINARY | _O_WRONLY);
  if (fd < 0) {
    ::CloseHandle(handle);
    return make_error("cannot open a descriptor for the file");
  }
  // The stream now owns `fd`, so one fclose on the result releases stream, descriptor and handle.
  std::FILE* file = ::_fdopen(fd, "ab");
  if (file == nullptr) {
    ::_close(fd);
    return make_error("cannot open a stream for the file");
  }
  return file;
}

bool delete_file(const std::filesystem::path& path) { return ::DeleteFileW(path.c_str()) != 0; }

std::filesystem::path temp_directory() {
  wchar_t buffer[MAX_PATH + 2];
  const DWORD length = ::GetTempPathW(MAX_PATH + 2, buffer);
  // Zero is a failure; a length above the buffer's capacity is the size needed, so the result did
  // not fit.
  if (length == 0 || length > MAX_PATH + 1) {
    return std::filesystem::path(L"C:\\Windows\\Temp");
  }
  return std::filesystem::path(std::wstring(buffer, length));
}

std::uint32_t current_process_id() { return ::GetCurrentProcessId(); }

}  // namespace vozizu::platform
