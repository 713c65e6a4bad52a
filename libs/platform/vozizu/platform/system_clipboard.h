#pragma once
// The system clipboard: get and set its text, each with an error on failure.
//
// Windows: the Win32 clipboard in CF_UNICODETEXT (text converted from and to UTF-8; a clipboard
// held by another program is retried a few times before giving up). Linux stand-in: the X11
// clipboard through GLFW, which needs the event loop to exist while it is used.
//
// Used on the UI thread only.

#include <string>
#include <string_view>

#include "vozizu/base/result.h"

namespace vozizu::platform {

class ActiveEventLoop;

class SystemClipboard {
 public:
  // The loop must outlive the clipboard (the Windows clipboard does not need it, the stand-in does).
  explicit SystemClipboard(ActiveEventLoop& loop);

  // The clipboard's text; empty when it holds none. Fails when the clipboard cannot be opened.
  Result<std::string> get_text();
  // Replaces the clipboard's contents by `text`.
  Result<void> set_text(std::string_view text);

 private:
  // Windows: the loop's message window, which owns the clipboard's contents while they are ours.
  [[maybe_unused]] void* owner_ = nullptr;
};

}  // namespace vozizu::platform
