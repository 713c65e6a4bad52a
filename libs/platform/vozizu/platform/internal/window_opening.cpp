/*
 * Applies a new window's attributes: the theme is always set, and every other flag only when it is
 * true, so false values leave the window's own state untouched.
 */
#include "vozizu/platform/internal/window_opening.h"

namespace vozizu::platform {

void apply_opening_state(Window& window, const WindowAttributes& attributes) {
  window.set_theme(attributes.theme);
  if (attributes.transparent) window.set_transparent(true);
  if (attributes.blur) window.set_blur(true);
  if (attributes.fullscreen) window.set_fullscreen(true);
  if (attributes.maximized) window.set_maximized(true);
  if (attributes.visible) window.set_visible(true);
}

}  // namespace vozizu::platform
