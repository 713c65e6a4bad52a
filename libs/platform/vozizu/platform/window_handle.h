#pragma once
// The native handle of a window, for the GL set-up that creates a drawing surface on it.
// Windows: the HWND. Linux stand-in: the X11 connection and window of a GLFW window created without
// a client API, for EGL's platform window surface.

namespace vozizu::platform {

struct NativeWindowHandle {
#if defined(_WIN32)
  void* hwnd = nullptr;  // HWND
#else
  void* x11_display = nullptr;   // Display*, owned by the event loop
  unsigned long x11_window = 0;  // Window (XID)
#endif
};

}  // namespace vozizu::platform
