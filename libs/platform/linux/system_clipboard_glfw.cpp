#include "vozizu/platform/system_clipboard.h"

#include <GLFW/glfw3.h>

namespace vozizu::platform {

SystemClipboard::SystemClipboard(ActiveEventLoop& /*loop*/) {}

Result<std::string> SystemClipboard::get_text() {
  // GLFW reports an empty or foreign-format clipboard as null, with an error it sends to the loop's
  // error callback; an empty text is what the caller wants then.
  const char* text = glfwGetClipboardString(nullptr);
  return std::string(text == nullptr ? "" : text);
}

Result<void> SystemClipboard::set_text(std::string_view text) {
  const std::string copy(text);
  glfwSetClipboardString(nullptr, copy.c_str());
  return {};
}

}  // namespace vozizu::platform
