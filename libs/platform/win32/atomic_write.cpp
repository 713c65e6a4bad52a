/*
 * Writes a file so that its name only ever points at complete contents. A temporary file with a
 * fresh random name is created beside the target, filled with write_all, flushed, closed and then
 * renamed onto the target with MoveFileExW. Before that, follow_links turns a symbolic link into
 * the file it leads to, so the link itself is kept. Each failure returns the step it happened in
 * with the system's error text, and the temporary file is deleted when writing or renaming fails.
 */
#include "vozizu/platform/atomic_write.h"

#include <windows.h>

#include <random>
#include <vector>

#include "system_error.h"
#include "vozizu/platform/internal/temporary_name.h"

namespace vozizu::platform {

namespace {

using Step = AtomicWriteError::Step;

// The file a symbolic link (or another name-changing reparse point) leads to; other paths, and
// paths with nothing there yet, are the place to write. A link to nothing fails: there is no file
// to replace and the link must not be written over.
DWORD follow_links(std::filesystem::path& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  // No file there yet, or an ordinary file: the path is used as it is.
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return ERROR_SUCCESS;
  // Without FILE_FLAG_OPEN_REPARSE_POINT this opens what the link leads to, so a link to nothing
  // fails here. Access 0 only queries the name.
  HANDLE file = ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return ::GetLastError();
  std::vector<wchar_t> buffer(MAX_PATH);
  DWORD length = 0;
  for (;;) {
    length = ::GetFinalPathNameByHandleW(file, buffer.data(), static_cast<DWORD>(buffer.size()),
                                         FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    // A buffer that is too small makes the call return the size it needs, so the loop grows the
    // buffer until the name fits. A return of 0 is a failure and also ends the loop.
    if (length < buffer.size()) break;
    buffer.resize(length + 1);  // too small: `length` is the size needed
  }
  const DWORD error = length == 0 ? ::GetLastError() : ERROR_SUCCESS;
  ::CloseHandle(file);
  if (error == ERROR_SUCCESS) path = std::filesystem::path(std::wstring(buffer.data(), length));
  return error;
}

bool write_all(HANDLE file, std::string_view contents) {
  while (!contents.empty()) {
    // Each WriteFile call gets at most 1 GiB so the size fits a DWORD: 3 GiB of contents takes
    // three calls. Only the bytes actually written are dropped from the front.
    const DWORD chunk = contents.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(contents.size());
    DWORD written = 0;
    if (!::WriteFile(file, contents.data(), chunk, &written, nullptr)) return false;
    contents.remove_prefix(written);
  }
  return true;
}

}  // namespace

std::optional<AtomicWriteError> write_file_atomically(const std::filesystem::path& path, std::string_view contents,
                                                      ExistingFile existing) {
  std::filesystem::path target = path;
  // Failing to resolve a link counts as failing to create the temporary file.
  if (const DWORD error = follow_links(target); error != ERROR_SUCCESS) {
    return AtomicWriteError{Step::CreateTemporary, system_error_text(error)};
  }

  std::random_device seed;
  std::mt19937 random(seed());
  std::filesystem::path temporary;
  HANDLE file = INVALID_HANDLE_VALUE;
  DWORD create_error = ERROR_FILE_EXISTS;
  // Another name is tried only when this one is taken; any other error stops at once.
  for (int attempt = 0; attempt < internal::kTemporaryNameAttempts && file == INVALID_HANDLE_VALUE; ++attempt) {
    temporary = target.parent_path() / internal::random_temporary_name(random);
    // CREATE_NEW never opens an existing file, and share mode 0 keeps others out while it is
    // written.
    file = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      create_error = ::GetLastError();
      if (create_error != ERROR_FILE_EXISTS && create_error != ERROR_ALREADY_EXISTS) break;
    }
  }
  if (file == INVALID_HANDLE_VALUE) return AtomicWriteError{Step::CreateTemporary, system_error_text(create_error)};

  // The contents reach the disk before the rename makes the target name point at them.
  const bool written = write_all(file, contents) && ::FlushFileBuffers(file);
  // Read before CloseHandle, which could overwrite the last error.
  const DWORD write_error = written ? ERROR_SUCCESS : ::GetLastError();
  ::CloseHandle(file);
  if (!written) {
    ::DeleteFileW(temporary.c_str());
    return AtomicWriteError{Step::Write, system_error_text(write_error)};
  }

  // Without MOVEFILE_REPLACE_EXISTING an existing target makes the rename fail, reported as the
  // Rename step.
  const DWORD flags = MOVEFILE_WRITE_THROUGH | (existing == ExistingFile::Replace ? MOVEFILE_REPLACE_EXISTING : 0);
  if (!::MoveFileExW(temporary.c_str(), target.c_str(), flags)) {
    const DWORD error = ::GetLastError();
    ::DeleteFileW(temporary.c_str());
    return AtomicWriteError{Step::Rename, system_error_text(error)};
  }
  return std::nullopt;
}

}  // namespace vozizu::platform
