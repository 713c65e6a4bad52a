/*
 * Sets up offscreen GL for tests: a window that is never shown, then a display, config, context
 * and window surface built on it, with the context left current on the surface. Each step checks
 * its Result and returns the error at once. The partly built OffscreenGl is then dropped through
 * its unique_ptr. The destructor unbinds the context and nothing else.
 */
#include <windows.h>

#include "vozizu/platform/gl_testing.h"
#include "win32/system_error.h"

namespace vozizu::platform {

// A hidden top-level window whose client area has the asked size.
class GlTestWindow {
 public:
  static Result<std::unique_ptr<GlTestWindow>> create(std::uint32_t width, std::uint32_t height) {
    // Registered once per process. A later call fails with ERROR_CLASS_ALREADY_EXISTS, which is
    // taken as success, so several test windows can exist.
    static constexpr wchar_t kClassName[] = L"VozizuGlTestWindow";
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof(window_class);
    window_class.style = CS_OWNDC;
    window_class.lpfnWndProc = DefWindowProcW;
    window_class.hInstance = instance;
    window_class.lpszClassName = kClassName;
    if (!RegisterClassExW(&window_class) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
      return Error{"RegisterClassExW failed: " + last_error_text()};
    }
    // The rectangle starts as the wanted client area. AdjustWindowRectEx grows it by the frame and
    // caption of WS_OVERLAPPEDWINDOW, so the outer size passed on gives a client area of exactly
    // width by height.
    RECT frame{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
    AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
    // Without WS_VISIBLE and without a ShowWindow call, the window stays hidden.
    HWND hwnd = CreateWindowExW(0, kClassName, L"GL test", WS_OVERLAPPEDWINDOW, 0, 0, frame.right - frame.left,
                                frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
    if (hwnd == nullptr) return Error{"CreateWindowExW failed: " + last_error_text()};
    return std::make_unique<GlTestWindow>(hwnd);
  }
  explicit GlTestWindow(HWND hwnd) : hwnd_(hwnd) {}
  ~GlTestWindow() { DestroyWindow(hwnd_); }

  GlNativeWindow native() const { return GlNativeWindow{hwnd_}; }

 private:
  HWND hwnd_;
};

Result<std::unique_ptr<OffscreenGl>> OffscreenGl::open(std::uint32_t width, std::uint32_t height,
                                                       std::span<const GlContextAttempt> attempts, bool prefer_egl) {
  std::unique_ptr<OffscreenGl> gl(new OffscreenGl());
  auto window = GlTestWindow::create(width, height);
  if (!window) return window.error();
  // The window is stored before anything uses its HWND, so it outlives every later step and is
  // destroyed if one of them fails.
  gl->window_ = std::move(window).value();
  const GlNativeWindow native = gl->window_->native();
  auto display = create_gl_display(&native, prefer_egl);
  if (!display) return display.error();
  gl->owned_display_ = std::move(display).value();
  // display_ points into owned_display_, so later steps reach the display through display_ only.
  gl->display_ = gl->owned_display_.get();
  auto config = pick_gl_config(*gl->display_, &native);
  if (!config) return config.error();
  gl->config_ = *config;
  auto context = create_gl_context(*gl->display_, gl->config_, &native, attempts);
  if (!context) return context.error();
  gl->context_ = std::move(context).value();
  auto surface = create_gl_surface(gl->config_, width, height, native);
  if (!surface) return surface.error();
  gl->surface_ = std::move(surface).value();
  // The GlContextError is turned into a plain Error that keeps only its message; its Kind is
  // dropped.
  if (auto current = gl->context_->make_current(*gl->surface_); !current) return Error{current.error().message};
  return gl;
}

OffscreenGl::~OffscreenGl() {
  // The result of unbinding is ignored: a destructor has nowhere to report it.
  if (context_) (void)context_->make_not_current();
}

}  // namespace vozizu::platform
