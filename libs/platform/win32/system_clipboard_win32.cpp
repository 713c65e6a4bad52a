#include "vozizu/platform/system_clipboard.h"

#include <windows.h>

#include <span>
#include <thread>

#include "win32/event_loop_win32.h"
#include "win32/system_error.h"
#include "win32/wide_string.h"

namespace vozizu::platform {

namespace {

// Another program may hold the clipboard for a moment (clipboard managers read every change).
constexpr int kOpenAttempts = 10;

Result<void> open_clipboard(HWND owner) {
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    if (OpenClipboard(owner)) {
      return {};
    }
    std::this_thread::yield();
  }
  return make_error(last_error_text());
}

struct ClipboardCloser {
  ~ClipboardCloser() { CloseClipboard(); }
};

}  // namespace

SystemClipboard::SystemClipboard(ActiveEventLoop& loop) : owner_(loop.state().message_window) {}

Result<std::string> SystemClipboard::get_text() {
  if (auto opened = open_clipboard(static_cast<HWND>(owner_)); !opened) {
    return opened.error();
  }
  const ClipboardCloser closer;
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  if (data == nullptr) {
    // No text on the clipboard is an empty text, not a failure.
    return std::string();
  }
  const auto* text = static_cast<const wchar_t*>(GlobalLock(data));
  if (text == nullptr) {
    return make_error(last_error_text());
  }
  // The data may lack its terminator: never read past the allocation.
  const std::size_t capacity = GlobalSize(data) / sizeof(wchar_t);
  std::size_t length = 0;
  while (length < capacity && text[length] != L'\0') {
    ++length;
  }
  std::string result = from_wide(std::wstring_view(text, length));
  GlobalUnlock(data);
  return result;
}

Result<void> SystemClipboard::set_text(std::string_view text) {
  // Converted straight into the clipboard's memory: the text may be large.
  const std::size_t length = wide_length(text);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (length + 1) * sizeof(wchar_t));
  if (memory == nullptr) {
    return make_error(last_error_text());
  }
  auto* target = static_cast<wchar_t*>(GlobalLock(memory));
  if (target == nullptr) {
    auto error = make_error(last_error_text());
    GlobalFree(memory);
    return error;
  }
  to_wide_into(text, std::span(target, length));
  target[length] = L'\0';
  GlobalUnlock(memory);

  if (auto opened = open_clipboard(static_cast<HWND>(owner_)); !opened) {
    GlobalFree(memory);
    return opened.error();
  }
  const ClipboardCloser closer;
  if (!EmptyClipboard()) {
    auto error = make_error(last_error_text());
    GlobalFree(memory);
    return error;
  }
  if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr) {
    auto error = make_error(last_error_text());
    GlobalFree(memory);
    return error;
  }
  // The clipboard owns the memory now.
  return {};
}

}  // namespace vozizu::platform
