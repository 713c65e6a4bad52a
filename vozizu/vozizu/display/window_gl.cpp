/*
 * Owns one window's GL context, surface and renderers and carries out GlSession's steps over them.
 * create builds the surface, makes the context current with it and builds the renderers. After a
 * lost context, recreate_context swaps in a new context, make_new_context_current binds it to the
 * surface and recreate_renderer rebuilds. Every rebuild first drops the objects tied to the
 * previous context.
 */
#include "vozizu/display/window_gl.h"

#include "vozizu/display/gl_frame_canvas.h"

namespace vozizu::display {

Result<std::unique_ptr<WindowGl>> WindowGl::create(Setup setup, std::unique_ptr<platform::GlContext> context,
                                                   const DisplaySize& size) {
  // The constructor is private, so the object is made with new here rather than with
  // std::make_unique.
  std::unique_ptr<WindowGl> gl(new WindowGl(std::move(setup), size));
  gl->context_ = std::move(context);
  auto surface = platform::create_gl_surface(gl->setup_.config, static_cast<std::uint32_t>(size.width),
                                             static_cast<std::uint32_t>(size.height), gl->setup_.window);
  if (!surface) return surface.error();
  gl->surface_ = std::move(*surface);
  // The renderers are built only after this context is current with this window's surface, so
  // their GL objects belong to this window's context.
  if (auto current = gl->context_->make_current(*gl->surface_); !current) return Error{current.error().message};
  if (Result<void> built = gl->recreate_renderer(); !built) return built.error();
  // resize_renderer dereferences renderer_, which the successful recreate_renderer just set.
  gl->resize_renderer();
  return gl;
}

WindowGl::~WindowGl() {
  // The objects are deleted in this window's context: another window's may be current, and its objects
  // have the same names. When this context cannot be made current none is, so the deletes touch nothing
  // and destroying the context frees its objects.
  if (context_ && surface_) {
    if (!context_->is_current(*surface_)) (void)context_->make_current(*surface_);
    drop_renderers();
    (void)context_->make_not_current();
  }
  context_.reset();
  surface_.reset();
}

void WindowGl::drop_renderers() {
  // Dropped in the reverse of the order recreate_renderer builds them, so the atlases' textures
  // and the text renderer go before the renderer they were made with.
  atlases_.reset();
  text_.reset();
  rects_.reset();
  renderer_.reset();
}

bool WindowGl::was_context_reset() {
  // std::exchange consumes a faked reset, so it is reported once; without a renderer, no reset is
  // reported.
  if (std::exchange(fake_reset_, false)) return true;
  return renderer_ && renderer_->was_context_reset();
}

std::optional<GlSession::MakeCurrentFailure> WindowGl::make_current() {
  if (auto current = context_->make_current(*surface_); !current) {
    // Only a lost context is told apart; every other failure reports as Other.
    return current.error().kind == platform::GlContextError::Kind::ContextLost ? MakeCurrentFailure::ContextLost
                                                                               : MakeCurrentFailure::Other;
  }
  return std::nullopt;
}

Result<void> WindowGl::make_not_current() { return context_->make_not_current(); }

Result<void> WindowGl::recreate_context() {
  auto context = platform::create_gl_context(*setup_.display, setup_.config, &setup_.window);
  if (!context) return context.error();
  // When creating the new context fails, the old context and its renderers stay in place;
  // otherwise the renderers go while the old context still exists, and only then is it replaced.
  drop_renderers();
  context_ = std::move(*context);
  return {};
}

Result<void> WindowGl::make_new_context_current() {
  auto current = context_->make_current(*surface_);
  if (!current) return Error{current.error().message};
  return {};
}

Result<void> WindowGl::recreate_renderer() {
  drop_renderers();
  // Because the old renderers are dropped first, a failed build leaves nothing from the previous
  // context behind.
  auto created = renderer::Renderer::create(*context_, setup_.preference);
  if (!created) return make_error(created.error().message());
  renderer_ = std::move(*created);
  // The function table is looked up again on each rebuild, so it follows the current context's
  // display.
  gl_ = &renderer::process_gl_functions(context_->display());
  text_ = renderer::create_text_renderer(*gl_, *renderer_);
  rects_ = std::make_unique<renderer::RectRenderer>(*gl_, renderer_->rect_programs());
  atlases_ = std::make_unique<renderer::AtlasList>(*gl_, context_->is_es());
  return {};
}

void WindowGl::resize_renderer() { renderer_->resize(renderer_size(size_)); }

void WindowGl::reset_glyph_cache() {
  gl_->glActiveTexture(gl::GL_TEXTURE0);
  if (setup_.refill_glyphs) setup_.refill_glyphs(*text_);
}

void WindowGl::mark_fully_damaged() {
  if (setup_.mark_fully_damaged) setup_.mark_fully_damaged();
}

}  // namespace vozizu::display
