#pragma once
// The terminal state of one window: two screens, tab stops, title, modes, colour overrides, keyboard
// protocol stacks, selection, vi cursor and the damage record.
//
// The PTY thread changes it while parsing the peer's output; the UI thread reads it to draw, scrolls
// it, selects in it and reconfigures it. Both do so only while holding the window's fair lock: nothing
// in here is synchronised on its own. Events go out through the `EventListener`, which never blocks.
//
// `grid_` is the screen shown (the primary screen, or the alternate one while ALT_SCREEN is set);
// `inactive_grid_` is the other one. The primary grid keeps its history while the alternate screen is
// shown. Operations of this class are spread over files by concern: state and damage (term.cpp),
// scrolling and the viewport (scroll.cpp), and the escape-sequence operations in their own files.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "grid/cursor.h"
#include "grid/grid.h"
#include "grid/scroll_request.h"
#include "index.h"
#include "selection/selection.h"
#include "term/colors.h"
#include "term/cursor_style.h"
#include "term/damage.h"
#include "term/event.h"
#include "term/mode.h"
#include "term/options.h"
#include "term/size.h"
#include "term/tabs.h"

namespace vozizu::terminal {

// The log target of the terminal's operations.
inline constexpr std::string_view kTermLogTarget = "vozizu_terminal::term";

class Term {
 public:
  // The most entries the title stack and each keyboard-mode stack hold.
  static constexpr std::size_t kMaxStackDepth = 4096;

  // A terminal of the given size: the primary grid with the configured history, the alternate grid
  // with none, tab stops every 8 columns, the initial mode, and full damage for the first frame.
  Term(TermSize size, TermOptions options, std::shared_ptr<EventListener> event_proxy);

  // --- configuration -------------------------------------------------------------------------------
  // Replaces the options: announces the title again, applies the history limit to the primary grid,
  // empties the keyboard-mode stacks when the keyboard-protocol switch changed, and damages everything.
  void set_options(TermOptions options);
  const TermOptions& options() const { return options_; }

  // --- damage --------------------------------------------------------------------------------------
  // This frame's damage; the old and the new cursor cells are always part of it.
  TermDamage damage();
  // Called after the display took the damage of a frame.
  void reset_damage();
  void mark_fully_damaged() { damage_.full = true; }
  TermDamageState& damage_state() { return damage_; }

  // --- screens and modes ---------------------------------------------------------------------------
  // Switches between the primary and the alternate screen (the caller checks that it changes).
  void swap_alt();
  // Enters or leaves vi mode.
  void toggle_vi_mode();
  // Reports the end of the child process.
  void exit();

  // --- scrolling and the viewport (scroll.cpp) -----------------------------------------------------
  // Scrolls the lines from `origin` to the end of the scrolling region up / down by `lines`, moving the
  // selection and the vi cursor with them.
  void scroll_up_relative(Line origin, std::size_t lines);
  void scroll_down_relative(Line origin, std::size_t lines);
  // Moves the viewport through the history.
  void scroll_viewport(ScrollRequest request);
  // Scrolls the viewport just enough to show `line` (which may lie in the history).
  void scroll_to_line(Line line);

  // --- state ---------------------------------------------------------------------------------------
  const Grid& grid() const { return grid_; }
  Grid& grid_mut() { return grid_; }
  const Grid& inactive_grid() const { return inactive_grid_; }
  Grid& inactive_grid_mut() { return inactive_grid_; }
  // The screen lines and columns.
  std::size_t screen_lines() const { return grid_.screen_lines(); }
  std::size_t columns() const { return grid_.columns(); }

  TermMode mode() const { return mode_; }
  TermMode& mode_mut() { return mode_; }

  const TabStops& tabs() const { return tabs_; }
  TabStops& tabs_mut() { return tabs_; }

  const std::optional<std::string>& title() const { return title_; }
  std::optional<std::string>& title_mut() { return title_; }
  std::vector<std::optional<std::string>>& title_stack_mut() { return title_stack_; }
  const std::vector<std::optional<std::string>>& title_stack() const { return title_stack_; }

  const std::vector<std::uint8_t>& keyboard_mode_stack() const { return keyboard_mode_stack_; }
  std::vector<std::uint8_t>& keyboard_mode_stack_mut() { return keyboard_mode_stack_; }
  const std::vector<std::uint8_t>& inactive_keyboard_mode_stack() const { return inactive_keyboard_mode_stack_; }

  const std::optional<Selection>& selection() const { return selection_; }
  std::optional<Selection>& selection_mut() { return selection_; }

  const ViModeCursor& vi_mode_cursor() const { return vi_mode_cursor_; }
  ViModeCursor& vi_mode_cursor_mut() { return vi_mode_cursor_; }

  LineRange scroll_region() const { return scroll_region_; }
  LineRange& scroll_region_mut() { return scroll_region_; }

  const TermColors& colors() const { return colors_; }
  TermColors& colors_mut() { return colors_; }

  const std::optional<CursorStyle>& cursor_style() const { return cursor_style_; }
  std::optional<CursorStyle>& cursor_style_mut() { return cursor_style_; }

  CharsetSlot active_charset() const { return active_charset_; }
  void set_active_charset(CharsetSlot slot) { active_charset_ = slot; }

  // Whether the window has keyboard focus; written by the application.
  bool is_focused = false;

  // Sends an event to the application.
  void send_event(TermEvent event) const { event_proxy_->send_event(std::move(event)); }

 private:
  std::shared_ptr<EventListener> event_proxy_;
  Grid grid_;
  Grid inactive_grid_;
  TabStops tabs_;
  std::vector<std::optional<std::string>> title_stack_;
  std::vector<std::uint8_t> keyboard_mode_stack_;
  std::vector<std::uint8_t> inactive_keyboard_mode_stack_;
  TermDamageState damage_;
  TermOptions options_;
  std::optional<std::string> title_;
  std::optional<Selection> selection_;
  ViModeCursor vi_mode_cursor_;
  LineRange scroll_region_;
  TermColors colors_;
  TermMode mode_ = kInitialTermMode;
  std::optional<CursorStyle> cursor_style_;
  CharsetSlot active_charset_ = CharsetSlot::G0;
};

}  // namespace vozizu::terminal
