#include "vozizu/platform/file_system.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "system_error.h"
#include "wide_string.h"

namespace vozizu::platform {

namespace {

FileError file_error(DWORD code) {
  const bool missing = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
  return FileError{missing, system_error_text(code)};
}

// An open handle that only asks about the entry (no read or write access), closed on scope exit.
class QueryHandle {
 public:
  QueryHandle(const std::filesystem::path& path, DWORD flags)
      : handle_(::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr)) {}
  ~QueryHandle() {
    if (valid()) ::CloseHandle(handle_);
  }
  QueryHandle(const QueryHandle&) = delete;
  QueryHandle& operator=(const QueryHandle&) = delete;

  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

// "\\?\C:\x" -> "C:\x" and "\\?\UNC\server\share\x" -> "\\server\share\x", when the shorter
// form stays within the classic path limit (beyond it only the prefixed form can be opened).
std::wstring without_long_path_prefix(std::wstring text) {
  constexpr std::wstring_view kPrefix = L"\\\\?\\";
  constexpr std::wstring_view kUncPrefix = L"\\\\?\\UNC\\";
  if (text.starts_with(kUncPrefix)) {
    std::wstring shorter = L"\\\\" + text.substr(kUncPrefix.size());
    if (shorter.size() < MAX_PATH) return shorter;
  } else if (text.starts_with(kPrefix) && text.size() >= kPrefix.size() + 3 && text[kPrefix.size() + 1] == L':') {
    std::wstring shorter = text.substr(kPrefix.size());
    if (shorter.size() < MAX_PATH) return shorter;
  }
  return text;
}

FileError too_large(std::uint64_t max_size) {
  return FileError{false, "larger than " + std::to_string(max_size) + " bytes"};
}

std::optional<FileIdentity> identity_of(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(handle, &info)) return std::nullopt;
  return FileIdentity{info.dwVolumeSerialNumber, (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

}  // namespace

FileContent read_file(const std::filesystem::path& path, std::uint64_t max_size) {
  FileContent content;
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    content.error = file_error(::GetLastError());
    return content;
  }
  // Pipes, consoles and character devices ("NUL", "CON") are not disk files: a read of one could
  // wait for ever or never end.
  LARGE_INTEGER size{};
  if (::GetFileType(file) != FILE_TYPE_DISK) {
    content.error = FileError{false, "not a regular file"};
  } else if (::GetFileSizeEx(file, &size) && static_cast<std::uint64_t>(size.QuadPart) > max_size) {
    content.error = too_large(max_size);
  }
  char buffer[16384];
  while (!content.error) {
    DWORD read = 0;
    if (!::ReadFile(file, buffer, sizeof buffer, &read, nullptr)) {
      content.error = file_error(::GetLastError());
      content.error->not_found = false;
      break;
    }
    if (read == 0) break;
    if (read > max_size - content.bytes.size()) {
      content.error = too_large(max_size);
    } else {
      content.bytes.append(buffer, read);
    }
  }
  if (content.error) content.bytes.clear();
  ::CloseHandle(file);
  return content;
}

std::optional<FileIdentity> file_identity(const std::filesystem::path& path) {
  const QueryHandle handle(path, 0);
  if (!handle.valid()) return std::nullopt;
  return identity_of(handle.get());
}

std::optional<FileIdentity> file_identity(std::FILE* file) {
  const intptr_t handle = ::_get_osfhandle(::_fileno(file));
  if (handle == -1) return std::nullopt;
  return identity_of(reinterpret_cast<HANDLE>(handle));
}

bool delete_file_if_same(const std::filesystem::path& path, const FileIdentity& identity) {
  // The entry is opened, compared and marked for deletion through one handle, so another file put at
  // the path in between is never the one removed.
  HANDLE handle =
      ::CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  bool deleted = false;
  if (identity_of(handle) == identity) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    deleted = ::SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition) != 0;
  }
  ::CloseHandle(handle);
  return deleted;
}

bool entry_exists(const std::filesystem::path& path) {
  return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::FILE* create_file_for_writing(const std::filesystem::path& path) {
  return _wfopen(path.c_str(), L"wbN");  // N: not inherited
}

bool regular_file_exists(const std::filesystem::path& path) {
  // Opening follows links; the attributes are then those of the target.
  const QueryHandle handle(path, 0);
  if (!handle.valid() || ::GetFileType(handle.get()) != FILE_TYPE_DISK) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  return ::GetFileInformationByHandle(handle.get(), &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool is_symbolic_link(const std::filesystem::path& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return false;
  // The reparse point itself, not its target.
  const QueryHandle handle(path, FILE_FLAG_OPEN_REPARSE_POINT);
  FILE_ATTRIBUTE_TAG_INFO tag{};
  return handle.valid() && ::GetFileInformationByHandleEx(handle.get(), FileAttributeTagInfo, &tag, sizeof tag) &&
         IsReparseTagNameSurrogate(tag.ReparseTag);
}

std::optional<std::filesystem::path> canonical_path(const std::filesystem::path& path) {
  const QueryHandle handle(path, 0);
  if (!handle.valid()) return std::nullopt;
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length = ::GetFinalPathNameByHandleW(handle.get(), buffer.data(), static_cast<DWORD>(buffer.size()),
                                                     FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0) return std::nullopt;
    // Too small: `length` is the size needed, with the terminating NUL.
    if (length >= buffer.size()) {
      buffer.resize(length + 1);
      continue;
    }
    return std::filesystem::path(without_long_path_prefix(std::wstring(buffer.data(), length)));
  }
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

bool is_directory(const std::filesystem::path& path) {
  // GetFileAttributesW reports a link's own attributes: open the target to follow links.
  HANDLE handle = ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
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
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_APPEND | _O_BINARY | _O_WRONLY);
  if (fd < 0) {
    ::CloseHandle(handle);
    return make_error("cannot open a descriptor for the file");
  }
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
  if (length == 0 || length > MAX_PATH + 1) {
    return std::filesystem::path(L"C:\\Windows\\Temp");
  }
  return std::filesystem::path(std::wstring(buffer, length));
}

}  // namespace vozizu::platform
