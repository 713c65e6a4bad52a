// Erasing, inserting and deleting characters and lines, clearing the scrollback, and the screen
// alignment pattern.
//
// Every erased or inserted cell is the blank cell: a space with the default foreground and the
// background of the cursor's template, no flags and no extra (`Cell::reset` with the template). None
// of these operations moves the cursor, changes its pending wrap, or looks at wide characters: a range
// boundary may separate a wide character from its spacer. Counts are limited to the line or the screen.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "vozizu/base/log.h"
#include "vozizu/terminal/term/term.h"

namespace vozizu::terminal {
namespace {

// Drops the selection when the lines between its anchors overlap the lines first..last.
void drop_selection_touching(std::optional<Selection>& selection, Line first, Line last) {
  if (!selection) return;
  const Line a = selection->start().point.line;
  const Line b = selection->end().point.line;
  if (std::min(a, b) <= last && std::max(a, b) >= first) selection.reset();
}

void blank(std::span<Cell> cells, const Cell& tmpl) {
  for (Cell& cell : cells) cell.reset(tmpl);
}

// Blanks the cells [start, end) of a row; a range up to the row's end leaves those cells unstored.
void blank(Row& row, Column start, Column end, const Cell& tmpl) {
  if (end.value == row.len()) {
    row.blank_from(start, tmpl);
  } else {
    blank(row.cells_mut(start, end, false), tmpl);  // a reset cell has no extra
  }
}

}  // namespace

void Term::clear_line(LineEraseMode mode) {
  log::trace(kTermLogTarget, "Clearing line: {}", mode);
  const GridCursor& cursor = grid_.cursor;
  const Column column = cursor.point.column;

  Column start(0);
  Column end(columns());
  switch (mode) {
    case LineEraseMode::Right:
      if (cursor.input_needs_wrap) return;
      start = column;
      break;
    case LineEraseMode::Left: end = column + 1; break;
    case LineEraseMode::All: break;
  }

  const Line line = cursor.point.line;
  damage_.damage_line(static_cast<std::size_t>(line.value), start.value, end.value - 1);
  blank(grid_.row_mut(line), start, end, cursor.template_);
  drop_selection_touching(selection_, line, line);
}

void Term::clear_screen(ScreenEraseMode mode) {
  log::trace(kTermLogTarget, "Clearing screen: {}", mode);
  const GridCursor& cursor = grid_.cursor;
  const Point point = cursor.point;
  const Line bottom = grid_.bottommost_line();

  switch (mode) {
    case ScreenEraseMode::Below:
      blank(grid_.row_mut(point.line), point.column, Column(columns()), cursor.template_);
      if (point.line < bottom) grid_.reset_lines_below(point.line + 1);
      drop_selection_touching(selection_, point.line, bottom);
      break;

    case ScreenEraseMode::Above:
      grid_.reset_lines_above(point.line);
      blank(grid_.row_mut(point.line).cells_mut(Column(0), point.column + 1), cursor.template_);
      drop_selection_touching(selection_, Line(0), point.line);
      break;

    case ScreenEraseMode::All:
      if (contains(mode_, TermMode::ALT_SCREEN)) {
        grid_.reset_screen_lines();
      } else {
        // The screen's text goes into the history; the vi cursor stays on its text.
        const auto old_offset = static_cast<std::int64_t>(grid_.display_offset());
        grid_.clear_viewport();
        const auto growth = static_cast<std::int32_t>(
            std::max<std::int64_t>(static_cast<std::int64_t>(grid_.display_offset()) - old_offset, 0));
        Line& vi_line = vi_mode_cursor_.point.line;
        vi_line = std::clamp(vi_line - growth, grid_.topmost_line(), bottom);
      }
      selection_.reset();
      break;

    case ScreenEraseMode::Saved:
      if (grid_.history_size() > 0) {
        grid_.clear_history();
        grid_.set_display_offset(0);
        Line& vi_line = vi_mode_cursor_.point.line;
        vi_line = std::clamp(vi_line, Line(0), bottom);
        if (selection_ && (selection_->start().point.line < Line(0) || selection_->end().point.line < Line(0))) {
          selection_.reset();
        }
      }
      break;
  }

  mark_fully_damaged();
}

void Term::erase_chars(std::size_t count) {
  const GridCursor& cursor = grid_.cursor;
  const Column start = cursor.point.column;
  log::trace(kTermLogTarget, "Erasing chars: count={}, col={}", count, start);
  const Column end = start + std::min(count, columns() - start.value);
  if (end == start) return;  // a count of 0 erases nothing

  const Line line = cursor.point.line;
  damage_.damage_line(static_cast<std::size_t>(line.value), start.value, end.value - 1);
  blank(grid_.row_mut(line), start, end, cursor.template_);
}

void Term::delete_chars(std::size_t count) {
  const GridCursor& cursor = grid_.cursor;
  const std::size_t columns = this->columns();
  const std::size_t start = cursor.point.column.value;
  const std::size_t n = std::min(count, columns - start);

  damage_.damage_line(static_cast<std::size_t>(cursor.point.line.value), 0, columns - 1);
  const std::span<Cell> cells = grid_.row_mut(cursor.point.line).cells_mut(Column(0), Column(columns));
  // Move the cells after the deleted ones left, whole; the deleted ones end up at the end of the line.
  for (std::size_t i = start; i + n < columns; ++i) std::swap(cells[i], cells[i + n]);
  blank(cells.subspan(columns - n), cursor.template_);
}

void Term::insert_blank(std::size_t count) {
  const GridCursor& cursor = grid_.cursor;
  const std::size_t columns = this->columns();
  const std::size_t start = cursor.point.column.value;
  const std::size_t n = std::min(count, columns - start);

  damage_.damage_line(static_cast<std::size_t>(cursor.point.line.value), 0, columns - 1);
  const std::span<Cell> cells = grid_.row_mut(cursor.point.line).cells_mut(Column(0), Column(columns));
  // Move the cells from the cursor right, whole; the cells that fall off the end come round to the
  // cursor and are blanked there.
  for (std::size_t i = columns; i-- > start + n;) std::swap(cells[i], cells[i - n]);
  blank(cells.subspan(start, n), cursor.template_);
}

void Term::delete_lines(std::size_t count) {
  const Line line = grid_.cursor.point.line;
  const std::size_t n = std::min(count, screen_lines() - static_cast<std::size_t>(line.value));
  log::trace(kTermLogTarget, "Deleting {} lines", n);
  if (n > 0 && scroll_region_.contains(line)) scroll_up_relative(line, n);
}

void Term::insert_blank_lines(std::size_t count) {
  log::trace(kTermLogTarget, "Inserting blank {} lines", count);
  const Line line = grid_.cursor.point.line;
  if (scroll_region_.contains(line)) scroll_down_relative(line, count);
}

void Term::decaln() {
  log::trace(kTermLogTarget, "Decalnning");
  Cell pattern;
  pattern.c = U'E';
  for (Line line(0); line <= grid_.bottommost_line(); ++line) {
    for (Cell& cell : grid_.row_mut(line).cells_mut(Column(0), Column(columns()))) cell = pattern;
  }
  mark_fully_damaged();
}

}  // namespace vozizu::terminal
