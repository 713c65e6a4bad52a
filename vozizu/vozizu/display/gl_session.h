#pragma once
// Keeping a window's GL context usable: making it current, recovering from a lost context or a GPU
// reset, releasing it, and applying the GL work that size and font changes queue for the next frame.
//
// Recovery replaces the context and everything that lived in it - the text and rect renderers and
// the glyph atlases - and keeps the rest of the display (sizes, damage, glyph cache keys). The display
// implements `GlSession` over its GL objects; tests use a fake. A recovery that cannot complete is an
// internal error: the window cannot draw any more.

#include <optional>
#include <string>

#include "vozizu/base/result.h"
#include "vozizu/display/display_update.h"

namespace vozizu::display {

class GlSession {
 public:
  enum class MakeCurrentFailure { ContextLost, Other };

  virtual ~GlSession() = default;

  // Whether the session's context is the calling thread's current one.
  virtual bool is_current() = 0;
  // Whether the driver reports that the current context was reset.
  virtual bool was_context_reset() = 0;
  // Makes the context current with the window's surface; none on success.
  virtual std::optional<MakeCurrentFailure> make_current() = 0;
  virtual Result<void> make_not_current() = 0;

  // Recovery, in this order: a new context on the same display and configuration (the renderers of
  // the old one are dropped and it is destroyed), made current with the existing surface, then a new
  // renderer with the stored preference.
  virtual Result<void> recreate_context() = 0;
  virtual Result<void> make_new_context_current() = 0;
  virtual Result<void> recreate_renderer() = 0;

  // Viewport and projection for the current sizes.
  virtual void resize_renderer() = 0;
  // Selects texture unit 0 and refills the glyph cache into the renderer's atlases.
  virtual void reset_glyph_cache() = 0;
  // The surface follows the current sizes (both non-zero).
  virtual void resize_surface() = 0;
  virtual void mark_fully_damaged() = 0;
  // The window's identifier as logs show it.
  virtual std::string window_id() const = 0;
  // The current sizes, for the logs.
  virtual const DisplaySize& size() const = 0;
};

// Makes the session's context current, replacing it when it was lost or reset.
void make_current(GlSession& session);

// Releases the context when it is current on this thread.
void make_not_current(GlSession& session);

// Applies and clears the pending renderer update, if any.
void process_renderer_update(GlSession& session, std::optional<RendererUpdate>& pending);

}  // namespace vozizu::display
