/*
 * Keeps a window's GL context usable through the `GlSession` interface: `make_current` is the
 * entry point, and `recover` rebuilds context, renderer, viewport and glyph atlases in a fixed
 * order, ending the process when a rebuild step fails.
 */
#include "vozizu/display/gl_session.h"

#include <fmt/format.h>

#include "vozizu/base/fatal.h"
#include "vozizu/base/log.h"

namespace vozizu::display {
namespace {

void check(const Result<void>& result, std::string_view what) {
  // A failure ends the process through `fatal` with the step's name and the error message.
  if (!result) fatal(fmt::format("{}: {}", what, result.error().message));
}

void recover(GlSession& session) {
  check(session.recreate_context(), "failed to recreate context.");
  check(session.make_new_context_current(), "failed to reativate context after reset.");
  check(session.recreate_renderer(), "failed to recreate renderer after reset");
  session.resize_renderer();
  session.reset_glyph_cache();
  session.mark_fully_damaged();
  log::debug("vozizu::display", "Recovered window {} from gpu reset", session.window_id());
}

}  // namespace

void make_current(GlSession& session) {
  // A context that is already current is only checked for a driver-reported reset.
  if (session.is_current()) {
    if (session.was_context_reset()) recover(session);
    return;
  }
  const std::optional<GlSession::MakeCurrentFailure> failure = session.make_current();
  if (failure != GlSession::MakeCurrentFailure::ContextLost) return;  // other failures show at drawing
  log::info("vozizu::display", "Context lost for window {}", session.window_id());
  recover(session);
}

void make_not_current(GlSession& session) {
  if (!session.is_current()) return;
  check(session.make_not_current(), "failed to disable context");
}

void process_renderer_update(GlSession& session, std::optional<RendererUpdate>& pending) {
  if (!pending) return;
  // The update is taken out before it is applied, so `pending` is empty afterwards.
  const RendererUpdate update = *std::exchange(pending, std::nullopt);
  if (update.resize) session.resize_surface();
  // The surface is resized before the context is made current; the glyph cache and renderer resize
  // come after it.
  make_current(session);
  if (update.clear_font_cache) session.reset_glyph_cache();
  session.resize_renderer();
  const DisplaySize& size = session.size();
  log::info("vozizu::display", "Padding: {} x {}", size.padding_x, size.padding_y);
  log::info("vozizu::display", "Width: {}, Height: {}", size.width, size.height);
}

}  // namespace vozizu::display
