#pragma once
// Where a window's events go when another component handles them: keys, modifiers, mouse and touch
// input, focus reports, the mouse cursor, pastes, scrolling, the delayed search step and cursor
// blinking. The window's event handling (window_events.h) decides which event goes where; the window
// context fills each route with the existing function named beside it.

#include <cstdint>
#include <string_view>

#include "vozizu/platform/key_event.h"
#include "vozizu/platform/window_event.h"
#include "vozizu/terminal/grid/scroll_request.h"

namespace vozizu::window {

class EventRoutes {
 public:
  virtual ~EventRoutes() = default;

  // input::key_input.
  virtual void key_input(const platform::KeyEvent& key) = 0;
  // Stores the modifiers, marks the hint highlight stale and sets the mouse cursor icon again.
  virtual void modifiers_input(std::uint32_t modifiers) = 0;
  // mouse::handle_mouse_event for cursor moved, cursor left, wheel and button events.
  virtual void mouse_event(const platform::WindowEvent& event) = 0;
  // mouse::touch.
  virtual void touch(const platform::window_events::Touch& event) = 0;
  // mouse::on_focus_change: the focus report to the peer when it asked for one.
  virtual void report_focus(bool focused) = 0;
  // Chooses the mouse cursor icon again and sets it when it changed (mouse::cursor_icon).
  virtual void reset_mouse_cursor() = 0;
  // actions::paste: as a paste (bracketed when the peer asks) or as typed text.
  virtual void paste(std::string_view text, bool as_paste) = 0;
  // actions::scroll.
  virtual void scroll(terminal::ScrollRequest request) = 0;
  // The delayed search step without a line limit (actions::goto_match, unbounded).
  virtual void goto_match_unbounded() = 0;
  // Cursor blinking re-evaluated: the blink timers restarted or removed, the timed-out flag cleared
  // (window::update_cursor_blinking, cursor_blinking.h).
  virtual void update_cursor_blinking() = 0;
};

}  // namespace vozizu::window
