// Starts a console program with the pseudoconsole it runs in as its standard handles.
//
//   wine_console_shim <program> [arguments...]
//
// Under Wine a child started inside a pseudoconsole does not get the console as its standard input
// and output, so a shell such as cmd.exe reads nothing and prints nothing there. This shim runs in the
// pseudoconsole, opens CONIN$ and CONOUT$ itself and starts the program with them as its standard
// handles, then ends with the program's exit code (2 when it cannot start it, which it says in the
// console). scripts/run.sh runs cmd and any program given with -e through it under Wine; on Windows
// it is not needed.

#include <windows.h>

#include <string>

namespace {

HANDLE open_console(const wchar_t* name, SECURITY_ATTRIBUTES& inherit) {
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0,
                     nullptr);
}

// The rest of this program's own command line after its first argument, as the system gave it.
std::wstring command_tail() {
  const wchar_t* line = GetCommandLineW();
  bool quoted = false;
  while (*line != L'\0' && (quoted || (*line != L' ' && *line != L'\t'))) {
    if (*line == L'"') quoted = !quoted;
    ++line;
  }
  while (*line == L' ' || *line == L'\t') ++line;
  return line;
}

// Said in the console, the one place a user sees: the terminal shows what its child writes.
void report_start_failure(HANDLE out, DWORD error) {
  wchar_t* reason = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, error, 0, reinterpret_cast<wchar_t*>(&reason), 0, nullptr);
  std::wstring message = L"wine_console_shim: cannot start " + command_tail() + L": ";
  message += length != 0 ? std::wstring(reason, length) : L"error " + std::to_wstring(error) + L"\r\n";
  LocalFree(reason);
  DWORD written = 0;
  WriteConsoleW(out, message.data(), static_cast<DWORD>(message.size()), &written, nullptr);
}

}  // namespace

int wmain(int argc, wchar_t**) {
  if (argc < 2) return 2;
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE in = open_console(L"CONIN$", inherit);
  HANDLE out = open_console(L"CONOUT$", inherit);
  if (in == INVALID_HANDLE_VALUE || out == INVALID_HANDLE_VALUE) return 2;

  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = out;
  PROCESS_INFORMATION process{};
  std::wstring command = command_tail();
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
    report_start_failure(out, GetLastError());
    return 2;
  }
  CloseHandle(process.hThread);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  return static_cast<int>(code);
}
