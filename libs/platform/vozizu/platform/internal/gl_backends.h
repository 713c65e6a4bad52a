#pragma once
// What the OS backends provide to the GL set-up (common/gl_setup.cpp) and what the shared EGL
// backend (common/gl_egl.cpp) needs of the OS.

#include <cstdint>
#include <memory>
#include <vector>

#include "vozizu/platform/dynamic_library.h"
#include "vozizu/platform/gl_display.h"

namespace vozizu::platform {

// The display APIs of this OS in their default order (Windows: WGL, EGL; Linux: EGL).
std::vector<GlDisplayApi> native_gl_display_apis();

// Opens a display of that API for the window.
Result<std::unique_ptr<GlDisplay>> open_native_gl_display(GlDisplayApi api, const GlNativeWindow* window);

// How EGL meets the OS: which library, which platform display and which native window value.
struct EglNativeTarget {
  std::uint32_t platform = 0;  // an EGL_PLATFORM_* value for eglGetPlatformDisplay; 0: eglGetDisplay
  void* native_display = nullptr;
  bool headless = false;  // off-screen surfaces only
};

// The EGL library of this OS (null when it cannot be loaded).
std::unique_ptr<DynamicLibrary> load_egl_library();

// The platform display for a window (or for no window: headless where the OS offers it).
Result<EglNativeTarget> egl_native_target(const GlNativeWindow* window);

// The value eglCreateWindowSurface takes for the window.
std::uintptr_t egl_native_window(const GlNativeWindow& window);

// An EGL display over the target (common/gl_egl.cpp).
Result<std::unique_ptr<GlDisplay>> open_egl_display(const EglNativeTarget& target);

}  // namespace vozizu::platform
