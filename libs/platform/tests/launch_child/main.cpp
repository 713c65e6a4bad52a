// A program the launch tests start detached. It writes to the file named by its first argument:
//   arg=<each further argument>
//   null_stdio=<1 when standard input, output and error are all the null device>
//   console_window=<1 when it has a console window>   (Windows only)
//   parent=<the process id of its parent>             (Windows only: cmd.exe when cmd started it)
// The report is written under a temporary name and then renamed, so it appears complete.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include <tlhelp32.h>

namespace {

std::string narrow(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string result(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
  if (size > 1) {
    WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), size, nullptr, nullptr);
  }
  return result;
}

DWORD parent_process_id() {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) {
    return 0;
  }
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  DWORD parent = 0;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
    if (entry.th32ProcessID == GetCurrentProcessId()) {
      parent = entry.th32ParentProcessID;
      break;
    }
  }
  CloseHandle(snapshot);
  return parent;
}

bool is_null_device(DWORD which) {
  HANDLE handle = GetStdHandle(which);
  DWORD mode = 0;
  // The null device is a character device that is not a console.
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_CHAR &&
         !GetConsoleMode(handle, &mode);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    return 2;
  }
  const std::filesystem::path report = argv[1];
  std::vector<std::string> args;
  for (int i = 2; i < argc; ++i) {
    args.push_back(narrow(argv[i]));
  }
  const bool null_stdio =
      is_null_device(STD_INPUT_HANDLE) && is_null_device(STD_OUTPUT_HANDLE) && is_null_device(STD_ERROR_HANDLE);
  const bool console_window = GetConsoleWindow() != nullptr;
  const std::string parent = "parent=" + std::to_string(parent_process_id()) + "\n";
#else
#include <sys/stat.h>

namespace {

bool is_null_device(int fd, const struct stat& null_device) {
  struct stat info {};
  return fstat(fd, &info) == 0 && S_ISCHR(info.st_mode) && info.st_rdev == null_device.st_rdev;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    return 2;
  }
  const std::filesystem::path report = argv[1];
  std::vector<std::string> args(argv + 2, argv + argc);
  struct stat null_device {};
  const bool null_stdio = stat("/dev/null", &null_device) == 0 && is_null_device(0, null_device) &&
                          is_null_device(1, null_device) && is_null_device(2, null_device);
  const bool console_window = false;
  const std::string parent;
#endif
  std::filesystem::path temporary = report;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary);
    for (const std::string& arg : args) {
      out << "arg=" << arg << "\n";
    }
    out << "null_stdio=" << (null_stdio ? 1 : 0) << "\n";
    out << "console_window=" << (console_window ? 1 : 0) << "\n";
    out << parent;
  }
  std::error_code error;
  std::filesystem::rename(temporary, report, error);
  return error ? 1 : 0;
}
