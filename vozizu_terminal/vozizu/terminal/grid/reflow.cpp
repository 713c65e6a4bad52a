// Changing a grid's column count, with reflow of soft-wrapped lines.
//
// What reflow works from
// ----------------------
// A logical line of text is a run of rows in which every row but the last ends with a WRAPLINE cell.
// A wide character that did not fit in the last column of a row left a LEADING_WIDE_CHAR_SPACER blank
// there (with WRAPLINE) and starts the next row. The cursor's pending wrap (`input_needs_wrap`) says that
// the cursor really stands just beyond the last column; reflow first moves the cursor to that
// position (column = the old width) and decides afresh at the end whether a wrap is pending.
//
// Both directions take every row out of the ring at once (`Storage::take_all`: bottom screen line
// first, so a row's index in that list is its "row index"; the cursor's row index is lines - 1 - cursor
// line), walk it from the oldest history line down to the bottom screen line building one new list in
// top-to-bottom order, and install the result whole. Cells move between rows; characters are never
// copied out of cells, so zero-width characters, colours and hyperlinks travel with their cell.
//
// Widening
// --------
// The last row of the new list is "open" when it is shorter than the new width and ends with WRAPLINE:
// its line continues in the current row. Cells then move from the front of the current row to the end
// of the open row until it is full (a wide character that would be split stays behind, and the open row
// ends with a leading spacer instead). A current row whose remaining cells are all blank disappears.
// A cursor on a moved cell goes with it; one behind the moved cells moves back by as many cells as
// went up (a cursor left at column 0 of an emptied row becomes a pending wrap at the end of the open
// row). When the cursor's row disappears its line needs no change; when the cursor went up but its row
// stays, the content is pulled down by one line at the end, so that the cursor keeps its screen line:
// blank rows below it are dropped, and where there are none (or no history to pull from) the cursor
// moves up instead. Rows holding text are never dropped for this.
//
// Narrowing
// ---------
// Each row is cut at the new width (`Row::shrink`, which drops trailing blank cells of the cut-off
// part). The cut-off cells either go in front of the next row (when they continue onto it and fit), or
// become a new row of their own, which is cut again if it is still too wide. A wide character in the
// last column is replaced by a leading spacer and moves with the cut-off cells (so the cut-off part then
// starts one column further left); at a width of one column it stays, and only its spacer is cut off.
// Every new row below the cursor moves the cursor's line up by one (the screen is aligned to the bottom
// of the list); a cursor inside the cut-off cells moves with them,
// into the new row or in front of the next one. The list is cut to the screen and the history limit
// whenever it reaches twice that, and at the end: narrowing a full history to a few columns multiplies
// its rows, and only the newest can stay. A cut row gives back the room of its old width
// (`Row::shrink`), so what narrowing keeps is bounded by what it can keep.
//
// Invariants afterwards
// ---------------------
// Every row has exactly the new width; the history does not exceed `max_scroll_limit_`;
// `display_offset_` does not exceed the history size; the cursor is inside the screen and, with
// reflow, on the cell holding the character it stood on (or just after the text it followed) unless
// that cell had to leave the screen (the cursor's line is then clamped to the top line).

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "vozizu/terminal/grid/grid.h"

namespace vozizu::terminal {
namespace {

bool has_flag(const Cell& cell, CellFlags flag) { return intersects(cell.flags, flag); }

Cell leading_spacer() {
  Cell spacer;
  spacer.flags = CellFlags::LEADING_WIDE_CHAR_SPACER;
  return spacer;
}

// `point` moved back by `count` cells in reading order on a grid `columns` wide. The result may lie
// above the screen: a cursor on the top line whose cells moved up into the history line above keeps
// its column there, and the caller pulls that line down onto the screen.
Point moved_back(Point point, std::size_t count, std::size_t columns) {
  const auto width = static_cast<std::int64_t>(columns);
  const std::int64_t index = static_cast<std::int64_t>(point.line.value) * width +
                             static_cast<std::int64_t>(point.column.value) - static_cast<std::int64_t>(count);
  // Floor division: index -1 is the last column of line -1.
  const std::int64_t line = index >= 0 ? index / width : -((-index + width - 1) / width);
  return Point(Line(static_cast<std::int32_t>(line)), Column(static_cast<std::size_t>(index - line * width)));
}

// Keeps the newest `kept` rows (the last ones) of `rows`.
void drop_oldest(std::vector<Row>& rows, std::size_t kept) {
  if (rows.size() > kept) rows.erase(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(rows.size() - kept));
}

// The rows at the end of `rows` whose cells are all blank.
std::size_t trailing_clear_rows(const std::vector<Row>& rows) {
  std::size_t count = 0;
  for (auto it = rows.rbegin(); it != rows.rend() && it->is_clear(); ++it) ++count;
  return count;
}

}  // namespace

void Grid::grow_columns(bool reflow, std::size_t columns) {
  columns_ = columns;

  if (reflow && cursor.input_needs_wrap) {
    cursor.input_needs_wrap = false;
    ++cursor.point.column;
  }

  const auto cursor_row = static_cast<std::size_t>(static_cast<std::int32_t>(lines_) - 1 - cursor.point.line.value);
  std::vector<Row> old_rows = raw_.take_all();
  std::vector<Row> rows;
  rows.reserve(old_rows.size());
  // How many lines above its tracked line the cursor's text now stands.
  std::int32_t cursor_line_delta = 0;

  for (std::size_t i = old_rows.size(); i-- > 0;) {
    Row& row = old_rows[i];

    const bool open = reflow && !rows.empty() && rows.back().len() > 0 && rows.back().len() < columns &&
                      has_flag(rows.back().cells().back(), CellFlags::WRAPLINE);
    if (!open) {
      rows.push_back(std::move(row));
      continue;
    }
    Row& open_row = rows.back();

    open_row.writable_last().flags &= ~CellFlags::WRAPLINE;
    if (has_flag(open_row.cells().back(), CellFlags::LEADING_WIDE_CHAR_SPACER)) open_row.shrink(open_row.len() - 1);

    // Fill the open row from the front of this one, never splitting a wide character.
    const std::size_t room_before = columns - open_row.len();
    std::size_t room = room_before;
    const std::size_t take = std::min(row.len(), room);
    std::size_t moved = take;
    if (take > 0 && has_flag(row[Column(take - 1)], CellFlags::WIDE_CHAR)) {
      moved = take - 1;
      open_row.append(row.front_split_off(moved));
      open_row.append({leading_spacer()});
      --room;
    } else {
      open_row.append(row.front_split_off(take));
    }

    const bool rest_clear = row.is_clear();
    if (i == cursor_row) {
      // A cursor on a moved cell goes with it; one on a cell that stayed moves back by the room filled
      // (the leading spacer included, since its wide character stayed behind).
      const bool cursor_moved_up = cursor.point.column.value < moved;
      Point position = moved_back(cursor.point, cursor_moved_up ? room_before : room, columns);
      // Just beyond everything that moved up, with nothing left here: a pending wrap at the end of the
      // open row. (A cursor on a moved cell is on that cell, even at column 0 of an open row that held
      // nothing but a leading spacer.)
      if (!cursor_moved_up && position.column == Column(0) && rest_clear) {
        cursor.input_needs_wrap = true;
        position = moved_back(position, 1, columns);
      }
      cursor.point.column = position.column;
      const std::int32_t line_delta = cursor.point.line - position.line;
      if (line_delta != 0 && rest_clear) continue;  // the cursor's line now ends on the open row
      cursor_line_delta += line_delta;
    } else if (rest_clear) {
      if (i < display_offset_) --display_offset_;
      if (i < cursor_row) ++cursor.point.line;
      continue;
    }

    open_row.writable_last().flags |= CellFlags::WRAPLINE;
    rows.push_back(std::move(row));
  }

  // Joined lines may leave fewer rows than the screen has: blank lines at the bottom.
  if (rows.size() < lines_) {
    const auto shortfall = static_cast<std::int32_t>(lines_ - rows.size());
    cursor.point.line = std::max(cursor.point.line - shortfall, Line(0));
    while (rows.size() < lines_) rows.emplace_back(columns, raw_.arena());
  }

  // Pull the content down onto the cursor's line by dropping blank rows below it; what cannot be pulled
  // (no history above, or text below) moves the cursor up instead.
  if (cursor_line_delta != 0) {
    std::size_t available = std::min(cursor_row, rows.size() - lines_);
    available = std::min(available, trailing_clear_rows(rows));
    const std::int32_t overflow = std::max(cursor_line_delta - static_cast<std::int32_t>(available), 0);
    rows.erase(rows.end() - (cursor_line_delta - overflow), rows.end());
    cursor.point.line = std::max(cursor.point.line - overflow, Line(0));
  }

  for (Row& row : rows) row.grow(columns);
  std::reverse(rows.begin(), rows.end());
  raw_.replace_inner(std::move(rows));

  display_offset_ = std::min(display_offset_, history_size());
}

void Grid::shrink_columns(bool reflow, std::size_t columns) {
  columns_ = columns;

  if (reflow && cursor.input_needs_wrap) {
    cursor.input_needs_wrap = false;
    ++cursor.point.column;
  }

  auto cursor_row = static_cast<std::size_t>(static_cast<std::int32_t>(lines_) - 1 - cursor.point.line.value);
  std::vector<Row> old_rows = raw_.take_all();
  std::vector<Row> rows;
  rows.reserve(old_rows.size());
  // At most the screen and a full history are kept: the oldest rows go.
  const std::size_t kept = lines_ + max_scroll_limit_;
  // Cells cut off a row that continue at the front of the next one.
  std::vector<Cell> carried;
  // The cursor was among the carried cells; its column already counts from their start.
  bool cursor_carried = false;

  for (std::size_t i = old_rows.size(); i-- > 0;) {
    Row row = std::move(old_rows[i]);

    if (!carried.empty()) {
      if (i == cursor_row && !cursor_carried) cursor.point.column += carried.size();
      row.append_front(std::move(carried));
      carried.clear();
    }
    cursor_carried = false;
    // The cursor stands in the part of this row not yet cut (false once it stayed in a part above).
    bool cursor_here = i == cursor_row;

    for (;;) {
      std::optional<std::vector<Cell>> cut = row.shrink(columns);
      std::vector<Cell> wrapped;
      if (reflow && cut) {
        wrapped = std::move(*cut);
      } else if (!(reflow && cursor_here && cursor.point.column.value > columns)) {
        // Nothing to wrap (a cursor beyond the new width still gets a line of its own).
        rows.push_back(std::move(row));
        break;
      }

      // The old column of wrapped's first cell: one less when a wide character moves down with it.
      // One column never holds a wide character whole; moving it down would only meet it again in
      // the last column of the next row, so there it stays, cut off from its spacer.
      std::size_t wrap_start = columns;
      if (columns > 1 && has_flag(row.cells().back(), CellFlags::WIDE_CHAR)) {
        wrapped.insert(wrapped.begin(), std::exchange(row.writable_last(), leading_spacer()));
        wrap_start = columns - 1;
      }

      if (!wrapped.empty() && has_flag(wrapped.back(), CellFlags::LEADING_WIDE_CHAR_SPACER)) {
        if (wrapped.size() == 1) {
          row.writable_last().flags |= CellFlags::WRAPLINE;
          rows.push_back(std::move(row));
          break;
        }
        wrapped.pop_back();
        wrapped.back().flags |= CellFlags::WRAPLINE;
      }

      row.writable_last().flags |= CellFlags::WRAPLINE;
      rows.push_back(std::move(row));

      // Cut-off cells that continue onto the next row and fit go in front of it.
      if (!wrapped.empty() && i != 0 && has_flag(wrapped.back(), CellFlags::WRAPLINE) && wrapped.size() < columns) {
        wrapped.back().flags &= ~CellFlags::WRAPLINE;
        if (cursor_here && cursor.point.column.value >= wrap_start) {
          cursor.point.column -= wrap_start;
          ++cursor.point.line;
          cursor_row = i - 1;
          cursor_carried = true;
        }
        carried = std::move(wrapped);
        break;
      }

      // Otherwise the cut-off cells become a row of their own below this one.
      if (cursor_here && cursor.point.column.value >= wrap_start) {
        cursor.point.column -= wrap_start;
      } else if (i <= cursor_row) {
        // A new row below the cursor: the screen is aligned to the bottom, so the cursor moves up.
        cursor.point.line = std::max(cursor.point.line - 1, Line(0));
        cursor_here = false;
      }
      const std::size_t width = std::max(columns, wrapped.size());
      row = Row::from_prefix(std::move(wrapped), width, raw_.arena());
      if (i < display_offset_) ++display_offset_;
    }
    // Rows beyond the screen and a full history above the newest ones can only go: let them go now,
    // together with their cells, rather than after the whole history has been cut up.
    if (rows.size() >= 2 * kept) drop_oldest(rows, kept);
  }

  drop_oldest(rows, kept);
  std::reverse(rows.begin(), rows.end());
  raw_.replace_inner(std::move(rows));
  display_offset_ = std::min(display_offset_, history_size());

  const Line bottom = bottommost_line();
  if (!reflow) {
    cursor.point.column = std::min(cursor.point.column, last_column());
  } else if (cursor.point.column.value == columns && Line(0) <= cursor.point.line && cursor.point.line <= bottom &&
             !has_flag(raw_.row(cursor.point.line).cells().back(), CellFlags::WRAPLINE)) {
    // Just beyond the last column of an unwrapped line: that is a pending wrap.
    cursor.input_needs_wrap = true;
    cursor.point.column = last_column();
  } else if (cursor.point.line < Line(0)) {
    cursor.point = Point(Line(0), Column(0));
  } else if (cursor.point.line > bottom) {
    cursor.point = Point(bottom, last_column());
  } else {
    cursor.point.column = std::min(cursor.point.column, last_column());
  }

  saved_cursor.point.column = std::min(saved_cursor.point.column, last_column());
}

}  // namespace vozizu::terminal
