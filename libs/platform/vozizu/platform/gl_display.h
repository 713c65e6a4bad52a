#pragma once
// Turning a window into something OpenGL draws on: the process's GL display, a framebuffer
// configuration, one context per window and the window's surface.
//
// Two APIs sit behind `GlDisplay`: WGL (opengl32, Windows only) and EGL (a libEGL loaded at run
// time: libEGL.dll on Windows, Mesa's libEGL.so.1 on the Linux stand-in). The free functions below
// fix what the program asks of either and in which order:
//   - the display: WGL then EGL, or EGL then WGL with `prefer_egl`; the first that opens wins;
//   - the configuration: four templates (8-bit transparent, 10-bit transparent, 8-bit opaque,
//     10-bit opaque; 10-bit colour goes with 2 alpha bits); the first configuration of the first
//     template that yields any wins, with no further ranking;
//   - the context: OpenGL 3.3 core, OpenGL ES 2.0, OpenGL 2.1 compatibility, each first with robust
//     access and lose-context-on-reset when the display supports robustness, then without; the
//     debug flag follows the logger's maximum level (Debug or Trace).
// A headless display (EGL without a window system, Linux only) serves tests: its surfaces are
// off-screen buffers of a given size.
//
// Everything here runs on the UI thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "vozizu/base/result.h"
#include "vozizu/platform/window_handle.h"

namespace vozizu::platform {

// The native window a GL surface is made for.
struct GlNativeWindow {
#if defined(_WIN32)
  void* hwnd = nullptr;  // HWND
#else
  void* x11_display = nullptr;   // Display*
  unsigned long x11_window = 0;  // Window
#endif
};

// The GL side of a window of the window system.
inline GlNativeWindow gl_native_window(const NativeWindowHandle& handle) {
  GlNativeWindow out;
#if defined(_WIN32)
  out.hwnd = handle.hwnd;
#else
  out.x11_display = handle.x11_display;
  out.x11_window = handle.x11_window;
#endif
  return out;
}

enum class GlDisplayApi : std::uint8_t { Wgl, Egl };

struct GlConfigTemplate {
  int color_bits;  // per channel, red, green and blue
  int alpha_bits;
  bool transparent;
};

// The templates in the order they are tried.
inline constexpr GlConfigTemplate kGlConfigTemplates[] = {{8, 8, true}, {10, 2, true}, {8, 8, false}, {10, 2, false}};

enum class GlClientApi : std::uint8_t { OpenGl, OpenGlEs };
enum class GlProfile : std::uint8_t { Core, Compatibility };

struct GlContextAttempt {
  GlClientApi api;
  int major;
  int minor;
  GlProfile profile;

  bool operator==(const GlContextAttempt&) const = default;
};

// The context attempts in the order they are made.
inline constexpr GlContextAttempt kGlContextAttempts[] = {
    {GlClientApi::OpenGl, 3, 3, GlProfile::Core},
    {GlClientApi::OpenGlEs, 2, 0, GlProfile::Core},
    {GlClientApi::OpenGl, 2, 1, GlProfile::Compatibility},
};

// What a context is asked for: one attempt with one robustness mode and the debug flag.
struct GlContextRequest {
  GlContextAttempt attempt;
  bool robust;  // robust access with lose-context-on-reset notification
  bool debug;

  bool operator==(const GlContextRequest&) const = default;
};

// What the display reports of a configuration (logged when picked).
struct GlConfigInfo {
  std::string buffer_type;  // "Rgb { r_size: 8, g_size: 8, b_size: 8 }"
  int alpha_size = 0;
  int num_samples = 0;
  std::optional<bool> hardware_accelerated;   // none where the API cannot tell
  std::optional<bool> supports_transparency;  // none where the API cannot tell
  std::string config_api;                     // the client APIs, e.g. "OPENGL | GLES2"
  bool srgb_capable = false;
};

class GlDisplay;

struct GlConfig {
  GlDisplay* display = nullptr;
  std::uintptr_t handle = 0;  // WGL: the pixel format index; EGL: the EGLConfig
  GlConfigInfo info;
};

class GlSurface {
 public:
  virtual ~GlSurface() = default;
  virtual Result<void> swap_buffers() = 0;
  // How many vertical retraces a swap waits for (0: none). Needs the surface's context current.
  virtual Result<void> set_swap_interval(int interval) = 0;
};

// Why a context could not be made current. After either kind no live context is current on the thread,
// so GL calls made before the next make-current touch nothing: never the objects of another window's
// context (which have the same names), and the objects of a lost context may be deleted then.
struct GlContextError {
  enum class Kind : std::uint8_t {
    // The context is gone (a GPU reset, or a power event the driver reports as EGL_CONTEXT_LOST) and
    // must be replaced.
    ContextLost,
    Other,
  };
  Kind kind = Kind::Other;
  std::string message;
};

class GlContext {
 public:
  virtual ~GlContext() = default;
  // Makes the context current on this thread with the surface. A robust context that the driver
  // reports as reset fails with `ContextLost` even where the API itself made it current (WGL).
  virtual Result<void, GlContextError> make_current(GlSurface& surface) = 0;
  // Releases the context from this thread (it may be current elsewhere afterwards).
  virtual Result<void> make_not_current() = 0;
  // Whether this context is the calling thread's current one, drawing to `surface`. Asked of the API
  // itself: with several windows the thread's current context changes under every other window.
  virtual bool is_current(const GlSurface& surface) const = 0;
  // Whether the context runs OpenGL ES (the renderer picks its text renderer by it).
  virtual bool is_es() const = 0;
  virtual GlDisplay& display() const = 0;
};

// One per process. Its operations are the layer underneath the set-up functions below; they are
// public so that the set-up's order of attempts can be tested against a fake display.
class GlDisplay {
 public:
  virtual ~GlDisplay() = default;

  virtual GlDisplayApi api() const = 0;
  // "WGL", or "EGL " with the EGL version ("EGL 1.5").
  virtual std::string api_text() const = 0;
  virtual bool supports_robustness() const = 0;
  // The driver's entry point of that name for contexts of this display, or null.
  virtual void* get_proc_address(const char* name) const = 0;

  // The first configuration matching the template in the API's own order; none when there is
  // none or the query fails.
  virtual std::optional<GlConfig> first_config(const GlConfigTemplate& config_template,
                                               const GlNativeWindow* window) = 0;
  virtual Result<std::unique_ptr<GlContext>> create_context(const GlConfig& config, const GlContextRequest& request,
                                                            const GlNativeWindow* window) = 0;
  virtual Result<std::unique_ptr<GlSurface>> create_window_surface(const GlConfig& config, const GlNativeWindow& window,
                                                                   std::uint32_t width, std::uint32_t height) = 0;
  // An off-screen surface (headless displays only).
  virtual Result<std::unique_ptr<GlSurface>> create_offscreen_surface(const GlConfig& config, std::uint32_t width,
                                                                      std::uint32_t height) = 0;
};

// The process's display, made with the first window. `window` must be given for WGL. It ends after
// the contexts and surfaces made on it and before the window system connection it was made on closes
// (the event loop's end): an EGL display is found by its native display, so one left open would be
// found again by a later connection at the same address. An EGL display that is open already (another
// GlDisplay's, or one left open so) is refused.
Result<std::unique_ptr<GlDisplay>> create_gl_display(const GlNativeWindow* window, bool prefer_egl);

// A display without a window system, for tests: EGL on Mesa's surfaceless platform (Linux). On
// Windows this fails; tests there use a hidden window.
Result<std::unique_ptr<GlDisplay>> create_headless_gl_display();

// The first configuration of the first template that yields one, or
// "failed to find suitable GL configuration.".
Result<GlConfig> pick_gl_config(GlDisplay& display, const GlNativeWindow* window);

// A context that is not current, from the first attempt that succeeds; else the last attempt's error.
Result<std::unique_ptr<GlContext>> create_gl_context(GlDisplay& display, const GlConfig& config,
                                                     const GlNativeWindow* window);
// The same with a chosen list of attempts (tests reach the ES context this way).
Result<std::unique_ptr<GlContext>> create_gl_context(GlDisplay& display, const GlConfig& config,
                                                     const GlNativeWindow* window,
                                                     std::span<const GlContextAttempt> attempts);

// The window's surface; width and height are physical pixels, each raised to at least 1.
Result<std::unique_ptr<GlSurface>> create_gl_surface(const GlConfig& config, std::uint32_t width, std::uint32_t height,
                                                     const GlNativeWindow& window);

// An entry point by name for contexts of `display` (null when unknown).
void* load_gl_symbol(const GlDisplay& display, const char* name);

}  // namespace vozizu::platform
