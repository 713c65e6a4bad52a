// Operations only ESC sequences reach: charset designation, keypad mode, setting a tab stop, reverse
// index and the full reset (RIS).

#include <utility>

#include "vozizu/base/log.h"
#include "vozizu/terminal/term/charset.h"
#include "vozizu/terminal/term/term.h"

namespace vozizu::terminal {

void Term::configure_charset(CharsetSlot slot, Charset charset) {
  log::trace(kTermLogTarget, "Configuring charset {} as {}", slot, charset);
  grid_.cursor.charsets[slot] = charset;
}

void Term::set_keypad_application_mode() {
  log::trace(kTermLogTarget, "Setting keypad application mode");
  mode_ |= TermMode::APP_KEYPAD;
}

void Term::unset_keypad_application_mode() {
  log::trace(kTermLogTarget, "Unsetting keypad application mode");
  mode_ &= ~TermMode::APP_KEYPAD;
}

void Term::set_horizontal_tabstop() {
  log::trace(kTermLogTarget, "Setting horizontal tabstop");
  tabs_.set(grid_.cursor.point.column, true);
}

void Term::reverse_index() {
  log::trace(kTermLogTarget, "Reversing index");
  Point& cursor = grid_.cursor.point;
  if (cursor.line == scroll_region_.start) {
    scroll_down_relative(scroll_region_.start, 1);
    return;
  }
  damage_.damage_point(cursor);
  if (cursor.line > Line(0)) --cursor.line;
  damage_.damage_point(cursor);
}

// The order matters: the grids are swapped back before they are reset, so the primary grid (with the
// configured history limit) is the active one afterwards.
void Term::full_reset() {
  if (contains(mode_, TermMode::ALT_SCREEN)) std::swap(grid_, inactive_grid_);
  active_charset_ = CharsetSlot::G0;
  cursor_style_.reset();
  grid_.reset();
  inactive_grid_.reset();
  scroll_region_ = LineRange{Line(0), Line(static_cast<std::int32_t>(grid_.screen_lines()))};
  tabs_ = TabStops(grid_.columns());
  title_stack_ = decltype(title_stack_)();  // emptied and its storage freed
  title_.reset();
  selection_.reset();
  vi_mode_cursor_.point = Point(Line(0), Column(0));
  keyboard_mode_stack_.clear();
  inactive_keyboard_mode_stack_.clear();
  mode_ = kInitialTermMode | (mode_ & TermMode::VI);
  send_event(events::CursorBlinkingChange{});
  mark_fully_damaged();
}

}  // namespace vozizu::terminal
