// A console program for the pseudoconsole tests. Under Wine a child started in a pseudoconsole does
// not get the console as its standard handles, so this one opens CONIN$ and CONOUT$ itself.
//
//   pty_test_child <exit code> [text...]   writes the texts (joined by spaces) and a line break, then
//                                          answers each input line with "got:<line>"; the line "exit"
//                                          (or the end of input) ends it with <exit code>.
//   pty_test_child <exit code> --flood     writes numbered lines until a write fails.
//   pty_test_child <exit code> --answer-sizes <folder>
//                                          for each file ask1, ask2, ... that appears in <folder>,
//                                          asks the terminal for its size (CSI 18 t) and writes the
//                                          line count of the answer into lines1, lines2, ...; an ask
//                                          file holding "quit" ends it with <exit code>.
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

bool file_exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string read_file(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return {};
  }
  char buffer[64];
  DWORD got = 0;
  const BOOL read = ReadFile(file, buffer, sizeof buffer, &got, nullptr);
  CloseHandle(file);
  return read ? std::string(buffer, got) : std::string();
}

// Written beside the target, then moved over it: a reader never sees part of the text.
void write_file(const std::wstring& path, const std::string& text) {
  const std::wstring temporary = path + L".new";
  HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    ExitProcess(4);
  }
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
  if (!MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    ExitProcess(4);
  }
}

// The line count in the terminal's answer to CSI 18 t, "ESC [ 8 ; lines ; columns t" (the console
// host may leave out the ESC).
std::string answered_lines(const std::wstring& answer) {
  std::string lines;
  const std::size_t start = answer.find(L"8;");
  for (std::size_t i = start == std::wstring::npos ? answer.size() : start + 2;
       i < answer.size() && answer[i] >= L'0' && answer[i] <= L'9'; ++i) {
    lines += static_cast<char>(answer[i]);
  }
  return lines;
}

[[noreturn]] void answer_line_counts(HANDLE in, HANDLE out, const std::wstring& folder, UINT exit_code) {
  // The answer arrives as input without a line end.
  SetConsoleMode(in, 0);
  HANDLE change = FindFirstChangeNotificationW(folder.c_str(), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME);
  if (change == INVALID_HANDLE_VALUE) {
    ExitProcess(3);
  }
  for (unsigned long n = 1;; ++n) {
    const std::wstring ask = folder + L"\\ask" + std::to_wstring(n);
    while (!file_exists(ask)) {
      if (WaitForSingleObject(change, INFINITE) != WAIT_OBJECT_0 || !FindNextChangeNotification(change)) {
        ExitProcess(3);
      }
    }
    if (read_file(ask).rfind("quit", 0) == 0) {
      ExitProcess(exit_code);
    }
    write_text(out, L"\x1b[18t");
    std::wstring answer;
    while (answer.empty() || answer.back() != L't') {
      wchar_t c = 0;
      DWORD got = 0;
      if (!ReadConsoleW(in, &c, 1, &got, nullptr)) {
        ExitProcess(exit_code);
      }
      if (got == 1) {
        answer += c;
      }
    }
    write_file(folder + L"\\lines" + std::to_wstring(n), answered_lines(answer));
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const UINT exit_code = argc > 1 ? static_cast<UINT>(std::wcstoul(argv[1], nullptr, 10)) : 0;
  HANDLE out = open_console(L"CONOUT$");
  HANDLE in = open_console(L"CONIN$");
  if (out == INVALID_HANDLE_VALUE || in == INVALID_HANDLE_VALUE) {
    ExitProcess(2);
  }

  if (argc > 3 && std::wstring(argv[2]) == L"--answer-sizes") {
    answer_line_counts(in, out, argv[3], exit_code);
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
