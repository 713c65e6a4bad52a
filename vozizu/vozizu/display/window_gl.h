#pragma once
// The GL objects of one display's window: the context and the window surface, the renderer with its
// text and rect renderers, and the recovery that replaces them when the context is lost or reset.
//
// Whether the context is current is asked of the GL API each time, never remembered: with several
// windows, making one window's context current makes every other window's not current. Destruction
// makes this window's own context current (another window's may be), drops the glyph atlases, the text
// renderer, the rect renderer and the renderer, releases the context, then destroys it, then the
// surface; the other windows' GL state is untouched. The atlases' textures belong to the context: they
// are made and dropped with the text renderer, so a new context never sees texture names of the old
// one.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "vozizu/base/result.h"
#include "vozizu/display/gl_session.h"
#include "vozizu/platform/gl_display.h"
#include "vozizu/renderer/draw/rect_renderer.h"
#include "vozizu/renderer/draw/text_renderer.h"
#include "vozizu/renderer/glyphs/load_glyph.h"
#include "vozizu/renderer/renderer.h"

namespace vozizu::display {

class WindowGl final : public GlSession {
 public:
  struct Setup {
    platform::GlDisplay* display = nullptr;
    platform::GlConfig config;
    platform::GlNativeWindow window;
    std::optional<renderer::RendererPreference> preference;
    // The window's identifier as logs show it ("WindowId(3)").
    std::string window_id;
    // Refills the glyph cache into the (new) text renderer's atlases.
    std::function<void(renderer::TextRenderer&)> refill_glyphs;
    // Marks the current damage frame full.
    std::function<void()> mark_fully_damaged;
  };

  // Creates the surface for the window's client size, makes `context` current with it and builds the
  // renderer. Errors carry the failing step's text.
  static Result<std::unique_ptr<WindowGl>> create(Setup setup, std::unique_ptr<platform::GlContext> context,
                                                  const DisplaySize& size);
  ~WindowGl() override;
  WindowGl(const WindowGl&) = delete;
  WindowGl& operator=(const WindowGl&) = delete;

  renderer::Renderer& renderer() { return *renderer_; }
  renderer::TextRenderer& text() { return *text_; }
  renderer::RectRenderer& rects() { return *rects_; }
  // The glyph textures of the current context; replaced with the text renderer.
  renderer::AtlasList& atlases() { return *atlases_; }
  const gl::GlFunctions& gl() const { return *gl_; }
  platform::GlSurface& surface() { return *surface_; }
  void set_size(const DisplaySize& size) { size_ = size; }

  // Test seam: the next `was_context_reset` reports a reset, as a driver does after a GPU reset.
  void fake_context_reset() { fake_reset_ = true; }

  bool is_current() override { return context_->is_current(*surface_); }
  bool was_context_reset() override;
  std::optional<MakeCurrentFailure> make_current() override;
  Result<void> make_not_current() override;
  Result<void> recreate_context() override;
  Result<void> make_new_context_current() override;
  Result<void> recreate_renderer() override;
  void resize_renderer() override;
  void reset_glyph_cache() override;
  void resize_surface() override {}  // window surfaces follow their window's size
  void mark_fully_damaged() override;
  std::string window_id() const override { return setup_.window_id; }
  const DisplaySize& size() const override { return size_; }

 private:
  WindowGl(Setup setup, const DisplaySize& size) : setup_(std::move(setup)), size_(size) {}
  void drop_renderers();

  Setup setup_;
  DisplaySize size_;
  const gl::GlFunctions* gl_ = nullptr;
  std::unique_ptr<platform::GlContext> context_;
  std::unique_ptr<platform::GlSurface> surface_;
  std::unique_ptr<renderer::Renderer> renderer_;
  std::unique_ptr<renderer::TextRenderer> text_;
  std::unique_ptr<renderer::RectRenderer> rects_;
  std::unique_ptr<renderer::AtlasList> atlases_;
  bool fake_reset_ = false;
};

}  // namespace vozizu::display
