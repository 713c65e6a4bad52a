// The order of attempts of the GL set-up; the APIs themselves are the backends' business.

#include <algorithm>
#include <vector>

#include "vozizu/base/log.h"
#include "vozizu/platform/gl_display.h"
#include "vozizu/platform/internal/gl_backends.h"

namespace vozizu::platform {

namespace {

// Target string under which every log line in this file is written.
constexpr std::string_view kTarget = "vozizu::renderer::platform";

// Formats an optional bool in the None / Some(...) style of the debug log below.
std::string optional_bool_text(const std::optional<bool>& value) {
  if (!value) return "None";
  return *value ? "Some(true)" : "Some(false)";
}

}  // namespace

// Tries each native display API in turn and returns the first that opens. If all fail, the error
// of the last attempt is returned; if the list is empty, the "no GL display API is available"
// error is.
Result<std::unique_ptr<GlDisplay>> create_gl_display(const GlNativeWindow* window, bool prefer_egl) {
  std::vector<GlDisplayApi> order = native_gl_display_apis();
  if (prefer_egl) {
    // stable_partition moves Egl to the front and keeps the others in their relative order, so {A,
    // Egl, B} becomes {Egl, A, B}.
    std::stable_partition(order.begin(), order.end(), [](GlDisplayApi api) { return api == GlDisplayApi::Egl; });
  }
  Error last{"no GL display API is available"};
  for (GlDisplayApi api : order) {
    auto display = open_native_gl_display(api, window);
    if (display.ok()) {
      log::info(kTarget, "Using {}", (*display)->api_text());
      return std::move(display).value();
    }
    last = display.error();
  }
  return last;
}

// Templates are tried in kGlConfigTemplates order, so an earlier template wins even when a later
// one would also match.
Result<GlConfig> pick_gl_config(GlDisplay& display, const GlNativeWindow* window) {
  for (const GlConfigTemplate& config_template : kGlConfigTemplates) {
    std::optional<GlConfig> config = display.first_config(config_template, window);
    if (!config) continue;
    // The check skips building the long debug message when debug logging is off.
    if (log::enabled(log::Level::Debug)) {
      const GlConfigInfo& info = config->info;
      log::debug(kTarget,
                 "Picked GL Config:\n  buffer_type: {}\n  alpha_size: {}\n  num_samples: {}\n"
                 "  hardware_accelerated: {}\n  supports_transparency: {}\n  config_api: {}\n  srgb_capable: {}",
                 info.buffer_type, info.alpha_size, info.num_samples, optional_bool_text(info.hardware_accelerated),
                 optional_bool_text(info.supports_transparency), info.config_api, info.srgb_capable);
    }
    return *std::move(config);
  }
  return Error{"failed to find suitable GL configuration."};
}

Result<std::unique_ptr<GlContext>> create_gl_context(GlDisplay& display, const GlConfig& config,
                                                     const GlNativeWindow* window) {
  return create_gl_context(display, config, window, kGlContextAttempts);
}

// Each attempt is tried in order; when the display supports robustness, it is tried with
// robustness first and then without. So two attempts on such a display make up to four
// create_context calls. Debug contexts are requested whenever logging reaches the debug level. An
// empty span yields the "no GL context attempt was made" error.
Result<std::unique_ptr<GlContext>> create_gl_context(GlDisplay& display, const GlConfig& config,
                                                     const GlNativeWindow* window,
                                                     std::span<const GlContextAttempt> attempts) {
  const bool debug = log::max_level() >= log::Level::Debug;
  std::vector<bool> robustness{false};
  if (display.supports_robustness()) robustness = {true, false};

  Error last{"no GL context attempt was made"};
  for (const GlContextAttempt& attempt : attempts) {
    for (bool robust : robustness) {
      auto context = display.create_context(config, GlContextRequest{attempt, robust, debug}, window);
      if (context.ok()) return std::move(context).value();
      last = context.error();
    }
  }
  return last;
}

Result<std::unique_ptr<GlSurface>> create_gl_surface(const GlConfig& config, std::uint32_t width, std::uint32_t height,
                                                     const GlNativeWindow& window) {
  // A zero size is raised to 1, so a 0x600 request makes a 1x600 surface.
  return config.display->create_window_surface(config, window, std::max<std::uint32_t>(width, 1),
                                               std::max<std::uint32_t>(height, 1));
}

void* load_gl_symbol(const GlDisplay& display, const char* name) { return display.get_proc_address(name); }

}  // namespace vozizu::platform
