// The operations of the C0 control characters (bell, backspace, tab, carriage return, shift out and
// in, substitute); line feed is with the cursor movements.

#include "vozizu/base/log.h"
#include "vozizu/terminal/term/charset.h"
#include "vozizu/terminal/term/term.h"

namespace vozizu::terminal {

void Term::bell() {
  log::trace(kTermLogTarget, "Bell");
  send_event(events::Bell{});
}

void Term::backspace() {
  log::trace(kTermLogTarget, "Backspace");
  GridCursor& cursor = grid_.cursor;
  if (cursor.point.column.value == 0) return;
  const Column old = cursor.point.column;
  --cursor.point.column;
  cursor.input_needs_wrap = false;
  damage_.damage_line(static_cast<std::size_t>(cursor.point.line.value), cursor.point.column.value, old.value);
}

void Term::horizontal_tab() {
  GridCursor& cursor = grid_.cursor;
  if (cursor.input_needs_wrap) {
    wrapline();
    return;
  }

  // A tab over a blank keeps its place in the text, so that copying gives the tab back.
  if (grid_[cursor.point].c == U' ') grid_.cell_mut(cursor.point).c = U'\t';

  const Column last = grid_.last_column();
  while (cursor.point.column < last) {
    ++cursor.point.column;
    if (tabs_[cursor.point.column]) break;
  }
}

void Term::carriage_return() {
  log::trace(kTermLogTarget, "Carriage return");
  GridCursor& cursor = grid_.cursor;
  damage_.damage_line(static_cast<std::size_t>(cursor.point.line.value), 0, cursor.point.column.value);
  cursor.point.column = Column(0);
  cursor.input_needs_wrap = false;
}

void Term::select_charset_slot(CharsetSlot slot) {
  log::trace(kTermLogTarget, "Setting active charset {}", slot);
  active_charset_ = slot;
}

void Term::substitute() { log::trace(kTermLogTarget, "[unimplemented] Substitute"); }

}  // namespace vozizu::terminal
