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
//   pty_test_child <exit code> --clipboard-order <file>
//                                          writes READY and waits for a key (the terminal honours
//                                          clipboard requests only while its window has the focus);
//                                          then for each row of clipboard requests (OSC 52), the
//                                          clipboard holding A, writes the row in one write; writes
//                                          the lines "<row>=<answers>;then=<a read after the row>"
//                                          into <file> (the console host draws OSC bytes it passes
//                                          on as text of its own screen) and exits with <exit code>.

#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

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

std::string base64_decode(const std::wstring& text) {
  constexpr std::wstring_view kAlphabet = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string bytes;
  unsigned bits = 0;
  int count = 0;
  for (const wchar_t c : text) {
    const std::size_t value = kAlphabet.find(c);
    if (value == std::wstring_view::npos) break;  // padding
    bits = (bits << 6) | static_cast<unsigned>(value);
    count += 6;
    if (count >= 8) {
      count -= 8;
      bytes += static_cast<char>((bits >> count) & 0xff);
    }
  }
  return bytes;
}

// The clipboard texts of the OSC 52 answers in `input`, joined by commas (the console host may leave
// out the answers' ESC and BEL).
std::string clipboard_answers(const std::wstring& input) {
  constexpr std::wstring_view kAnswer = L"]52;c;";
  std::string answers;
  for (std::size_t at = input.find(kAnswer); at != std::wstring::npos; at = input.find(kAnswer, at + 1)) {
    const std::size_t start = at + kAnswer.size();
    const std::size_t end =
        input.find_first_not_of(L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=", start);
    if (!answers.empty()) answers += ',';
    answers += base64_decode(input.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
  }
  return answers;
}

// Writes the requests and then asks for the device attributes, whose report the terminal sends after
// its answers to the requests; the answers read until that report. The console host keeps the bytes
// of an OSC it passes on as text of its screen, and sends them again when it next draws that screen:
// the screen is blanked first, so that the terminal gets each request once.
std::string ask(HANDLE in, HANDLE out, const std::wstring& requests, UINT exit_code) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (GetConsoleScreenBufferInfo(out, &info)) {
    DWORD written = 0;
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    FillConsoleOutputCharacterW(out, L' ', cells, COORD{0, 0}, &written);
    SetConsoleCursorPosition(out, COORD{0, 0});
  }
  write_text(out, requests + L"\x1b[c");
  std::wstring input;
  while (input.size() < 3 || input.compare(input.size() - 3, 3, L"?6c") != 0) {
    wchar_t c = 0;
    DWORD got = 0;
    if (!ReadConsoleW(in, &c, 1, &got, nullptr)) ExitProcess(exit_code);
    if (got == 1) input += c;
  }
  return clipboard_answers(input);
}

[[noreturn]] void clipboard_order(HANDLE in, HANDLE out, const std::wstring& file, UINT exit_code) {
  SetConsoleMode(in, 0);
  write_text(out, L"READY\r\n");
  wchar_t key = 0;
  DWORD got = 0;
  if (!ReadConsoleW(in, &key, 1, &got, nullptr)) ExitProcess(exit_code);
  const auto store = [](const wchar_t* base64) { return std::wstring(L"\x1b]52;c;") + base64 + L"\a"; };
  const std::wstring load = L"\x1b]52;c;?\a";
  const std::wstring a = store(L"QQ=="), b = store(L"Qg=="), x = store(L"WA=="), c = store(L"Qw=="), d = store(L"RA=="),
                     e = store(L"RQ==");
  const struct {
    const char* name;
    std::wstring requests;
  } rows[] = {{"r1", load + b + load}, {"r2", x + load + c}, {"r3", load + load}, {"r4", d + load + e + load}};
  std::string lines;
  for (const auto& row : rows) {
    ask(in, out, a, exit_code);
    const std::string first = ask(in, out, row.requests, exit_code);
    const std::string then = ask(in, out, load, exit_code);
    lines += std::string(row.name) + "=" + first + ";then=" + then + "\n";
  }
  write_file(file, lines);
  ExitProcess(exit_code);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const UINT exit_code = argc > 1 ? static_cast<UINT>(std::wcstoul(argv[1], nullptr, 10)) : 0;
  HANDLE out = open_console(L"CONOUT$");
  HANDLE in = open_console(L"CONIN$");
  if (out == INVALID_HANDLE_VALUE || in == INVALID_HANDLE_VALUE) {
    ExitProcess(2);
  }

  if (argc > 3 && std::wstring(argv[2]) == L"--clipboard-order") {
    clipboard_order(in, out, argv[3], exit_code);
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
