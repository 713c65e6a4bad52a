// The WGL display (opengl32) and how EGL meets Windows (libEGL.dll, the default display, HWNDs).
//
// WGL's extension entry points exist only with a current context, so opening the display makes a
// throw-away context on a hidden bootstrap window, reads the WGL extension string and the
// wglChoosePixelFormatARB / wglGetPixelFormatAttribivARB / wglCreateContextAttribsARB entry points,
// and drops the context and the window again. A pixel format is set on a window once, at the
// first context or surface made for it, and can never change afterwards.

#include <windows.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "vozizu/platform/gl_display.h"
#include "vozizu/platform/internal/gl_backends.h"
#include "win32/system_error.h"

namespace vozizu::platform {

namespace {

// Attribute names and values passed as zero-terminated int lists to wglChoosePixelFormatARB,
// wglGetPixelFormatAttribivARB and wglCreateContextAttribsARB.
constexpr int WGL_DRAW_TO_WINDOW_ARB = 0x2001;
constexpr int WGL_ACCELERATION_ARB = 0x2003;
constexpr int WGL_TRANSPARENT_ARB = 0x200A;
constexpr int WGL_SUPPORT_OPENGL_ARB = 0x2010;
constexpr int WGL_DOUBLE_BUFFER_ARB = 0x2011;
constexpr int WGL_PIXEL_TYPE_ARB = 0x2013;
constexpr int WGL_RED_BITS_ARB = 0x2015;
constexpr int WGL_GREEN_BITS_ARB = 0x2017;
constexpr int WGL_BLUE_BITS_ARB = 0x2019;
constexpr int WGL_ALPHA_BITS_ARB = 0x201B;
constexpr int WGL_DEPTH_BITS_ARB = 0x2022;
constexpr int WGL_STENCIL_BITS_ARB = 0x2023;
constexpr int WGL_NO_ACCELERATION_ARB = 0x2025;
constexpr int WGL_TYPE_RGBA_ARB = 0x202B;
constexpr int WGL_SAMPLES_ARB = 0x2042;
constexpr int WGL_FRAMEBUFFER_SRGB_CAPABLE_ARB = 0x20A9;
constexpr int WGL_CONTEXT_MAJOR_VERSION_ARB = 0x2091;
constexpr int WGL_CONTEXT_MINOR_VERSION_ARB = 0x2092;
constexpr int WGL_CONTEXT_FLAGS_ARB = 0x2094;
constexpr int WGL_CONTEXT_PROFILE_MASK_ARB = 0x9126;
constexpr int WGL_CONTEXT_DEBUG_BIT_ARB = 0x0001;
constexpr int WGL_CONTEXT_ROBUST_ACCESS_BIT_ARB = 0x0004;
constexpr int WGL_CONTEXT_CORE_PROFILE_BIT_ARB = 0x0001;
constexpr int WGL_CONTEXT_COMPATIBILITY_PROFILE_BIT_ARB = 0x0002;
constexpr int WGL_CONTEXT_ES2_PROFILE_BIT_EXT = 0x0004;
constexpr int WGL_CONTEXT_RESET_NOTIFICATION_STRATEGY_ARB = 0x8256;
constexpr int WGL_LOSE_CONTEXT_ON_RESET_ARB = 0x8252;

using GetExtensionsStringArb = const char*(WINAPI*)(HDC);
using ChoosePixelFormatArb = BOOL(WINAPI*)(HDC, const int*, const FLOAT*, UINT, int*, UINT*);
using GetPixelFormatAttribivArb = BOOL(WINAPI*)(HDC, int, int, UINT, const int*, int*);
using CreateContextAttribsArb = HGLRC(WINAPI*)(HDC, HGLRC, const int*);

// What read_wgl_extensions found. A pointer stays null when its extension is not listed, and the
// display then falls back: choose_without_extension, a legacy wglCreateContext, or no attribute
// reads in describe.
struct WglExtensions {
  std::string names;
  ChoosePixelFormatArb choose_pixel_format = nullptr;
  GetPixelFormatAttribivArb get_pixel_format_attribiv = nullptr;
  CreateContextAttribsArb create_context_attribs = nullptr;
};

// Compares whole space-separated tokens, so a longer name with the same prefix never matches.
// Example: list "A B", name "B": the token "A" differs, then start becomes 2, find gives npos, end
// becomes 3, and "B" matches. An empty list returns false.
bool has_extension(std::string_view list, std::string_view name) {
  std::size_t start = 0;
  while (start < list.size()) {
    std::size_t end = list.find(' ', start);
    if (end == std::string_view::npos) end = list.size();
    if (list.substr(start, end - start) == name) return true;
    start = end + 1;
  }
  return false;
}

// A WGL extension entry point (through void*: PROC's own signature is unrelated to any of them).
template <typename Function>
Function wgl_entry(const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(wglGetProcAddress(name)));
}

// Reads the thread's last error, so it has to run right after the failing call, before another API
// call overwrites that error.
std::string wgl_error(std::string_view call) { return fmt::format("{} failed: {}", call, last_error_text()); }

// A double-buffered RGBA window format with 24 colour bits, 8 alpha bits and no depth or stencil.
// The bootstrap window uses it as is; choose_without_extension overwrites the sizes.
PIXELFORMATDESCRIPTOR basic_descriptor() {
  PIXELFORMATDESCRIPTOR descriptor{};
  descriptor.nSize = sizeof(descriptor);
  descriptor.nVersion = 1;
  descriptor.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  descriptor.iPixelType = PFD_TYPE_RGBA;
  descriptor.cColorBits = 24;
  descriptor.cAlphaBits = 8;
  descriptor.iLayerType = PFD_MAIN_PLANE;
  return descriptor;
}

// Sets `format` on the window's device context unless it has it already.
Result<void> ensure_pixel_format(HDC dc, int format) {
  // A result of 0 means no format is set yet. A window that already carries a different format is
  // refused, so a context and a surface made on one window share one format.
  const int current = GetPixelFormat(dc);
  if (current == format) return {};
  if (current != 0) return Error{"the window already has another pixel format"};
  PIXELFORMATDESCRIPTOR descriptor{};
  // SetPixelFormat takes a descriptor, so it is filled in from the chosen format index first.
  if (DescribePixelFormat(dc, format, sizeof(descriptor), &descriptor) == 0)
    return Error{wgl_error("DescribePixelFormat")};
  if (!SetPixelFormat(dc, format, &descriptor)) return Error{wgl_error("SetPixelFormat")};
  return {};
}

// The throw-away context that WGL's extension entry points are read with.
Result<WglExtensions> read_wgl_extensions() {
  static constexpr wchar_t kClassName[] = L"VozizuGlBootstrap";
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.style = CS_OWNDC;
  window_class.lpfnWndProc = DefWindowProcW;
  window_class.hInstance = instance;
  window_class.lpszClassName = kClassName;
  // This class is separate from the test window's class, and a repeat registration is accepted as
  // above.
  if (!RegisterClassExW(&window_class) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    return Error{wgl_error("RegisterClassExW")};
  }
  // A 1×1 window, never shown, that lives only for this function.
  HWND window =
      CreateWindowExW(0, kClassName, L"", WS_OVERLAPPEDWINDOW, 0, 0, 1, 1, nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return Error{wgl_error("CreateWindowExW")};
  HDC dc = GetDC(window);
  WglExtensions extensions;
  Result<void> outcome;
  PIXELFORMATDESCRIPTOR descriptor = basic_descriptor();
  // ChoosePixelFormat returns 0 when nothing matches. That case shares the SetPixelFormat error
  // text below.
  const int format = ChoosePixelFormat(dc, &descriptor);
  HGLRC context = nullptr;
  if (format == 0 || !SetPixelFormat(dc, format, &descriptor)) {
    outcome = Error{wgl_error("SetPixelFormat")};
  } else if ((context = wglCreateContext(dc)) == nullptr) {
    outcome = Error{wgl_error("wglCreateContext")};
  } else {
    // The caller's current DC and context are saved and restored below, so reading the extensions
    // does not leave the thread without its context.
    HDC previous_dc = wglGetCurrentDC();
    HGLRC previous_context = wglGetCurrentContext();
    if (!wglMakeCurrent(dc, context)) {
      outcome = Error{wgl_error("wglMakeCurrent")};
    } else {
      // This entry point also resolves only with a context current. Without it, names stays empty
      // and all three pointers below stay null.
      auto get_extensions = wgl_entry<GetExtensionsStringArb>("wglGetExtensionsStringARB");
      if (get_extensions != nullptr) {
        const char* names = get_extensions(dc);
        extensions.names = names != nullptr ? names : "";
      }
      if (has_extension(extensions.names, "WGL_ARB_pixel_format")) {
        extensions.choose_pixel_format = wgl_entry<ChoosePixelFormatArb>("wglChoosePixelFormatARB");
        extensions.get_pixel_format_attribiv = wgl_entry<GetPixelFormatAttribivArb>("wglGetPixelFormatAttribivARB");
      }
      if (has_extension(extensions.names, "WGL_ARB_create_context")) {
        extensions.create_context_attribs = wgl_entry<CreateContextAttribsArb>("wglCreateContextAttribsARB");
      }
      // The caller's binding, or no binding, is back in place before the bootstrap context is
      // deleted.
      wglMakeCurrent(previous_dc, previous_context);
    }
    wglDeleteContext(context);
  }
  // The DC and window are dropped on every path, including failures.
  ReleaseDC(window, dc);
  DestroyWindow(window);
  // outcome is assigned only on failure paths; its default value counts as success.
  if (!outcome) return outcome.error();
  return extensions;
}

class WglSurface final : public GlSurface {
 public:
  // The DC comes from GetDC in create_window_surface and is released here. make_current and
  // is_current use it to tell surfaces apart.
  WglSurface(HWND window, HDC dc) : window_(window), dc_(dc) {}
  ~WglSurface() override { ReleaseDC(window_, dc_); }

  Result<void> swap_buffers() override {
    if (!SwapBuffers(dc_)) return Error{wgl_error("SwapBuffers")};
    return {};
  }
  Result<void> set_swap_interval(int interval) override {
    using SwapIntervalExt = BOOL(WINAPI*)(int);
    // Looked up on every call. wglSwapIntervalEXT acts through the context current on the calling
    // thread, so one must be current.
    const auto swap_interval = wgl_entry<SwapIntervalExt>("wglSwapIntervalEXT");
    if (swap_interval == nullptr) return Error{"WGL_EXT_swap_control is not supported"};
    if (!swap_interval(interval)) return Error{wgl_error("wglSwapIntervalEXT")};
    return {};
  }
  HDC dc() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// WGL makes a context current whether or not the GPU was reset under it: a robust context asks the
// driver's reset status after every switch, and one that was reset is reported lost. It stays current
// then; a lost context ignores every call, so dropping its objects touches nothing.
class WglContext final : public GlContext {
 public:
  // owner_ is a reference, so the display has to outlive the context. robust_ turns on the reset
  // check in make_current.
  WglContext(GlDisplay& owner, HGLRC context, bool es, bool robust)
      : owner_(owner), context_(context), es_(es), robust_(robust) {}
  ~WglContext() override {
    // If the context is current on this thread, it is unbound first, so a current context is never
    // deleted.
    if (wglGetCurrentContext() == context_) wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(context_);
  }

  Result<void, GlContextError> make_current(GlSurface& surface) override {
    // The cast assumes the surface was made by a WglDisplay.
    if (!wglMakeCurrent(static_cast<WglSurface&>(surface).dc(), context_)) {
      GlContextError error{GlContextError::Kind::Other, wgl_error("wglMakeCurrent")};
      wglMakeCurrent(nullptr, nullptr);  // no other window's context stays current in its place
      return error;
    }
    if (robust_ && was_reset()) {
      return GlContextError{GlContextError::Kind::ContextLost, "the context was lost in a GPU reset"};
    }
    return {};
  }
  Result<void> make_not_current() override {
    // Does nothing when another context, or none, is current on this thread, so it never unbinds a
    // context it does not own.
    if (wglGetCurrentContext() != context_) return {};
    if (!wglMakeCurrent(nullptr, nullptr)) return Error{wgl_error("wglMakeCurrent")};
    return {};
  }
  bool is_current(const GlSurface& surface) const override {
    // Both the context and the DC must match. The same context bound to another window's DC
    // reports false.
    return wglGetCurrentContext() == context_ && wglGetCurrentDC() == static_cast<const WglSurface&>(surface).dc();
  }
  bool is_es() const override { return es_; }
  GlDisplay& display() const override { return owner_; }

 private:
  using GetGraphicsResetStatus = unsigned int(WINAPI*)();
  // Any non-zero reset status counts as a reset.
  static constexpr unsigned int kGlNoError = 0;

  // Needs the context current; an entry point the driver lacks reports no reset. Looked up through
  // the display, which drops the sentinel values some drivers answer for unknown names.
  bool was_reset() {
    // The lookup needs the context current, so it runs at the first check after a successful
    // switch. A null result is remembered through reset_status_loaded_, so a driver without the
    // function is not asked again.
    if (!reset_status_loaded_) {
      for (const char* name :
           {"glGetGraphicsResetStatus", "glGetGraphicsResetStatusARB", "glGetGraphicsResetStatusKHR"}) {
        reset_status_ = reinterpret_cast<GetGraphicsResetStatus>(owner_.get_proc_address(name));
        if (reset_status_ != nullptr) break;
      }
      reset_status_loaded_ = true;
    }
    return reset_status_ != nullptr && reset_status_() != kGlNoError;
  }

  GlDisplay& owner_;
  HGLRC context_;
  bool es_;
  bool robust_;
  GetGraphicsResetStatus reset_status_ = nullptr;
  bool reset_status_loaded_ = false;
};

class WglDisplay final : public GlDisplay {
 public:
  // Owns the opengl32 module handle from open_wgl_display and frees it on destruction. Contexts
  // hold a reference to this display.
  WglDisplay(HMODULE opengl, WglExtensions extensions) : opengl_(opengl), extensions_(std::move(extensions)) {}
  ~WglDisplay() override { FreeLibrary(opengl_); }

  GlDisplayApi api() const override { return GlDisplayApi::Wgl; }
  std::string api_text() const override { return "WGL"; }
  bool supports_robustness() const override {
    return has_extension(extensions_.names, "WGL_ARB_create_context_robustness");
  }
  // wglGetProcAddress knows no OpenGL 1.1 function: those come from opengl32 itself.
  void* get_proc_address(const char* name) const override {
    // Example: wglGetProcAddress("glClear") gives null, because glClear is an OpenGL 1.1 function,
    // so GetProcAddress on opengl32 supplies it. If both lookups fail, the result is null.
    PROC address = wglGetProcAddress(name);
    // Some drivers answer small sentinel values instead of null for unknown names.
    const auto value = reinterpret_cast<std::intptr_t>(address);
    if (value == 0 || value == 1 || value == 2 || value == 3 || value == -1) {
      address = GetProcAddress(opengl_, name);
    }
    return reinterpret_cast<void*>(address);
  }

  std::optional<GlConfig> first_config(const GlConfigTemplate& config_template, const GlNativeWindow* window) override {
    // Pixel formats are queried on a window's DC, so without a window there is no config.
    if (window == nullptr || window->hwnd == nullptr) return std::nullopt;
    HWND hwnd = static_cast<HWND>(window->hwnd);
    HDC dc = GetDC(hwnd);
    const int format = choose(dc, config_template);
    std::optional<GlConfig> config;
    // The handle stores the pixel format index. create_context and create_window_surface cast it
    // back to int.
    if (format > 0) config = GlConfig{this, static_cast<std::uintptr_t>(format), describe(dc, format)};
    ReleaseDC(hwnd, dc);
    return config;
  }

  Result<std::unique_ptr<GlContext>> create_context(const GlConfig& config, const GlContextRequest& request,
                                                    const GlNativeWindow* window) override {
    // create_on sets the pixel format on this window. The DC is released right after, while the
    // HGLRC lives on in the WglContext.
    if (window == nullptr || window->hwnd == nullptr) return Error{"a WGL context needs a window"};
    HWND hwnd = static_cast<HWND>(window->hwnd);
    HDC dc = GetDC(hwnd);
    auto context = create_on(dc, static_cast<int>(config.handle), request);
    ReleaseDC(hwnd, dc);
    if (!context) return context.error();
    return std::unique_ptr<GlContext>(
        std::make_unique<WglContext>(*this, *context, request.attempt.api == GlClientApi::OpenGlEs, request.robust));
  }

  // Width and height are ignored, because a window surface takes the window's own size.
  Result<std::unique_ptr<GlSurface>> create_window_surface(const GlConfig& config, const GlNativeWindow& window,
                                                           std::uint32_t, std::uint32_t) override {
    HWND hwnd = static_cast<HWND>(window.hwnd);
    if (hwnd == nullptr) return Error{"a WGL surface needs a window"};
    HDC dc = GetDC(hwnd);
    if (dc == nullptr) return Error{wgl_error("GetDC")};
    // If a context was created on this window first, the format already matches and nothing is
    // set. A different config's format fails here.
    auto set = ensure_pixel_format(dc, static_cast<int>(config.handle));
    if (!set) {
      ReleaseDC(hwnd, dc);
      return set.error();
    }
    return std::unique_ptr<GlSurface>(std::make_unique<WglSurface>(hwnd, dc));
  }

  // Always fails.
  Result<std::unique_ptr<GlSurface>> create_offscreen_surface(const GlConfig&, std::uint32_t, std::uint32_t) override {
    return Error{"WGL displays make window surfaces only"};
  }

 private:
  int choose(HDC dc, const GlConfigTemplate& config_template) const {
    if (extensions_.choose_pixel_format == nullptr) return choose_without_extension(dc, config_template);
    // Attribute and value pairs, e.g. color_bits 8 and alpha_bits 8 ask for R8 G8 B8 A8. For
    // wglChoosePixelFormatARB, the bit counts are minimums.
    std::vector<int> attributes{WGL_DRAW_TO_WINDOW_ARB, TRUE,
                                WGL_SUPPORT_OPENGL_ARB, TRUE,
                                WGL_DOUBLE_BUFFER_ARB,  TRUE,
                                WGL_PIXEL_TYPE_ARB,     WGL_TYPE_RGBA_ARB,
                                WGL_RED_BITS_ARB,       config_template.color_bits,
                                WGL_GREEN_BITS_ARB,     config_template.color_bits,
                                WGL_BLUE_BITS_ARB,      config_template.color_bits,
                                WGL_ALPHA_BITS_ARB,     config_template.alpha_bits,
                                WGL_DEPTH_BITS_ARB,     0,
                                WGL_STENCIL_BITS_ARB,   0};
    if (config_template.transparent) attributes.insert(attributes.end(), {WGL_TRANSPARENT_ARB, TRUE});
    // The list ends with a 0 name.
    attributes.push_back(0);
    int format = 0;
    UINT count = 0;
    // At most one format is asked for, the driver's first match. A count of 0 means no match.
    if (!extensions_.choose_pixel_format(dc, attributes.data(), nullptr, 1, &format, &count) || count == 0) return 0;
    return format;
  }

  // Without WGL_ARB_pixel_format: GDI's choice, kept only when it has the template's exact sizes.
  static int choose_without_extension(HDC dc, const GlConfigTemplate& config_template) {
    // Transparency cannot be asked for through GDI, so a transparent template finds nothing on
    // this path.
    if (config_template.transparent) return 0;
    PIXELFORMATDESCRIPTOR wanted = basic_descriptor();
    // cColorBits is the sum of red, green and blue, so a color_bits of 8 becomes 24.
    wanted.cColorBits = static_cast<BYTE>(3 * config_template.color_bits);
    wanted.cAlphaBits = static_cast<BYTE>(config_template.alpha_bits);
    const int format = ChoosePixelFormat(dc, &wanted);
    PIXELFORMATDESCRIPTOR got{};
    if (format == 0 || DescribePixelFormat(dc, format, sizeof(got), &got) == 0) return 0;
    // GDI returns its nearest format, not an exact one, so the sizes are checked here. Only red
    // and alpha are compared.
    if (got.cRedBits != config_template.color_bits || got.cAlphaBits != config_template.alpha_bits) return 0;
    return format;
  }

  // Gives nullopt without WGL_ARB_pixel_format or when the query fails. Callers then keep a
  // default.
  std::optional<int> attribute(HDC dc, int format, int name) const {
    int value = 0;
    if (extensions_.get_pixel_format_attribiv == nullptr ||
        !extensions_.get_pixel_format_attribiv(dc, format, 0, 1, &name, &value)) {
      return std::nullopt;
    }
    return value;
  }

  GlConfigInfo describe(HDC dc, int format) const {
    GlConfigInfo info;
    PIXELFORMATDESCRIPTOR descriptor{};
    // The return value is ignored. On failure the descriptor stays zeroed and every size reads 0.
    DescribePixelFormat(dc, format, sizeof(descriptor), &descriptor);
    // The doubled braces print as literal braces, e.g. 8/8/8 gives "Some(Rgb { r_size: 8, g_size:
    // 8, b_size: 8 })".
    info.buffer_type = fmt::format("Some(Rgb {{ r_size: {}, g_size: {}, b_size: {} }})", descriptor.cRedBits,
                                   descriptor.cGreenBits, descriptor.cBlueBits);
    info.alpha_size = descriptor.cAlphaBits;
    info.num_samples = attribute(dc, format, WGL_SAMPLES_ARB).value_or(0);
    // When the attribute can't be read, hardware_accelerated and supports_transparency keep
    // GlConfigInfo's defaults.
    if (auto acceleration = attribute(dc, format, WGL_ACCELERATION_ARB)) {
      info.hardware_accelerated = *acceleration != WGL_NO_ACCELERATION_ARB;
    }
    if (auto transparent = attribute(dc, format, WGL_TRANSPARENT_ARB)) info.supports_transparency = *transparent != 0;
    info.config_api = "Api(OPENGL)";
    info.srgb_capable = attribute(dc, format, WGL_FRAMEBUFFER_SRGB_CAPABLE_ARB).value_or(0) != 0;
    return info;
  }

  Result<HGLRC> create_on(HDC dc, int format, const GlContextRequest& request) const {
    // The format is set before the context is created, because the new context takes the DC's
    // pixel format.
    auto set = ensure_pixel_format(dc, format);
    if (!set) return set.error();
    if (extensions_.create_context_attribs == nullptr) {
      // Only the legacy context is available: it serves the compatibility attempt alone.
      if (request.attempt.profile != GlProfile::Compatibility || request.attempt.api != GlClientApi::OpenGl ||
          request.robust) {
        return Error{"WGL_ARB_create_context is not available"};
      }
      HGLRC context = wglCreateContext(dc);
      if (context == nullptr) return Error{wgl_error("wglCreateContext")};
      return context;
    }
    // The ES API wins over the profile. {OpenGlEs, 3.0} gets the ES2 profile bit with version 3.0,
    // {OpenGl, Core, 3.3} gets the core bit, and everything else gets compatibility.
    int profile = WGL_CONTEXT_COMPATIBILITY_PROFILE_BIT_ARB;
    if (request.attempt.api == GlClientApi::OpenGlEs) {
      profile = WGL_CONTEXT_ES2_PROFILE_BIT_EXT;
    } else if (request.attempt.profile == GlProfile::Core) {
      profile = WGL_CONTEXT_CORE_PROFILE_BIT_ARB;
    }
    int flags = 0;
    if (request.debug) flags |= WGL_CONTEXT_DEBUG_BIT_ARB;
    if (request.robust) flags |= WGL_CONTEXT_ROBUST_ACCESS_BIT_ARB;
    std::vector<int> attributes{WGL_CONTEXT_MAJOR_VERSION_ARB, request.attempt.major,
                                WGL_CONTEXT_MINOR_VERSION_ARB, request.attempt.minor,
                                WGL_CONTEXT_PROFILE_MASK_ARB,  profile,
                                WGL_CONTEXT_FLAGS_ARB,         flags};
    if (request.robust) {
      // Lose-on-reset is the strategy that lets was_reset see a reset.
      attributes.insert(attributes.end(), {WGL_CONTEXT_RESET_NOTIFICATION_STRATEGY_ARB, WGL_LOSE_CONTEXT_ON_RESET_ARB});
    }
    attributes.push_back(0);
    // No share context is passed.
    HGLRC context = extensions_.create_context_attribs(dc, nullptr, attributes.data());
    if (context == nullptr) return Error{wgl_error("wglCreateContextAttribsARB")};
    return context;
  }

  HMODULE opengl_;
  WglExtensions extensions_;
};

Result<std::unique_ptr<GlDisplay>> open_wgl_display(const GlNativeWindow* window) {
  // A null window or HWND is refused. The extensions are read on the bootstrap window, not on this
  // one.
  if (window == nullptr || window->hwnd == nullptr) return Error{"a WGL display needs a window"};
  HMODULE opengl = LoadLibraryW(L"opengl32.dll");
  if (opengl == nullptr) return Error{wgl_error("LoadLibraryW(opengl32.dll)")};
  auto extensions = read_wgl_extensions();
  if (!extensions) {
    // The module is freed on failure. On success, the display takes ownership of it.
    FreeLibrary(opengl);
    return extensions.error();
  }
  return std::unique_ptr<GlDisplay>(std::make_unique<WglDisplay>(opengl, std::move(extensions).value()));
}

}  // namespace

// WGL is listed before EGL.
std::vector<GlDisplayApi> native_gl_display_apis() { return {GlDisplayApi::Wgl, GlDisplayApi::Egl}; }

Result<std::unique_ptr<GlDisplay>> open_native_gl_display(GlDisplayApi api, const GlNativeWindow* window) {
  // Any api other than Wgl goes to EGL.
  if (api == GlDisplayApi::Wgl) return open_wgl_display(window);
  auto target = egl_native_target(window);
  if (!target) return target.error();
  return open_egl_display(*target);
}

std::unique_ptr<DynamicLibrary> load_egl_library() {
  return DynamicLibrary::open("libEGL.dll", DynamicLibrary::Unload::Never);
}

Result<EglNativeTarget> egl_native_target(const GlNativeWindow*) {
  // Every window maps to the same target.
  return EglNativeTarget{0, nullptr, false};  // EGL_DEFAULT_DISPLAY
}

// EGL gets the HWND's value as its native window.
std::uintptr_t egl_native_window(const GlNativeWindow& window) { return reinterpret_cast<std::uintptr_t>(window.hwnd); }

Result<std::unique_ptr<GlDisplay>> create_headless_gl_display() {
  // Always fails.
  return Error{"headless GL displays are not available on Windows"};
}

}  // namespace vozizu::platform
