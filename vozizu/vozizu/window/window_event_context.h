#pragma once
// What the handling of one window's events reads and drives: the window context's own state, the
// terminal (locked by the caller for the whole batch), the display, the window and the application's
// services. The window context implements it for a batch of queued events; tests use a fake that
// records the calls. The events that other components handle (input, pastes, scrolling, cursor
// blinking) leave through `EventRoutes` (event_routes.h).
//
// The window context's and the display's state is read through const accessors and changed through
// operations that say what they change, so each piece of state has one owner that makes every write.
// Names and signatures match the other context interfaces of the window (actions::ActionContext,
// input::KeyInputContext, mouse::MouseContext) where the meaning is the same, so one implementation
// serves them all.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "vozizu/actions/clipboard.h"
#include "vozizu/actions/launcher.h"
#include "vozizu/color/color_list.h"
#include "vozizu/config/sections/ui_config.h"
#include "vozizu/display/display_size.h"
#include "vozizu/display/display_update.h"
#include "vozizu/display/message_bar.h"
#include "vozizu/display/overlays.h"
#include "vozizu/display/visual_bell.h"
#include "vozizu/event/scheduler.h"
#include "vozizu/platform/window_types.h"
#include "vozizu/terminal/term/term.h"
#include "vozizu/window/clipboard_answers.h"

namespace vozizu::window {

using TimePoint = std::chrono::steady_clock::time_point;

class WindowEventContext {
 public:
  virtual ~WindowEventContext() = default;

  // --- The window context ------------------------------------------------------------------------
  virtual platform::WindowId window_id() const = 0;
  // The window's configuration (the shared one, or its copy with the window's own overrides).
  virtual const config::UiConfig& config() const = 0;
  // The monotonic clock (the bell command's pause).
  virtual TimePoint now() const = 0;
  // The window needs a new frame.
  virtual void mark_dirty() = 0;
  // The window was hidden or shown again; nothing is drawn while it is hidden.
  virtual void set_occluded(bool occluded) = 0;
  // Blinking was stopped by the blink timeout (set by the timeout, cleared when blinking is
  // re-evaluated).
  virtual bool cursor_blink_timed_out() const = 0;
  virtual void set_cursor_blink_timed_out(bool timed_out) = 0;
  // When the last start of the bell command returned (none before the first).
  virtual std::optional<TimePoint> prev_bell_cmd() const = 0;
  virtual void set_prev_bell_cmd(TimePoint started) = 0;
  // The window was opened with its own title, which the peer may not change.
  virtual bool preserve_title() const = 0;

  // --- The terminal and the peer -----------------------------------------------------------------
  virtual terminal::Term& terminal() = 0;
  // The terminal's answer to the peer (reports, colours, the clipboard), sent to the PTY thread,
  // which drops it while the child leaves too much of its input unread.
  virtual void reply_to_pty(std::string bytes) = 0;
  // The bound on the clipboard answers of the batch (the window context's, across its batches).
  virtual ClipboardAnswerBudget& clipboard_answers() = 0;

  // --- The display -------------------------------------------------------------------------------
  // The display's next update lays the window out again (the message bar changed).
  virtual void request_display_update() = 0;
  // The window's new inner size for the display's next update (a zero width or height is ignored).
  virtual void resize_display(display::ClientSize size) = 0;
  virtual const display::DisplaySize& size_info() const = 0;
  virtual const ColorList& colors() const = 0;
  // Queues a message for the message bar (MessageBuffer::push); false when an equal one was queued
  // already and nothing changed.
  virtual bool push_message(const event::Message& message) = 0;
  virtual void ring_visual_bell(TimePoint now) = 0;
  // The blinking cursor is in its hidden phase.
  virtual bool cursor_hidden() const = 0;
  virtual void set_cursor_hidden(bool hidden) = 0;
  // The clipboard notice is taken away.
  virtual void clear_toast() = 0;
  // The input method: enabled or not, and the composition shown (none when nothing is composed).
  virtual void set_ime_enabled(bool enabled) = 0;
  virtual const std::optional<display::Preedit>& preedit() const = 0;
  virtual void set_preedit(std::optional<display::Preedit> preedit) = 0;
  // The window's font size; setting it stores it and records a font change for the next display
  // update: a copy of the window's configured font section with this size.
  virtual config::FontSize font_size() const = 0;
  virtual void set_font_size(config::FontSize size) = 0;

  // --- The window --------------------------------------------------------------------------------
  virtual double scale_factor() const = 0;
  virtual void set_scale_factor(double factor) = 0;
  virtual void set_title(std::string_view title) = 0;
  // Asks for the user's attention (on) or withdraws the request (off).
  virtual void set_urgent(bool on) = 0;
  // Input methods are off while the focus reason is set (the window is not focused).
  virtual void set_ime_inhibitor_focus(bool inhibit) = 0;
  // Clears the window's hold flag and posts its Exit.
  virtual void close_window() = 0;

  // --- The application's services ----------------------------------------------------------------
  virtual actions::Clipboard& clipboard() = 0;
  virtual actions::Launcher& launcher() = 0;
  virtual event::Scheduler& scheduler() = 0;
};

}  // namespace vozizu::window
