#pragma once
// Test support: a GL context made current on an off-screen target of a given size, through the
// same set-up the program uses. Linux: a headless EGL display (Mesa) with a pbuffer; Windows: a
// hidden window of its own with the normal WGL set-up.
//
// On Linux every target shares one headless display that stays open until the process ends:
// terminating Mesa's last display unloads its driver, and loading it again for every test costs
// time and leaves the driver's allocations without a module to name them by.

#include <cstdint>
#include <memory>
#include <span>

#include "vozizu/base/result.h"
#include "vozizu/platform/gl_display.h"

namespace vozizu::platform {

class GlTestWindow;

class OffscreenGl {
 public:
  // `attempts`: the context attempts to make, in order (all of them by default). `prefer_egl` is
  // handed to the display's creation on Windows (the headless Linux display is EGL anyway).
  static Result<std::unique_ptr<OffscreenGl>> open(std::uint32_t width, std::uint32_t height,
                                                   std::span<const GlContextAttempt> attempts = kGlContextAttempts,
                                                   bool prefer_egl = false);
  ~OffscreenGl();
  OffscreenGl(const OffscreenGl&) = delete;
  OffscreenGl& operator=(const OffscreenGl&) = delete;

  GlDisplay& display() { return *display_; }
  GlContext& context() { return *context_; }
  const GlConfig& config() const { return config_; }

 private:
  OffscreenGl() = default;

  std::unique_ptr<GlTestWindow> window_;
  std::unique_ptr<GlDisplay> owned_display_;  // Windows: one per target
  GlDisplay* display_ = nullptr;
  GlConfig config_;
  std::unique_ptr<GlContext> context_;
  std::unique_ptr<GlSurface> surface_;
};

}  // namespace vozizu::platform
