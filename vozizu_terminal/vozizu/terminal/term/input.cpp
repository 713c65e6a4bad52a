// Printing characters into the grid.
//
// `Term::input` is the hottest code of the program: every printable character the peer sends passes
// through it. It is split in two:
//
//   - the short path (inline in term.h, so that the parser's print loop has no call per character),
//     for printable ASCII (U+0020..U+007E) with no pending wrap, no insert mode and no
//     wide-character half under the cursor: no width lookup, one cell written from the template, the
//     cursor advanced (or the pending wrap set in the last column);
//   - `input_slow` for everything else, in this order: width (dropping controls and DEL), zero-width
//     characters, the pending wrap, the insert-mode shift, then one cell or the two cells of a wide
//     character.
//
// The parser hands over runs of ASCII text, and `input_ascii_run` writes the part of a run that lands
// on one line in one pass over that line's cells (one row lookup, the template's colours and flags
// read once); the characters around a pending wrap, in insert mode, and DEL go through `input`.
// `input_text_run` does the same for runs of any printable characters (the parser's decoded UTF-8
// text): the characters of width 1 or 2 that fit on the line are written in one pass when no cell
// under them holds half of a wide character; everything else goes through `input`.
//
// Wide characters occupy a WIDE_CHAR cell followed by a WIDE_CHAR_SPACER cell. A wide character that
// does not fit in the last column leaves a LEADING_WIDE_CHAR_SPACER blank there and goes to the next
// line. Every write over a cell that holds half of such a pair goes through `write_cell`, which keeps
// the pairs whole: overwriting either half turns the other half into a plain cell, and overwriting the
// start of a line whose wide character came from the line above drops that line's leading spacer. The
// fast paths write plain cells directly (a plain cell has nothing to repair).
//
// Zero-width characters (combining marks and the like) are attached to the cell before the cursor, or
// to the cursor cell when a wrap is pending; at most `ZeroWidthChars::kCapacity` per cell.
//
// Printing marks little damage: the damage pass covers the cursor's old and new cells, `wrapline` marks
// the ends of each wrapped line, a zero-width character damages the cell it joins (which may have been
// drawn in an earlier frame), and insert mode makes every frame a full one.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <span>
#include <string_view>
#include <utility>

#include "vozizu/base/log.h"
#include "vozizu/terminal/grid/prefetch.h"
#include "vozizu/terminal/term/charset.h"
#include "vozizu/terminal/term/term.h"
#include "vozizu/unicode/width.h"

namespace vozizu::terminal {
namespace {

constexpr CellFlags kWideHalves = CellFlags::WIDE_CHAR | CellFlags::WIDE_CHAR_SPACER;

// The printing width of a character: -1 when it is not printed at all.
[[gnu::always_inline]] inline int printing_width(char32_t c) {
  if (c < 0x20) return -1;
  if (c < 0x7F) return 1;
  if (c < 0xA0) return -1;  // DEL and the C1 controls
  return unicode::char_width(c);
}

// Constructs `cells` (raw memory) as the characters of `text` written with the template, and returns
// their ASCII summary bits (grid/row.h). The memory is usually a recycled history row's, cold since the
// line it last held: its cache lines are asked for first, so that the writes do not wait for them one
// at a time.
std::uint32_t build_cells(std::span<Cell> cells, std::string_view text, Charset charset, const Cell& tmpl) {
  prefetch_for_write(cells.data(), cells.size_bytes());
  const Color fg = tmpl.fg;
  const Color bg = tmpl.bg;
  const CellFlags flags = tmpl.flags;
  std::uint32_t bits = 0;
  if (tmpl.extra) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const char32_t c = map_charset(charset, static_cast<unsigned char>(text[i]));
      ::new (&cells[i]) Cell{c, fg, bg, flags, tmpl.extra};
      bits |= Row::ascii_summary_bit(c);
    }
  } else if (charset == Charset::Ascii) {
    // The common case, as plain stores: no extra to share, no character to map.
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const auto c = static_cast<unsigned char>(text[i]);
      ::new (&cells[i]) Cell{c, fg, bg, flags, {}};
      bits |= std::uint32_t{1} << (c % 32);
    }
  } else {
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const char32_t c = map_charset(charset, static_cast<unsigned char>(text[i]));
      ::new (&cells[i]) Cell{c, fg, bg, flags, {}};
      bits |= Row::ascii_summary_bit(c);
    }
  }
  return bits;
}

// The summary bit of a wide character's spacer.
constexpr std::uint32_t kSpacerBit = Row::ascii_summary_bit(U' ');

}  // namespace

void Term::input_slow(char32_t c) {
  const int width = printing_width(c);
  if (width < 0) return;

  GridCursor& cursor = grid_.cursor;
  const std::size_t columns = grid_.columns();

  if (width == 0) {
    // Attach to the character before the cursor (the cursor cell itself when a wrap is pending, since
    // the cursor then still stands on the last character written).
    Column target = cursor.point.column;
    if (!cursor.input_needs_wrap && target.value > 0) --target;
    Row& row = grid_.row_mut(cursor.point.line);
    if (target.value > 0 && contains(row[target].flags, CellFlags::WIDE_CHAR_SPACER)) --target;
    Cell& cell = row.cell_mut(target);
    cell.writable_extra().zerowidth.push(c);  // a full list drops the character
    // The character may have been drawn in an earlier frame.
    damage_.damage_point(Point(cursor.point.line, target));
    return;
  }

  if (cursor.input_needs_wrap) wrapline();

  if (contains(mode_, TermMode::INSERT) && cursor.point.column.value + static_cast<std::size_t>(width) < columns) {
    insert_shift(static_cast<std::size_t>(width));
  }

  if (width == 1) {
    write_at_cursor(c);
  } else {
    // A wide character needs two cells on one line; a one-column grid cannot show it.
    if (columns < 2) return;
    if (cursor.point.column.value + 1 >= columns) {
      if (!contains(mode_, TermMode::LINE_WRAP)) {
        cursor.input_needs_wrap = true;
        return;
      }
      write_cell(U' ', CellFlags::LEADING_WIDE_CHAR_SPACER);
      wrapline();
    }
    const char32_t mapped = map_charset(cursor.charsets[active_charset_], c);
    const std::size_t column = cursor.point.column.value;
    const Cell& tmpl = cursor.template_;
    const std::span<Cell> pair =
        grid_.row_mut(cursor.point.line).cells_mut(Column(column), Column(column + 2), bool(tmpl.extra));
    if (!intersects(pair[0].flags | pair[1].flags, kWideHalves)) {
      // Nothing to repair: both cells are written straight from the template.
      pair[0].c = mapped;
      pair[1].c = U' ';
      for (Cell& cell : pair) {
        cell.fg = tmpl.fg;
        cell.bg = tmpl.bg;
        cell.extra = tmpl.extra;
      }
      pair[0].flags = tmpl.flags | CellFlags::WIDE_CHAR;
      pair[1].flags = tmpl.flags | CellFlags::WIDE_CHAR_SPACER;
      ++cursor.point.column;
    } else {
      write_cell(mapped, CellFlags::WIDE_CHAR);
      ++cursor.point.column;
      write_cell(U' ', CellFlags::WIDE_CHAR_SPACER);
    }
  }

  if (cursor.point.column.value + 1 < columns) {
    ++cursor.point.column;
  } else {
    cursor.input_needs_wrap = true;
  }
}

void Term::input_ascii_run(std::string_view run) {
  GridCursor& cursor = grid_.cursor;
  const std::size_t columns = grid_.columns();
  std::size_t next = 0;
  while (next < run.size()) {
    const auto first = static_cast<unsigned char>(run[next]);
    const std::size_t column = cursor.point.column.value;
    if (first == 0x7F || cursor.input_needs_wrap || contains(mode_, TermMode::INSERT) || column >= columns) {
      input(first);
      ++next;
      continue;
    }

    // The characters that land on this line before its end (or the next DEL, which `input` drops) are
    // written in one pass, each exactly as `input` writes it.
    const std::string_view chunk = run.substr(next, std::min(columns - column, run.size() - next));
    // A short chunk (a word between two colour changes) is looked through without a library call.
    std::size_t count = 0;
    if (chunk.size() < 16) {
      while (count < chunk.size() && chunk[count] != '\x7f') ++count;
    } else {
      const void* del = std::memchr(chunk.data(), 0x7F, chunk.size());
      count = del == nullptr ? chunk.size() : static_cast<std::size_t>(static_cast<const char*>(del) - chunk.data());
    }
    const Charset charset = cursor.charsets[active_charset_];
    const Cell& tmpl = cursor.template_;
    const Color fg = tmpl.fg;
    const Color bg = tmpl.bg;
    const CellFlags flags = tmpl.flags;
    Row& row = grid_.row_mut(cursor.point.line);
    const Row::CellsToOverwrite cells = row.overwrite_cells(Column(column), Column(column + count), bool(tmpl.extra));
    // The cells the row did not store are built in place, first: a wide character repaired below may
    // touch the cell after it. Their final contents do not depend on the cells before them.
    const std::size_t stored = cells.stored.size();
    std::uint32_t ascii_written = build_cells(cells.raw, chunk.substr(stored, cells.raw.size()), charset, tmpl);
    bool repaired = false;
    for (std::size_t i = 0; i < stored; ++i) {
      const char32_t c = map_charset(charset, static_cast<unsigned char>(chunk[i]));
      Cell& cell = cells.stored[i];
      if (intersects(cell.flags, kWideHalves)) [[unlikely]] {
        // Half of a wide character: the other half is repaired as for any overwrite.
        cursor.point.column = Column(column + i);
        write_cell(c, CellFlags::None);
        repaired = true;
        continue;
      }
      cell.c = c;
      cell.fg = fg;
      cell.bg = bg;
      cell.flags = flags;
      cell.extra = tmpl.extra;
      ascii_written |= Row::ascii_summary_bit(c);
    }
    // A repair turns cells into spaces the bits do not cover; it leaves the summary forgotten.
    if (!repaired) row.keep_ascii_summary(cells.kept_summary | ascii_written);

    if (column + count < columns) {
      cursor.point.column = Column(column + count);
    } else {
      cursor.point.column = Column(columns - 1);
      cursor.input_needs_wrap = true;
    }
    next += count;
  }
}

void Term::input_text_run(std::span<const char32_t> run) {
  GridCursor& cursor = grid_.cursor;
  const std::size_t columns = grid_.columns();
  std::size_t next = 0;
  while (next < run.size()) {
    const std::size_t column = cursor.point.column.value;
    if (cursor.input_needs_wrap || contains(mode_, TermMode::INSERT) || column >= columns) {
      input(run[next++]);
      continue;
    }

    // The characters of width 1 or 2 that fit on this line from the cursor (at most `kPass` at a time);
    // a zero-width or unprinted character, or a wide one that would not fit, goes through `input`.
    constexpr std::size_t kPass = 128;
    std::array<bool, kPass> wide;
    const std::size_t limit = next + std::min(kPass, run.size() - next);
    std::size_t end = next;
    std::size_t width = 0;
    while (end < limit) {
      const int char_width = printing_width(run[end]);
      if (char_width <= 0 || column + width + static_cast<std::size_t>(char_width) > columns) break;
      wide[end - next] = char_width == 2;
      width += static_cast<std::size_t>(char_width);
      ++end;
    }
    if (end == next) {
      input(run[next++]);
      continue;
    }

    // Over half of a wide character the cells need the repairs `input` makes: these characters go
    // through it one by one.
    Row& row = grid_.row_mut(cursor.point.line);
    if (row.holds_wide_halves(Column(column), Column(column + width))) {
      for (; next < end; ++next) input(run[next]);
      continue;
    }

    // Every cell is written straight from the template, as `input` writes it over plain cells.
    const Charset charset = cursor.charsets[active_charset_];
    const Cell& tmpl = cursor.template_;
    const Color fg = tmpl.fg;
    const Color bg = tmpl.bg;
    const CellFlags flags = tmpl.flags;
    const Row::CellsToOverwrite cells = row.overwrite_cells(Column(column), Column(column + width), bool(tmpl.extra));
    std::uint32_t ascii_written = 0;
    if (cells.stored.empty() && !tmpl.extra) {
      // A fresh line (the common case): plain stores into raw memory.
      Cell* out = cells.raw.data();
      for (std::size_t i = next; i < end; ++i) {
        const char32_t c = map_charset(charset, run[i]);
        ascii_written |= Row::ascii_summary_bit(c);
        if (!wide[i - next]) {
          ::new (out++) Cell{c, fg, bg, flags, {}};
        } else {
          ::new (out++) Cell{c, fg, bg, flags | CellFlags::WIDE_CHAR, {}};
          ::new (out++) Cell{U' ', fg, bg, flags | CellFlags::WIDE_CHAR_SPACER, {}};
        }
      }
    } else {
      std::size_t at = 0;
      const auto put = [&](char32_t c, CellFlags cell_flags) {
        if (at < cells.stored.size()) {
          Cell& cell = cells.stored[at];
          cell.c = c;
          cell.fg = fg;
          cell.bg = bg;
          cell.flags = cell_flags;
          cell.extra = tmpl.extra;
        } else {
          ::new (&cells.raw[at - cells.stored.size()]) Cell{c, fg, bg, cell_flags, tmpl.extra};
        }
        ++at;
      };
      for (std::size_t i = next; i < end; ++i) {
        const char32_t c = map_charset(charset, run[i]);
        ascii_written |= Row::ascii_summary_bit(c);
        if (!wide[i - next]) {
          put(c, flags);
        } else {
          put(c, flags | CellFlags::WIDE_CHAR);
          put(U' ', flags | CellFlags::WIDE_CHAR_SPACER);
        }
      }
    }
    if (width != end - next) ascii_written |= kSpacerBit;  // the spacers of the wide characters
    row.keep_ascii_summary(cells.kept_summary | ascii_written);
    next = end;

    if (column + width < columns) {
      cursor.point.column = Column(column + width);
    } else {
      cursor.point.column = Column(columns - 1);
      cursor.input_needs_wrap = true;
    }
  }
}

void Term::insert_shift(std::size_t shift) {
  // The cells pushed past the last column are dropped: the cells that receive the new characters
  // start out plain, so that nothing of what fell off is repaired into the line. A wide character split
  // by the cursor or by the end of the line loses its other half, as when it is overwritten.
  const std::size_t columns = grid_.columns();
  const std::size_t start = grid_.cursor.point.column.value;
  Row& row = grid_.row_mut(grid_.cursor.point.line);
  const std::span<Cell> cells = row.cells_mut(Column(0), Column(columns));
  if (start > 0 && contains(cells[start].flags, CellFlags::WIDE_CHAR_SPACER)) {
    cells[start - 1].clear_wide();
    cells[start].flags &= ~CellFlags::WIDE_CHAR_SPACER;
  }
  shift = std::min(shift, columns - start);
  for (std::size_t k = columns - 1; k >= start + shift; --k) std::swap(cells[k], cells[k - shift]);
  for (std::size_t k = start; k < start + shift; ++k) cells[k] = Cell{};
  if (contains(cells[columns - 1].flags, CellFlags::WIDE_CHAR)) cells[columns - 1].clear_wide();
}

void Term::repeat_input(char32_t c, std::size_t count) {
  const int width = printing_width(c);
  if (!contains(mode_, TermMode::INSERT) || width <= 0) {
    for (; count > 0; --count) input(c);
    return;
  }

  // In insert mode each character would shift the rest of its line once more. The characters that
  // land on one line all shift it by the same cells, so shift once by their total width and print
  // them without insert mode: the line ends up the same, and a repeat costs O(count + columns)
  // instead of O(count x columns).
  const auto cells_per_char = static_cast<std::size_t>(width);
  while (count > 0) {
    const GridCursor& cursor = grid_.cursor;
    const std::size_t room = (grid_.columns() - cursor.point.column.value) / cells_per_char;
    const std::size_t on_line = std::min(count, room);
    if (cursor.input_needs_wrap || on_line < 2) {
      input(c);
      --count;
      continue;
    }
    insert_shift(on_line * cells_per_char);
    mode_ &= ~TermMode::INSERT;
    for (std::size_t i = 0; i < on_line; ++i) input(c);
    mode_ |= TermMode::INSERT;
    count -= on_line;
  }
}

void Term::write_at_cursor(char32_t c) {
  write_cell(map_charset(grid_.cursor.charsets[active_charset_], c), CellFlags::None);
}

void Term::write_cell(char32_t c, CellFlags extra_flags) {
  const GridCursor& cursor = grid_.cursor;
  const Point point = cursor.point;
  Row& row = grid_.row_mut(point.line);
  const Cell& tmpl = cursor.template_;
  // Written from the template below; the repairs of the other half add no extra either.
  Cell& cell = row.cell_mut(point.column, bool(tmpl.extra));

  if (intersects(cell.flags, kWideHalves)) {
    // Half of a wide character is overwritten: the other half becomes a plain cell.
    if (contains(cell.flags, CellFlags::WIDE_CHAR) && point.column < grid_.last_column()) {
      row.cell_mut(point.column + 1, false).flags &= ~CellFlags::WIDE_CHAR_SPACER;
    } else if (point.column.value > 0) {
      row.cell_mut(point.column - 1, false).clear_wide();
    }
    // A wide character at the start of a line may have left a leading spacer on the line above.
    const bool topmost = point.line.value + static_cast<std::int64_t>(grid_.history_size()) == 0;
    if (point.column.value <= 1 && !topmost) {
      grid_.row_mut(point.line - 1).writable_last().flags &= ~CellFlags::LEADING_WIDE_CHAR_SPACER;
    }
  }

  cell.c = c;
  cell.fg = tmpl.fg;
  cell.bg = tmpl.bg;
  cell.flags = tmpl.flags | extra_flags;
  cell.extra = tmpl.extra;
}

void Term::wrapline() {
  if (!contains(mode_, TermMode::LINE_WRAP)) return;
  log::trace(kTermLogTarget, "Wrapping input");

  GridCursor& cursor = grid_.cursor;
  grid_.row_mut(cursor.point.line).cell_mut(cursor.point.column, false).flags |= CellFlags::WRAPLINE;

  if (cursor.point.line + 1 < scroll_region_.end) {
    damage_.damage_point(cursor.point);
    ++cursor.point.line;
  } else {
    linefeed();
  }

  cursor.point.column = Column(0);
  cursor.input_needs_wrap = false;
  damage_.damage_line(static_cast<std::size_t>(cursor.point.line.value), 0, 0);
}

}  // namespace vozizu::terminal
