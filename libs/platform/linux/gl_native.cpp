// The Linux stand-in's GL: EGL only (Mesa), on the stand-in's X11 windows or, for tests, on Mesa's
// surfaceless platform with off-screen buffers.

#include "vozizu/platform/gl_display.h"
#include "vozizu/platform/internal/gl_backends.h"

namespace vozizu::platform {

namespace {
constexpr std::uint32_t kEglPlatformX11 = 0x31D5;          // EGL_PLATFORM_X11_KHR
constexpr std::uint32_t kEglPlatformSurfaceless = 0x31DD;  // EGL_PLATFORM_SURFACELESS_MESA
}  // namespace

// Only EGL is offered here, so the list always has one entry.
std::vector<GlDisplayApi> native_gl_display_apis() { return {GlDisplayApi::Egl}; }

Result<std::unique_ptr<GlDisplay>> open_native_gl_display(GlDisplayApi api, const GlNativeWindow* window) {
  // Any API other than EGL is refused. EGL needs an X11 target and then opens the display for it.
  if (api != GlDisplayApi::Egl) return Error{"WGL is not available on this system"};
  auto target = egl_native_target(window);
  if (!target) return target.error();
  return open_egl_display(*target);
}

// With Unload::Never, libEGL stays loaded for the rest of the process once opened.
std::unique_ptr<DynamicLibrary> load_egl_library() {
  return DynamicLibrary::open("libEGL.so.1", DynamicLibrary::Unload::Never);
}

Result<EglNativeTarget> egl_native_target(const GlNativeWindow* window) {
  // A null window, or one without an X11 display, yields an error rather than a target.
  if (window == nullptr || window->x11_display == nullptr) return Error{"a GL display needs an X11 window"};
  return EglNativeTarget{kEglPlatformX11, window->x11_display, false};
}

// The X11 window id is handed to EGL as an integer handle.
std::uintptr_t egl_native_window(const GlNativeWindow& window) { return window.x11_window; }

Result<std::unique_ptr<GlDisplay>> create_headless_gl_display() {
  // No window or native display is involved: Mesa's surfaceless platform serves off-screen
  // rendering.
  return open_egl_display(EglNativeTarget{kEglPlatformSurfaceless, nullptr, true});
}

}  // namespace vozizu::platform
