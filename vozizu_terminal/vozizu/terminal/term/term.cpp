/*
 * Holds the terminal's state-wide operations: construction, replacing options, computing and
 * resetting frame damage, swapping screens, toggling vi mode and reporting exit. Damage builds up
 * in `damage_` through `mark_fully_damaged` and point damage; `damage()` hands one frame's worth
 * to the display, and `reset_damage` must follow once the frame is drawn. `swap_alt` swaps the
 * grids and the keyboard-mode stacks together, so each screen keeps its own protocol flags.
 * Operations that change the grid under the vi cursor finish with `clamp_vi_cursor`.
 */
#include "vozizu/terminal/term/term.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "vozizu/base/log.h"

namespace vozizu::terminal {

Term::Term(TermSize size, TermOptions options, std::shared_ptr<EventListener> event_proxy)
    : event_proxy_(std::move(event_proxy)),
      grid_(size.screen_lines, size.columns, options.scrolling_history),
      inactive_grid_(size.screen_lines, size.columns, 0),
      tabs_(size.columns),
      damage_(size.screen_lines, size.columns),
      options_(std::move(options)),
      scroll_region_{Line(0), Line(static_cast<std::int32_t>(size.screen_lines))} {
  assert(event_proxy_ != nullptr);
}

void Term::set_options(TermOptions options) {
  // Compared before `options_` is replaced, since the old switch value is lost afterwards.
  const bool keyboard_switch_changed = options.kitty_keyboard != options_.kitty_keyboard;
  options_ = std::move(options);

  if (title_) {
    send_event(events::Title{*title_});
  } else {
    send_event(events::ResetTitle{});
  }

  // While ALT_SCREEN is set the primary screen is `inactive_grid_`, and only it has history.
  Grid& primary = contains(mode_, TermMode::ALT_SCREEN) ? inactive_grid_ : grid_;
  primary.update_history(options_.scrolling_history);
  // A shorter history can drop the lines the vi cursor stood on.
  clamp_vi_cursor();

  if (keyboard_switch_changed) {
    keyboard_mode_stack_.clear();
    inactive_keyboard_mode_stack_.clear();
    mode_ &= ~TermMode::KITTY_KEYBOARD_PROTOCOL;
  }

  mark_fully_damaged();
}

TermDamage Term::damage() {
  if (contains(mode_, TermMode::INSERT)) damage_.full = true;

  const Point previous = damage_.last_cursor;
  const Point current = grid_.cursor.point;
  damage_.last_cursor = current;

  // `last_cursor` is still updated here, so the next partial frame starts from the current cursor.
  if (damage_.full) return TermDamage{TermDamage::Kind::Full, {}, 0};

  if (previous != current) damage_.damage_point(previous);
  damage_.damage_point(current);

  const std::size_t offset = grid_.display_offset();
  const std::size_t lines = screen_lines();
  // Only rows that show screen lines are reported: with 24 lines and offset 10, 14 rows; with
  // offset 30, none.
  const std::size_t shown = offset < lines ? lines - offset : 0;
  return TermDamage{TermDamage::Kind::Partial, damage_.lines().first(shown), offset};
}

void Term::reset_damage() { damage_.reset(columns()); }

void Term::swap_alt() {
  if (!contains(mode_, TermMode::ALT_SCREEN)) {
    // The alternate screen starts blank, in the current colours, with the cursor where it was.
    inactive_grid_.cursor = grid_.cursor;
    grid_.saved_cursor = grid_.cursor;
    inactive_grid_.reset_screen_lines();
  }

  std::swap(keyboard_mode_stack_, inactive_keyboard_mode_stack_);
  const TermMode keyboard_mode =
      keyboard_mode_stack_.empty() ? TermMode::NONE : keyboard_mode_bits(keyboard_mode_stack_.back());
  log::trace(kTermLogTarget, "Setting keyboard mode to {}", keyboard_mode);
  // The top of the newly active stack sets the protocol bits; an empty stack clears them.
  mode_ = (mode_ & ~TermMode::KITTY_KEYBOARD_PROTOCOL) | keyboard_mode;

  std::swap(grid_, inactive_grid_);
  mode_ ^= TermMode::ALT_SCREEN;
  // The alternate screen has no history: a vi cursor up in the primary one's would be off the grid.
  clamp_vi_cursor();
  selection_.reset();
  mark_fully_damaged();
}

void Term::toggle_vi_mode() {
  mode_ ^= TermMode::VI;

  if (contains(mode_, TermMode::VI)) {
    const auto offset = static_cast<std::int32_t>(grid_.display_offset());
    const Line viewport_bottom = grid_.bottommost_line() - offset;
    // A cursor below the viewport's bottom (viewport scrolled into history) cannot be reached, so
    // the vi cursor starts at the viewport's top-left instead.
    if (grid_.cursor.point.line > viewport_bottom) {
      vi_mode_cursor_.point = Point(Line(-offset), Column(0));
    } else {
      vi_mode_cursor_.point = grid_.cursor.point;
    }
  }

  send_event(events::CursorBlinkingChange{});
}

void Term::clamp_vi_cursor() {
  Point& point = vi_mode_cursor_.point;
  point.line = std::clamp(point.line, grid_.topmost_line(), grid_.bottommost_line());
  point.column = std::min(point.column, grid_.last_column());
}

void Term::exit() { send_event(events::Exit{}); }

}  // namespace vozizu::terminal
