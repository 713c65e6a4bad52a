#include <windows.h>

#include "tests/window_test_driver.h"

namespace vozizu::platform::testing {

namespace {
HWND hwnd_of(Window& window) { return static_cast<HWND>(window.native_handle().hwnd); }
}  // namespace

bool window_system_available() { return true; }

void focus(Window& window) {
  SetForegroundWindow(hwnd_of(window));
  SetFocus(hwnd_of(window));
}

void request_close(Window& window) { PostMessageW(hwnd_of(window), WM_SYSCOMMAND, SC_CLOSE, 0); }

}  // namespace vozizu::platform::testing
