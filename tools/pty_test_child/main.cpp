// A console program for the pseudoconsole tests. Under Wine a child started in a pseudoconsole does
// not get the console as its standard handles, so this one opens CONIN$ and CONOUT$ itself.
//
//   pty_test_child <exit code> [text...]   writes the texts (joined by spaces) and a line break, then
//                                          answers each input line with "got:<line>"; the line "exit"
//                                          (or the end of input) ends it with <exit code>.
//   pty_test_child <exit code> --flood     writes numbered lines until a write fails.
//   pty_test_child <exit code> --lines <n> writes the lines "line 1" to "line <n>", then "the end"
//                                          without a line break, and exits at once.

#include <windows.h>

#include <cwchar>
#include <string>

namespace {

HANDLE open_console(const wchar_t* name) {
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                     nullptr);
}

bool write_text(HANDLE out, const std::wstring& text) {
  DWORD written = 0;
  return WriteConsoleW(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const UINT exit_code = argc > 1 ? static_cast<UINT>(std::wcstoul(argv[1], nullptr, 10)) : 0;
  HANDLE out = open_console(L"CONOUT$");
  HANDLE in = open_console(L"CONIN$");
  if (out == INVALID_HANDLE_VALUE || in == INVALID_HANDLE_VALUE) {
    ExitProcess(2);
  }

  if (argc > 2 && std::wstring(argv[2]) == L"--flood") {
    // Many lines per write: the console host renders big writes much faster than many small ones.
    for (unsigned long block = 0;; ++block) {
      std::wstring lines;
      for (int i = 0; i < 256; ++i) {
        lines += L"flood " + std::to_wstring(block) + L"." + std::to_wstring(i) +
                 L" .........................................................\r\n";
      }
      if (!write_text(out, lines)) {
        ExitProcess(exit_code);
      }
    }
  }

  if (argc > 3 && std::wstring(argv[2]) == L"--lines") {
    const unsigned long count = std::wcstoul(argv[3], nullptr, 10);
    std::wstring lines;
    for (unsigned long i = 1; i <= count; ++i) {
      lines += L"line " + std::to_wstring(i) + L"\r\n";
      if (lines.size() > 16384) {
        write_text(out, lines);
        lines.clear();
      }
    }
    write_text(out, lines + L"the end");
    ExitProcess(exit_code);
  }

  std::wstring text;
  for (int i = 2; i < argc; ++i) {
    if (i > 2) {
      text += L' ';
    }
    text += argv[i];
  }
  write_text(out, text + L"\r\n");

  wchar_t buffer[1024];
  for (;;) {
    DWORD got = 0;
    if (!ReadConsoleW(in, buffer, 1024, &got, nullptr) || got == 0) {
      ExitProcess(exit_code);
    }
    std::wstring line(buffer, got);
    while (!line.empty() && (line.back() == L'\n' || line.back() == L'\r')) {
      line.pop_back();
    }
    if (line == L"exit") {
      ExitProcess(exit_code);
    }
    write_text(out, L"got:" + line + L"\r\n");
  }
}
