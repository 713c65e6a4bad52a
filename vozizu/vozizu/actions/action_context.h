#pragma once
// What actions read and drive in their window: the terminal, the clipboard, the launcher, the PTY
// and the window's services; the window's searches are handed to the actions that use them. The
// window context implements it for one pass over its queued events (the terminal locked); tests use
// a fake. The search operations' services are part of it (`SearchHost`).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "vozizu/actions/clipboard.h"
#include "vozizu/actions/launcher.h"
#include "vozizu/actions/search.h"
#include "vozizu/config/sections/font.h"
#include "vozizu/config/sections/hints.h"
#include "vozizu/terminal/selection/selection.h"
#include "vozizu/terminal/term/term.h"

namespace vozizu::actions {

class ActionContext : public SearchHost {
 public:
  virtual Term& terminal() = 0;
  virtual Clipboard& clipboard() = 0;
  virtual Launcher& launcher() = 0;

  // Bytes for the peer, in order.
  virtual void notify_pty(std::string bytes) = 0;
  // The notice box after a copy or paste ("COPIED", "PASTED") with its timer.
  virtual void copy_feedback(std::string_view text) = 0;
  // Typing start: the cursor blink restarts, the mouse cursor hides when configured to.
  virtual void on_typing_start() = 0;

  // The window's font size; setting it hands the new size to the next display update.
  virtual config::FontSize font_size() const = 0;
  virtual void set_font_size(config::FontSize size) = 0;
  // The configured font size and the window's scale factor.
  virtual config::FontSize configured_font_size() const = 0;
  virtual double scale_factor() const = 0;
  // The selection section's `save_to_clipboard`.
  virtual bool save_to_clipboard() const = 0;

  // The mouse: the cell under it and its side, whether the left or right button is held, and the
  // selection kind its last click asks for (none without a click).
  virtual Point mouse_point() const = 0;
  virtual Side mouse_side() const = 0;
  virtual bool mouse_selecting_button_held() const = 0;
  virtual std::optional<terminal::SelectionKind> click_selection_kind() const = 0;
  virtual bool control_held() const = 0;

  // Hints: start label selection for a hint; launch the hint highlighted at the vi cursor.
  virtual void start_hint(const config::HintPtr& hint) = 0;
  virtual void open_vi_highlighted_hint() = 0;

  // The window and the application.
  virtual void set_visible(bool visible) = 0;
  virtual void minimize() = 0;
  virtual void toggle_fullscreen() = 0;
  virtual void toggle_maximized() = 0;
  // Clears the window's hold flag and posts its Exit.
  virtual void close_window() = 0;
  virtual void clear_log_notice() = 0;
  virtual void create_new_window() = 0;

  // This program's executable and the arguments it was started with.
  virtual std::string own_executable() const = 0;
  virtual std::vector<std::string> own_arguments() const = 0;
};

}  // namespace vozizu::actions
