// The EGL display: libEGL loaded at run time (no EGL headers or import library are needed, so the
// same code serves libEGL.dll on Windows and Mesa's libEGL.so.1 on Linux).
//
// Configurations: eglChooseConfig with the template's sizes, no depth or stencil, window surfaces
// (off-screen pbuffers on a headless display) and no client-API constraint; EGL's own order decides
// which is first. Contexts: eglBindAPI for the attempt's API, then eglCreateContext with the
// version, the profile (desktop OpenGL), the debug flag and, for robust requests, robust access with
// lose-context-on-reset (EGL 1.5 attributes, or EGL_EXT_create_context_robustness before 1.5).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "vozizu/platform/gl_display.h"
#include "vozizu/platform/internal/gl_backends.h"

namespace vozizu::platform {

namespace {

#if defined(_WIN32)
// On Windows the EGL entry points use the stdcall convention, so the function pointer types below
// must carry it.
#define VOZIZU_EGL_APIENTRY __stdcall
#else
#define VOZIZU_EGL_APIENTRY
#endif

using EGLint = std::int32_t;
using EGLBoolean = unsigned int;
using EGLenum = unsigned int;
using EGLDisplay = void*;
using EGLConfig = void*;
using EGLContext = void*;
using EGLSurface = void*;

// EGL enumerant values are declared here because no EGL header is included. Only the names used by
// this file are listed.
constexpr EGLint EGL_CONTEXT_LOST = 0x300E;
constexpr EGLint EGL_NONE = 0x3038;
constexpr EGLint EGL_ALPHA_SIZE = 0x3021;
constexpr EGLint EGL_BLUE_SIZE = 0x3022;
constexpr EGLint EGL_GREEN_SIZE = 0x3023;
constexpr EGLint EGL_RED_SIZE = 0x3024;
constexpr EGLint EGL_DEPTH_SIZE = 0x3025;
constexpr EGLint EGL_STENCIL_SIZE = 0x3026;
constexpr EGLint EGL_CONFIG_CAVEAT = 0x3027;
constexpr EGLint EGL_SAMPLES = 0x3031;
constexpr EGLint EGL_SURFACE_TYPE = 0x3033;
constexpr EGLint EGL_COLOR_BUFFER_TYPE = 0x303F;
constexpr EGLint EGL_RENDERABLE_TYPE = 0x3040;
constexpr EGLint EGL_SLOW_CONFIG = 0x3050;
constexpr EGLint EGL_VERSION = 0x3054;
constexpr EGLint EGL_EXTENSIONS = 0x3055;
constexpr EGLint EGL_DRAW = 0x3059;
constexpr EGLint EGL_HEIGHT = 0x3056;
constexpr EGLint EGL_WIDTH = 0x3057;
constexpr EGLint EGL_BACK_BUFFER = 0x3084;
constexpr EGLint EGL_RENDER_BUFFER = 0x3086;
constexpr EGLint EGL_GL_COLORSPACE_LINEAR = 0x308A;
constexpr EGLint EGL_RGB_BUFFER = 0x308E;
constexpr EGLint EGL_CONTEXT_CLIENT_TYPE = 0x3097;
constexpr EGLint EGL_CONTEXT_MAJOR_VERSION = 0x3098;
constexpr EGLint EGL_GL_COLORSPACE = 0x309D;
constexpr EGLenum EGL_OPENGL_ES_API = 0x30A0;
constexpr EGLenum EGL_OPENGL_API = 0x30A2;
constexpr EGLint EGL_CONTEXT_MINOR_VERSION = 0x30FB;
constexpr EGLint EGL_CONTEXT_FLAGS_KHR = 0x30FC;
constexpr EGLint EGL_CONTEXT_OPENGL_PROFILE_MASK = 0x30FD;
constexpr EGLint EGL_CONTEXT_OPENGL_ROBUST_ACCESS_EXT = 0x30BF;
constexpr EGLint EGL_CONTEXT_OPENGL_RESET_NOTIFICATION_STRATEGY_EXT = 0x3138;
constexpr EGLint EGL_CONTEXT_OPENGL_DEBUG = 0x31B0;
constexpr EGLint EGL_CONTEXT_OPENGL_ROBUST_ACCESS = 0x31B2;
constexpr EGLint EGL_CONTEXT_OPENGL_RESET_NOTIFICATION_STRATEGY = 0x31BD;
constexpr EGLint EGL_LOSE_CONTEXT_ON_RESET = 0x31BF;
constexpr EGLint EGL_PBUFFER_BIT = 0x0001;
constexpr EGLint EGL_WINDOW_BIT = 0x0004;
constexpr EGLint EGL_OPENGL_ES_BIT = 0x0001;
constexpr EGLint EGL_OPENVG_BIT = 0x0002;
constexpr EGLint EGL_OPENGL_ES2_BIT = 0x0004;
constexpr EGLint EGL_OPENGL_BIT = 0x0008;
constexpr EGLint EGL_OPENGL_ES3_BIT = 0x0040;
constexpr EGLint EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT = 0x0001;
constexpr EGLint EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT = 0x0002;
constexpr EGLint EGL_CONTEXT_OPENGL_DEBUG_BIT_KHR = 0x0001;

// Pointers to libEGL's entry points, filled by load_all. Every member except
// eglGetPlatformDisplayEXT is required.
struct EglFunctions {
  void*(VOZIZU_EGL_APIENTRY* eglGetProcAddress)(const char*) = nullptr;
  EGLDisplay(VOZIZU_EGL_APIENTRY* eglGetDisplay)(void*) = nullptr;
  // An extension function, so it is not looked up as a library symbol. load_all fetches it through
  // eglGetProcAddress, and it stays null when the implementation lacks it.
  EGLDisplay(VOZIZU_EGL_APIENTRY* eglGetPlatformDisplayEXT)(EGLenum, void*, const EGLint*) = nullptr;
  EGLBoolean(VOZIZU_EGL_APIENTRY* eglInitialize)(EGLDisplay, EGLint*, EGLint*) = nullptr;
  EGLBoolean(VOZIZU_EGL_APIENTRY* eglTerminate)(EGLDisplay) = nullptr;
  const char*(VOZIZU_EGL_APIENTRY* eglQueryString)(EGLDisplay, EGLint) = nullptr;
  EGLBoolean(VOZIZU_EGL_APIENTRY* eglChooseConfig)(EGLDisplay, const EGLint*, EGLConfig*, EGLint, EGLint*) = nullptr;
  EGLBoolean(VOZIZU_EGL_APIENTRY* eglGetConfigAttrib)(EGLDisplay, EGLConfig, EGLint, EGLint*) = nullptr;
  EGLBoolean(VOZIZU_EGL_APIENTRY* eglBindAPI)(EGLenum) = nullptr;
  EGLContext(VOZIZU_EGL_APIENTRY* eglCreateContext)(EGLDisplay, EGLConfig, EGLContext, const EGLint*) = nullptr;
  EGLBoolean(VOZIZU_EGL_APIENTRY* eglDestroyContext)(EGLDisplay, EGLContext) = nullptr;
  EGLBoolean(VOZIZU_EGL_APIENTRY* eglMakeCurrent)(EGLDisplay, EGLSurface, EGLSurface, EGLContext) = nullptr;
  EGLContext(VOZIZU_EGL_APIENTRY* eglGetCurrentContext)() = nullptr;
  EGLSurface(VOZIZU_EGL_APIENTRY* eglGetCurrentSurface)(EGLint) = nullptr;
  EGLBoolean(VOZIZU_EGL_APIENTRY* eglQueryContext)(EGLDisplay, EGLContext, EGLint, EGLint*) = nullptr;
  EGLSurface(VOZIZU_EGL_APIENTRY* eglCreateWindowSurface)(EGLDisplay, EGLConfig, std::uintptr_t,
                                                          const EGLint*) = nullptr;
  EGLSurface(VOZIZU_EGL_APIENTRY* eglCreatePbufferSurface)(EGLDisplay, EGLConfig, const EGLint*) = nullptr;
  EGLBoolean(VOZIZU_EGL_APIENTRY* eglDestroySurface)(EGLDisplay, EGLSurface) = nullptr;
  EGLBoolean(VOZIZU_EGL_APIENTRY* eglSwapBuffers)(EGLDisplay, EGLSurface) = nullptr;
  EGLBoolean(VOZIZU_EGL_APIENTRY* eglSwapInterval)(EGLDisplay, EGLint) = nullptr;
  EGLint(VOZIZU_EGL_APIENTRY* eglGetError)() = nullptr;
};

template <typename Function>
bool load(const DynamicLibrary& library, Function& member, const char* name) {
  // Converts the untyped symbol address to the member's exact function pointer type, which must
  // match the real signature.
  member = reinterpret_cast<Function>(library.symbol(name));
  return member != nullptr;
}

// Each load runs before the `&& ok`, so every symbol is looked up even after one is missing. The
// result is true only if all twenty are present.
bool load_all(const DynamicLibrary& library, EglFunctions& egl) {
  bool ok = load(library, egl.eglGetProcAddress, "eglGetProcAddress");
  ok = load(library, egl.eglGetDisplay, "eglGetDisplay") && ok;
  ok = load(library, egl.eglInitialize, "eglInitialize") && ok;
  ok = load(library, egl.eglTerminate, "eglTerminate") && ok;
  ok = load(library, egl.eglQueryString, "eglQueryString") && ok;
  ok = load(library, egl.eglChooseConfig, "eglChooseConfig") && ok;
  ok = load(library, egl.eglGetConfigAttrib, "eglGetConfigAttrib") && ok;
  ok = load(library, egl.eglBindAPI, "eglBindAPI") && ok;
  ok = load(library, egl.eglCreateContext, "eglCreateContext") && ok;
  ok = load(library, egl.eglDestroyContext, "eglDestroyContext") && ok;
  ok = load(library, egl.eglMakeCurrent, "eglMakeCurrent") && ok;
  ok = load(library, egl.eglGetCurrentContext, "eglGetCurrentContext") && ok;
  ok = load(library, egl.eglGetCurrentSurface, "eglGetCurrentSurface") && ok;
  ok = load(library, egl.eglQueryContext, "eglQueryContext") && ok;
  ok = load(library, egl.eglCreateWindowSurface, "eglCreateWindowSurface") && ok;
  ok = load(library, egl.eglCreatePbufferSurface, "eglCreatePbufferSurface") && ok;
  ok = load(library, egl.eglDestroySurface, "eglDestroySurface") && ok;
  ok = load(library, egl.eglSwapBuffers, "eglSwapBuffers") && ok;
  ok = load(library, egl.eglSwapInterval, "eglSwapInterval") && ok;
  ok = load(library, egl.eglGetError, "eglGetError") && ok;
  if (ok) {
    // Fetched only when the core set loaded, because eglGetProcAddress itself is one of them. A
    // null result is allowed here and checked when a platform display is asked for.
    egl.eglGetPlatformDisplayEXT =
        reinterpret_cast<decltype(egl.eglGetPlatformDisplayEXT)>(egl.eglGetProcAddress("eglGetPlatformDisplayEXT"));
  }
  return ok;
}

// Matches whole space-separated tokens only. Example: for the list "EGL_A EGL_B" and the name
// "EGL_B", the first token [0, 5) does not match; start becomes 6, no space follows, end is 11,
// and "EGL_B" matches. A name that is only a prefix of a token never matches, and an empty list
// returns false.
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

class EglDisplay;

// Example: the call "eglMakeCurrent" with code EGL_CONTEXT_LOST gives "eglMakeCurrent failed: EGL
// error 0x300E", with four upper-case hex digits.
std::string egl_error_text(std::string_view call, EGLint code) {
  return fmt::format("{} failed: EGL error 0x{:04X}", call, static_cast<unsigned>(code));
}

// eglGetError returns the calling thread's last error and resets it, so this must run right after
// the failing call, before any other EGL call.
std::string egl_error(const EglFunctions& egl, std::string_view call) {
  return egl_error_text(call, egl.eglGetError());
}

// Owns one EGL window or pbuffer surface and destroys it on destruction. egl_ refers to the
// function table inside the EglDisplay, so a surface must be destroyed before its display.
class EglSurface final : public GlSurface {
 public:
  EglSurface(const EglFunctions& egl, EGLDisplay display, EGLSurface surface)
      : egl_(egl), display_(display), surface_(surface) {}
  ~EglSurface() override { egl_.eglDestroySurface(display_, surface_); }

  Result<void> swap_buffers() override {
    if (!egl_.eglSwapBuffers(display_, surface_)) return Error{egl_error(egl_, "eglSwapBuffers")};
    return {};
  }
  Result<void> set_swap_interval(int interval) override {
    // eglSwapInterval acts on the surface that is current on this thread, not on surface_, so the
    // caller must make this surface current first.
    if (!egl_.eglSwapInterval(display_, interval)) return Error{egl_error(egl_, "eglSwapInterval")};
    return {};
  }
  // The raw surface that EglContext passes to eglMakeCurrent and compares in is_current.
  EGLSurface handle() const { return surface_; }

 private:
  const EglFunctions& egl_;
  EGLDisplay display_;
  EGLSurface surface_;
};

// Owns one EGL context together with the client API it was created for. Like the surface, it
// refers to the display's function table and must not outlive the display.
class EglContext final : public GlContext {
 public:
  EglContext(GlDisplay& owner, const EglFunctions& egl, EGLDisplay display, EGLContext context, EGLenum api)
      : owner_(owner), egl_(egl), display_(display), context_(context), api_(api) {}
  ~EglContext() override { egl_.eglDestroyContext(display_, context_); }

  Result<void, GlContextError> make_current(GlSurface& surface) override {
    // The surface must come from an EGL display; the static_cast does not check its type.
    EGLSurface target = static_cast<EglSurface&>(surface).handle();
    // EGL keeps a current context per bound API on each thread, so the context's API is bound
    // first, so that eglMakeCurrent targets the right slot.
    egl_.eglBindAPI(api_);
    if (egl_.eglMakeCurrent(display_, target, target, context_)) return {};
    // Read before the releasing eglMakeCurrent below, which would replace the thread's last error.
    const EGLint code = egl_.eglGetError();
    std::string text = egl_error_text("eglMakeCurrent", code);
    // The failed call left the thread's earlier context current, possibly another window's: release
    // it, so that GL calls meant for this context (drawing, or dropping its objects) cannot reach the
    // objects of another one, which have the same names.
    egl_.eglMakeCurrent(display_, nullptr, nullptr, nullptr);
    // Only EGL_CONTEXT_LOST is reported as a lost context, so callers can tell a reset apart from
    // other failures.
    const auto kind = code == EGL_CONTEXT_LOST ? GlContextError::Kind::ContextLost : GlContextError::Kind::Other;
    return GlContextError{kind, std::move(text)};
  }
  Result<void> make_not_current() override {
    if (!egl_.eglMakeCurrent(display_, nullptr, nullptr, nullptr)) return Error{egl_error(egl_, "eglMakeCurrent")};
    return {};
  }
  bool is_current(const GlSurface& surface) const override {
    // eglGetCurrentContext answers for the bound API, so it is bound first. Both the context and
    // the draw surface must match.
    egl_.eglBindAPI(api_);
    return egl_.eglGetCurrentContext() == context_ &&
           egl_.eglGetCurrentSurface(EGL_DRAW) == static_cast<const EglSurface&>(surface).handle();
  }
  // ES unless the driver answers that the context is desktop OpenGL; a failed query counts as ES.
  bool is_es() const override {
    EGLint type = 0;
    // A failed query leaves the answer as ES. Any type other than EGL_OPENGL_API also counts as
    // ES.
    if (!egl_.eglQueryContext(display_, context_, EGL_CONTEXT_CLIENT_TYPE, &type)) return true;
    return static_cast<EGLenum>(type) != EGL_OPENGL_API;
  }
  GlDisplay& display() const override { return owner_; }

 private:
  GlDisplay& owner_;
  const EglFunctions& egl_;
  EGLDisplay display_;
  EGLContext context_;
  EGLenum api_;
};

// Owns the loaded library, a copy of its function table, and the initialised EGL display. The
// surfaces and contexts it creates refer to its table, so they must be destroyed before it.
class EglDisplay final : public GlDisplay {
 public:
  EglDisplay(std::unique_ptr<DynamicLibrary> library, const EglFunctions& egl, EGLDisplay display, EGLint major,
             EGLint minor, bool headless)
      : library_(std::move(library)), egl_(egl), display_(display), major_(major), minor_(minor), headless_(headless) {
    const char* extensions = egl_.eglQueryString(display_, EGL_EXTENSIONS);
    // Read once at construction. A null answer becomes an empty list, for which has_extension
    // finds nothing.
    extensions_ = extensions != nullptr ? extensions : "";
  }
  // Releases the thread's context before terminating: Mesa keeps a terminated display's driver state,
  // with its window system connection, while one of its contexts is current, and takes it up again
  // when the display is initialised anew.
  ~EglDisplay() override {
    egl_.eglMakeCurrent(display_, nullptr, nullptr, nullptr);
    egl_.eglTerminate(display_);
  }

  GlDisplayApi api() const override { return GlDisplayApi::Egl; }
  std::string api_text() const override { return fmt::format("EGL {}.{}", major_, minor_); }
  bool supports_robustness() const override {
    // Robust contexts are offered on EGL 1.5 or later, or through the EXT robustness extension on
    // older versions.
    return at_least_1_5() || has_extension(extensions_, "EGL_EXT_create_context_robustness");
  }
  // Resolves GL functions for the caller through EGL, with the library kept loaded by library_.
  void* get_proc_address(const char* name) const override { return egl_.eglGetProcAddress(name); }

  std::optional<GlConfig> first_config(const GlConfigTemplate& config_template, const GlNativeWindow*) override {
    const EGLint attributes[] = {
        EGL_COLOR_BUFFER_TYPE,
        EGL_RGB_BUFFER,
        EGL_RED_SIZE,
        config_template.color_bits,
        EGL_GREEN_SIZE,
        config_template.color_bits,
        EGL_BLUE_SIZE,
        config_template.color_bits,
        EGL_ALPHA_SIZE,
        config_template.alpha_bits,
        EGL_DEPTH_SIZE,
        0,
        EGL_STENCIL_SIZE,
        0,
        EGL_SURFACE_TYPE,
        headless_ ? EGL_PBUFFER_BIT : EGL_WINDOW_BIT,
        EGL_RENDERABLE_TYPE,
        0,  // a mask of nothing: any client API
        EGL_NONE,
    };
    EGLConfig config = nullptr;
    EGLint count = 0;
    // Only one config is asked for. A count below 1 means nothing matched the template, which
    // returns no config rather than an error.
    if (!egl_.eglChooseConfig(display_, attributes, &config, 1, &count) || count < 1) return std::nullopt;
    // The EGLConfig pointer is stored as an integer handle, and the create functions cast it back.
    // The config is only valid on this display.
    return GlConfig{this, reinterpret_cast<std::uintptr_t>(config), describe(config)};
  }

  Result<std::unique_ptr<GlContext>> create_context(const GlConfig& config, const GlContextRequest& request,
                                                    const GlNativeWindow*) override {
    // Any attempt that is not OpenGL ES is made as desktop OpenGL.
    const bool es = request.attempt.api == GlClientApi::OpenGlEs;
    const EGLenum api = es ? EGL_OPENGL_ES_API : EGL_OPENGL_API;
    if (!egl_.eglBindAPI(api)) return Error{egl_error(egl_, "eglBindAPI")};

    // The version attributes come first and the optional pairs are appended after them. EGL_NONE
    // must end the list.
    std::vector<EGLint> attributes{EGL_CONTEXT_MAJOR_VERSION, request.attempt.major, EGL_CONTEXT_MINOR_VERSION,
                                   request.attempt.minor};
    // A profile mask is given only for desktop OpenGL.
    if (!es) {
      attributes.insert(attributes.end(),
                        {EGL_CONTEXT_OPENGL_PROFILE_MASK, request.attempt.profile == GlProfile::Core
                                                              ? EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT
                                                              : EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT});
    }
    if (request.debug) {
      // EGL 1.5 has a debug attribute of its own. Before 1.5 the KHR flags attribute is used when
      // that extension is listed; otherwise the request goes ahead without debug.
      if (at_least_1_5()) {
        attributes.insert(attributes.end(), {EGL_CONTEXT_OPENGL_DEBUG, 1});
      } else if (has_extension(extensions_, "EGL_KHR_create_context")) {
        attributes.insert(attributes.end(), {EGL_CONTEXT_FLAGS_KHR, EGL_CONTEXT_OPENGL_DEBUG_BIT_KHR});
      }
    }
    if (request.robust) {
      // EGL 1.5 takes the core attribute names. Older versions take the EXT names, and both forms
      // ask for lose-context-on-reset.
      if (at_least_1_5()) {
        attributes.insert(attributes.end(),
                          {EGL_CONTEXT_OPENGL_ROBUST_ACCESS, 1, EGL_CONTEXT_OPENGL_RESET_NOTIFICATION_STRATEGY,
                           EGL_LOSE_CONTEXT_ON_RESET});
      } else {
        attributes.insert(attributes.end(),
                          {EGL_CONTEXT_OPENGL_ROBUST_ACCESS_EXT, 1, EGL_CONTEXT_OPENGL_RESET_NOTIFICATION_STRATEGY_EXT,
                           EGL_LOSE_CONTEXT_ON_RESET});
      }
    }
    attributes.push_back(EGL_NONE);

    EGLContext context =
        egl_.eglCreateContext(display_, reinterpret_cast<EGLConfig>(config.handle), nullptr, attributes.data());
    if (context == nullptr) return Error{egl_error(egl_, "eglCreateContext")};
    // Passes the bound API so that make_current and is_current can bind it again later.
    return std::unique_ptr<GlContext>(std::make_unique<EglContext>(*this, egl_, display_, context, api));
  }

  Result<std::unique_ptr<GlSurface>> create_window_surface(const GlConfig& config, const GlNativeWindow& window,
                                                           std::uint32_t, std::uint32_t) override {
    // A headless display's configs were chosen with the pbuffer bit only, so window surfaces are
    // refused before any EGL call.
    if (headless_) return Error{"a headless EGL display has no window surfaces"};
    std::vector<EGLint> attributes{EGL_RENDER_BUFFER, EGL_BACK_BUFFER};
    // The linear colorspace is requested only where EGL understands the attribute, which is EGL
    // 1.5 or the KHR colorspace extension.
    if (at_least_1_5() || has_extension(extensions_, "EGL_KHR_gl_colorspace")) {
      attributes.insert(attributes.end(), {EGL_GL_COLORSPACE, EGL_GL_COLORSPACE_LINEAR});
    }
    attributes.push_back(EGL_NONE);
    // egl_native_window turns the platform window into the integer form eglCreateWindowSurface
    // takes here.
    EGLSurface surface = egl_.eglCreateWindowSurface(display_, reinterpret_cast<EGLConfig>(config.handle),
                                                     egl_native_window(window), attributes.data());
    // The width and height parameters go unused: the window surface follows the native window's
    // size.
    if (surface == nullptr) return Error{egl_error(egl_, "eglCreateWindowSurface")};
    return std::unique_ptr<GlSurface>(std::make_unique<EglSurface>(egl_, display_, surface));
  }

  Result<std::unique_ptr<GlSurface>> create_offscreen_surface(const GlConfig& config, std::uint32_t width,
                                                              std::uint32_t height) override {
    if (!headless_) return Error{"off-screen surfaces are made on a headless display only"};
    // Sizes are raised to at least 1, so a request of 0 x 0 makes a 1 x 1 pbuffer.
    const EGLint attributes[] = {EGL_WIDTH, static_cast<EGLint>(std::max<std::uint32_t>(width, 1)), EGL_HEIGHT,
                                 static_cast<EGLint>(std::max<std::uint32_t>(height, 1)), EGL_NONE};
    EGLSurface surface = egl_.eglCreatePbufferSurface(display_, reinterpret_cast<EGLConfig>(config.handle), attributes);
    if (surface == nullptr) return Error{egl_error(egl_, "eglCreatePbufferSurface")};
    return std::unique_ptr<GlSurface>(std::make_unique<EglSurface>(egl_, display_, surface));
  }

 private:
  // Examples: 1.4 gives false, 1.5 gives true, and 2.0 gives true.
  bool at_least_1_5() const { return major_ > 1 || (major_ == 1 && minor_ >= 5); }

  // The query's result is not checked: a failed query returns 0.
  EGLint attribute(EGLConfig config, EGLint name) const {
    EGLint value = 0;
    egl_.eglGetConfigAttrib(display_, config, name, &value);
    return value;
  }

  // Builds the config description from queried attributes. Each attribute that cannot be queried
  // reads as 0.
  GlConfigInfo describe(EGLConfig config) const {
    GlConfigInfo info;
    if (attribute(config, EGL_COLOR_BUFFER_TYPE) == EGL_RGB_BUFFER) {
      // Braces are doubled so that fmt prints literal braces. For example, sizes 8, 8, 8 give
      // "Some(Rgb { r_size: 8, g_size: 8, b_size: 8 })".
      info.buffer_type =
          fmt::format("Some(Rgb {{ r_size: {}, g_size: {}, b_size: {} }})", attribute(config, EGL_RED_SIZE),
                      attribute(config, EGL_GREEN_SIZE), attribute(config, EGL_BLUE_SIZE));
    } else {
      info.buffer_type = "None";
    }
    info.alpha_size = attribute(config, EGL_ALPHA_SIZE);
    info.num_samples = attribute(config, EGL_SAMPLES);
    // Every config without the slow caveat counts as hardware accelerated, including one whose
    // caveat query failed.
    info.hardware_accelerated = attribute(config, EGL_CONFIG_CAVEAT) != EGL_SLOW_CONFIG;
    const EGLint renderable = attribute(config, EGL_RENDERABLE_TYPE);
    std::vector<std::string_view> apis;
    if (renderable & EGL_OPENGL_BIT) apis.push_back("OPENGL");
    if (renderable & EGL_OPENGL_ES_BIT) apis.push_back("GLES1");
    if (renderable & EGL_OPENGL_ES2_BIT) apis.push_back("GLES2");
    if (renderable & EGL_OPENGL_ES3_BIT) apis.push_back("GLES3");
    if (renderable & EGL_OPENVG_BIT) apis.push_back("OPENVG");
    // Example: a mask with the OpenGL and ES2 bits gives "Api(OPENGL | GLES2)"; an empty mask
    // gives "Api()".
    info.config_api = fmt::format("Api({})", fmt::join(apis, " | "));
    // Decided by the display's EGL version or extensions, not by the config itself.
    info.srgb_capable = at_least_1_5() || has_extension(extensions_, "EGL_KHR_gl_colorspace");
    return info;
  }

  std::unique_ptr<DynamicLibrary> library_;
  // A copy of the loaded table. The surfaces and contexts this display creates keep references to
  // this member.
  EglFunctions egl_;
  EGLDisplay display_;
  EGLint major_;
  EGLint minor_;
  bool headless_;
  // The display's extension list, read once in the constructor and searched by has_extension.
  std::string extensions_;
};

}  // namespace

// Loads libEGL and its functions, gets the display for the target's native display, refuses one
// that is already initialised, and initialises it. Every failure before the display object exists
// returns an error and unloads the library when it goes out of scope.
Result<std::unique_ptr<GlDisplay>> open_egl_display(const EglNativeTarget& target) {
  std::unique_ptr<DynamicLibrary> library = load_egl_library();
  if (!library) return Error{"the EGL library could not be loaded"};
  EglFunctions egl;
  if (!load_all(*library, egl)) return Error{"the EGL library lacks a core EGL function"};

  EGLDisplay display = nullptr;
  // A nonzero platform asks for the platform-display path, which needs the extension function. A
  // platform of 0 uses plain eglGetDisplay.
  if (target.platform != 0) {
    if (egl.eglGetPlatformDisplayEXT == nullptr) return Error{"EGL cannot open platform displays"};
    display = egl.eglGetPlatformDisplayEXT(target.platform, target.native_display, nullptr);
  } else {
    display = egl.eglGetDisplay(target.native_display);
  }
  if (display == nullptr) return Error{egl_error(egl, "eglGetDisplay")};
  // EGL keeps one display per native display for the whole process, found again by the native
  // display's address. One that is initialised already is not ours: another GL display holds it (and
  // its end would end ours), or one was left open past the window system connection it was made on
  // and a new connection got that address (it would draw through the closed connection).
  if (egl.eglQueryString(display, EGL_VERSION) != nullptr) {
    // eglQueryString returns null for a display that is not initialised, so a non-null version
    // string marks one that is already in use.
    return Error{"the EGL display of this native display is open already"};
  }
  EGLint major = 0;
  EGLint minor = 0;
  // eglInitialize reports the implementation's EGL version. at_least_1_5 and api_text rely on that
  // version.
  if (!egl.eglInitialize(display, &major, &minor)) return Error{egl_error(egl, "eglInitialize")};
  // The library moves into the display, so the function pointers stay valid for as long as the
  // display lives.
  return std::unique_ptr<GlDisplay>(
      std::make_unique<EglDisplay>(std::move(library), egl, display, major, minor, target.headless));
}

}  // namespace vozizu::platform
