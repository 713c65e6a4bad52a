/*
 * Gives tests a GL context that draws to an off-screen surface on Mesa's headless EGL display.
 * Every OffscreenGl shares one display, opened on first use and kept until exit. Each object
 * builds its own config, context and surface in that order, and makes the context current before
 * returning.
 */
#include "vozizu/platform/gl_testing.h"

namespace vozizu::platform {

class GlTestWindow {};

namespace {

// Opened on first use and deliberately never closed (see the header).
Result<GlDisplay*> shared_headless_display() {
  // `display` is set only after a successful open, so a failed open is tried again on the next
  // call.
  static GlDisplay* display = nullptr;
  if (display == nullptr) {
    auto opened = create_headless_gl_display();
    if (!opened) return opened.error();
    display = std::move(opened).value().release();
  }
  return display;
}

}  // namespace

Result<std::unique_ptr<OffscreenGl>> OffscreenGl::open(std::uint32_t width, std::uint32_t height,
                                                       std::span<const GlContextAttempt> attempts, bool) {
  // Any failing step returns its error, and the partly built object is destroyed through `gl`.
  std::unique_ptr<OffscreenGl> gl(new OffscreenGl());
  auto display = shared_headless_display();
  if (!display) return display.error();
  gl->display_ = *display;
  auto config = pick_gl_config(*gl->display_, nullptr);
  if (!config) return config.error();
  gl->config_ = *config;
  auto context = create_gl_context(*gl->display_, gl->config_, nullptr, attempts);
  if (!context) return context.error();
  gl->context_ = std::move(context).value();
  auto surface = gl->display_->create_offscreen_surface(gl->config_, width, height);
  if (!surface) return surface.error();
  gl->surface_ = std::move(surface).value();
  if (auto current = gl->context_->make_current(*gl->surface_); !current) return Error{current.error().message};
  return gl;
}

OffscreenGl::~OffscreenGl() {
  // Only the current binding is undone here, and only when a context exists, since a failed open
  // can leave it empty.
  if (context_) (void)context_->make_not_current();
}

}  // namespace vozizu::platform
