#pragma once
// What mouse input reads and drives in its window: the terminal's mode, the modifiers, the window's
// geometry and operations, the selection, the message bar, the hint under the mouse, the bindings,
// the actions and the PTY; touch input adds a few (`TouchContext`). The window context implements
// them; tests use a fake.

#include <chrono>
#include <cstdint>
#include <span>
#include <string>

#include "vozizu/bindings/action.h"
#include "vozizu/bindings/binding.h"
#include "vozizu/mouse/mouse_geometry.h"
#include "vozizu/mouse/mouse_state.h"
#include "vozizu/platform/window_types.h"
#include "vozizu/terminal/grid/scroll_request.h"
#include "vozizu/terminal/index.h"
#include "vozizu/terminal/selection/selection.h"
#include "vozizu/terminal/term/mode.h"

namespace vozizu::mouse {

class MouseContext {
 public:
  virtual ~MouseContext() = default;

  virtual terminal::TermMode terminal_mode() const = 0;
  // The modifier state of the window layer (see vozizu/platform/key.h).
  virtual std::uint32_t modifiers() const = 0;
  virtual std::chrono::steady_clock::time_point now() const = 0;

  virtual MouseGeometry geometry() const = 0;
  virtual double scale_factor() const = 0;
  virtual std::size_t display_offset() const = 0;
  virtual bool search_active() const = 0;
  // The configured scrolling multiplier.
  virtual double scroll_multiplier() const = 0;

  // The window (undecorated: the program draws its title bar and borders).
  virtual void close_window() = 0;  // the hold flag cleared, the window's exit posted
  virtual void toggle_maximized() = 0;
  virtual void minimize() = 0;
  virtual void drag_window() = 0;
  virtual void drag_resize_window(platform::ResizeDirection direction) = 0;
  // Sets the mouse cursor when it differs from the one shown.
  virtual void set_mouse_cursor(platform::CursorIcon icon) = 0;
  virtual void set_mouse_visible(bool visible) = 0;

  // Selection.
  virtual bool selection_nonempty() const = 0;
  virtual void clear_selection() = 0;
  virtual void start_selection(terminal::SelectionKind kind, terminal::Point point, terminal::Side side) = 0;
  virtual void update_selection(terminal::Point point, terminal::Side side) = 0;
  // Copies the selection to the selection clipboard.
  virtual void copy_selection() = 0;
  // Selection scrolling while a drag is past the top or bottom edge: the timer that scrolls by
  // `lines` every 15 ms replaces any earlier one; cancel removes it.
  virtual void schedule_selection_scrolling(std::int32_t lines) = 0;
  virtual void cancel_selection_scrolling() = 0;

  // Vi mode (search inactive): the vi cursor moves to the clicked cell.
  virtual void move_vi_cursor(terminal::Point point) = 0;
  virtual void scroll(terminal::ScrollRequest request) = 0;

  // The message bar: a message is queued; the lines the front message takes in the bar (0 without
  // one); dismiss pops the front one (the bar's new height applies at the display's next update).
  virtual bool message_queued() const = 0;
  virtual std::size_t message_lines() const = 0;
  virtual void dismiss_message() = 0;

  // The hint highlighted under the mouse, if any, covers `point` (hints::HintMatch::covers with the
  // cell's hyperlink: the same hyperlink for a hyperlink hint, inside the bounds and without a
  // hyperlink for a regex hint); launching runs it.
  virtual bool hint_highlight_covers(terminal::Point point) const = 0;
  virtual bool hint_highlighted() const = 0;
  virtual void launch_highlighted_hint() = 0;
  // Looks the highlighted hint up again for the mouse's cell and the screen as they are now
  // (update_hint_highlight). The window otherwise does so only after each batch of events, so
  // within a batch the highlight may still be the one under an earlier position.
  virtual void refresh_hint_highlight(const Mouse& mouse) = 0;

  virtual std::span<const bindings::MouseBinding> mouse_bindings() const = 0;
  virtual void execute(const bindings::Action& action) = 0;

  virtual void mark_dirty() = 0;
  // Bytes for the peer, sent to the PTY thread.
  virtual void notify_pty(std::string bytes) = 0;
};

// What touch input reads and drives besides the mouse's: whether the terminal has the focus, the
// touch reason for keeping input methods off, and the font size changed by `step` steps (pinch zoom).
class TouchContext : public MouseContext {
 public:
  virtual bool terminal_focused() const = 0;
  virtual void set_ime_inhibitor_touch(bool inhibit) = 0;
  virtual void change_font_size(float step) = 0;
};

}  // namespace vozizu::mouse
