/*
 * Shows a task-modal error box with no owner window and only an OK button, so the call blocks
 * until the box is dismissed.
 */
#include "vozizu/platform/message_box.h"

#include <windows.h>

#include <string>

#include "wide_string.h"

namespace vozizu::platform {

void show_error_box(std::string_view text, std::string_view caption) {
  const std::wstring wide_text = to_wide(text);
  const std::wstring wide_caption = to_wide(caption);
  ::MessageBoxW(nullptr, wide_text.c_str(), wide_caption.c_str(),
                MB_OK | MB_ICONERROR | MB_TASKMODAL | MB_SETFOREGROUND);
}

}  // namespace vozizu::platform
