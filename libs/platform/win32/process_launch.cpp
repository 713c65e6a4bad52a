#include "vozizu/platform/process_launch.h"

#include <windows.h>

#include <shellapi.h>

#include <vector>

#include "vozizu/platform/windows_command_line.h"
#include "win32/system_error.h"
#include "win32/wide_string.h"

namespace vozizu::platform {

namespace {

class OwnedHandle {
 public:
  explicit OwnedHandle(HANDLE handle) : handle_(handle) {}
  ~OwnedHandle() {
    if (handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr) {
      CloseHandle(handle_);
    }
  }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }

 private:
  HANDLE handle_;
};

// Starts `application` (found on the search path from the command line's first argument when null).
Result<void> spawn_command_line(const std::string& command_line_text, const wchar_t* application = nullptr) {
  // The null device, inheritable so the child gets it as its three standard handles.
  SECURITY_ATTRIBUTES inherit{};
  inherit.nLength = sizeof(inherit);
  inherit.bInheritHandle = TRUE;
  const OwnedHandle null_device(CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                            &inherit, OPEN_EXISTING, 0, nullptr));
  if (!null_device.valid()) {
    return make_error(last_error_text());
  }

  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof(startup);
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = null_device.get();
  startup.StartupInfo.hStdOutput = null_device.get();
  startup.StartupInfo.hStdError = null_device.get();

  // The child inherits the null device and nothing else of ours, whatever else is inheritable.
  SIZE_T list_size = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &list_size);
  std::vector<unsigned char> list_storage(list_size);
  auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(list_storage.data());
  if (!InitializeProcThreadAttributeList(attributes, 1, 0, &list_size)) {
    return make_error(last_error_text());
  }
  HANDLE inherited = null_device.get();
  const bool listed = UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, &inherited,
                                                sizeof(inherited), nullptr, nullptr);
  if (!listed) {
    auto error = make_error(last_error_text());
    DeleteProcThreadAttributeList(attributes);
    return error;
  }
  startup.lpAttributeList = attributes;

  std::wstring command_line = to_wide(command_line_text);
  command_line.push_back(L'\0');  // CreateProcessW may write into the buffer
  PROCESS_INFORMATION process{};
  // No console window, and outside this console's process group so it never sees its Ctrl+C
  // (EXTENDED_STARTUPINFO_PRESENT only says that the attribute list above is there).
  constexpr DWORD kFlags = CREATE_NO_WINDOW | CREATE_NEW_PROCESS_GROUP | EXTENDED_STARTUPINFO_PRESENT;
  const bool created = CreateProcessW(application, command_line.data(), nullptr, nullptr, TRUE, kFlags, nullptr,
                                      nullptr, &startup.StartupInfo, &process);
  const DWORD error = GetLastError();
  DeleteProcThreadAttributeList(attributes);
  if (!created) {
    return make_error(system_error_text(error));
  }
  // The child is never waited for.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return {};
}

// The full path of the file CreateProcess starts for `program`: looked up on the search path, with
// ".exe" added to a name without an extension. The full path leaves out trailing dots and spaces of
// the name, as the file system does.
Result<std::wstring> resolve_program(std::string_view program) {
  const std::wstring name = to_wide(program);
  std::wstring found(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        SearchPathW(nullptr, name.c_str(), L".exe", static_cast<DWORD>(found.size()), found.data(), nullptr);
    if (length == 0) return make_error(last_error_text());
    if (length < found.size()) {
      found.resize(length);
      break;
    }
    found.resize(length);
  }
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetFullPathNameW(found.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) return make_error(last_error_text());
    if (length < full.size()) {
      full.resize(length);
      return full;
    }
    full.resize(length);
  }
}

}  // namespace

Result<void> spawn_detached(std::string_view program, std::span<const std::string> args) {
  return spawn_command_line(windows_command_line(program, args));
}

Result<void, LaunchError> spawn_detached_with_text(std::string_view program, std::span<const std::string> args,
                                                   std::string_view text) {
  // The file judged is the file started: a name found on the search path cannot turn into a batch file.
  const Result<std::wstring> resolved = resolve_program(program);
  if (!resolved) return LaunchError{false, resolved.error().message};
  const Result<std::string> line =
      windows_command_line_with_text(program, args, text, command_line_reader(from_wide(*resolved)));
  if (!line) return LaunchError{true, line.error().message};
  if (Result<void> launched = spawn_command_line(*line, resolved->c_str()); !launched) {
    return LaunchError{false, launched.error().message};
  }
  return {};
}

Result<void> open_url(std::string_view url) {
  const std::wstring target = to_wide(url);
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof(info);
  // Finish before returning (the calling thread may have no message loop running), and report
  // failures to the caller instead of in a dialog.
  info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  info.lpVerb = L"open";
  info.lpFile = target.c_str();
  info.nShow = SW_SHOWNORMAL;
  if (!ShellExecuteExW(&info)) {
    return make_error(last_error_text());
  }
  return {};
}

std::string own_executable() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) {
      return {};
    }
    if (length < path.size()) {
      path.resize(length);
      return from_wide(path);
    }
    path.resize(path.size() * 2);
  }
}

std::vector<std::string> own_arguments() {
  int count = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  if (argv == nullptr) {
    return arguments;
  }
  for (int i = 1; i < count; ++i) {
    arguments.push_back(from_wide(argv[i]));
  }
  LocalFree(static_cast<void*>(argv));
  return arguments;
}

}  // namespace vozizu::platform
