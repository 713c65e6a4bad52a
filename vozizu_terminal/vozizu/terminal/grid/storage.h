#pragma once
// The ring of rows behind a grid: the screen lines plus the scrollback history.
//
// Layout
// ------
// `inner_` is a vector of rows used as a ring. `zero_` is the physical index where the ring starts,
// `visible_lines_` the number of screen lines, `len_` the rows in use (screen + history). The ring runs
// from the bottom of the screen upwards into the history:
//
//     physical index      line
//     zero                visible_lines - 1      (bottom screen line)
//     zero + 1            visible_lines - 2
//     ...
//     zero + vl - 1       0                      (top screen line)
//     zero + vl           -1                     (newest history line)
//     ...
//     zero + len - 1      -(len - vl)            (oldest history line)
//
// all indices taken modulo inner_.size(). So the physical index of line L is
//
//     i = zero + (visible_lines - L) - 1,   minus inner_.size() once when i >= inner_.size().
//
// One subtraction suffices because zero < size and (visible_lines - L - 1) < len <= size for every line
// in use. Rows at positions len .. size-1 of the ring (counted from zero) are spare: allocated, not in
// use, kept for reuse by the next scroll.
//
// Scrolling
// ---------
// `rotate(n)` moves `zero` by n modulo the physical size (spare rows included). rotate(-1) makes every
// line show what the line below it showed: the old top screen line becomes line -1 (history), the old
// bottom line becomes line vl - 2, and the row that now sits at line vl - 1 is whatever was one step
// "before" zero: the oldest history row when the ring is full, a spare row otherwise. The caller resets
// it. No row and no cell is moved, which is why a line feed costs the same at any history size.
//
// Growth and shrinking
// --------------------
// `initialize(k)` makes k more rows count as in use (len += k). When the vector has no spare rows for
// them, the ring is first rezeroed (rotated in memory so that zero == 0, which keeps the ring order
// intact when rows are appended at the physical end) and the vector grows by max(k, 1000) default rows,
// or by up to half its size when the caller says that many more rows will follow (`room`): a history
// filling up then rezeroes and grows a logarithmic number of times, not once every 1000 lines.
// `reserve` sets aside room in the vector for the rows a grid may come to hold, so that growing does
// not move them. A new row allocates no cells (see grid/row.h): a line entering the history costs its
// row header and the cells written on it. A recycled row keeps its allocation for the cells written
// next when its old line used at least half of it, and gives it back otherwise (`Row::recycle`).
// `shrink_lines(k)` gives back the k oldest rows in use; when more than 1000 spare rows would
// remain, the vector is truncated to `len`. A row that leaves use keeps its cells until it is reused,
// but drops their extras at once (`release_spare_extras`): a hyperlink counts against its terminal's
// budget for as long as a cell holds it.
//
// Cell memory
// -----------
// The storage owns the arena its rows take their cells from (grid/cell_arena.h), behind a pointer so
// that it stays where it is when the storage moves. Rows go back to it when they are dropped, and a
// moved-to storage lets its old rows go before their arena. An arena keeps its blocks until it dies, so
// when dropping lines (clearing or shrinking the history, a reset) leaves the rows holding less than
// half of a large arena, they move into a new one and the old one goes: clearing a long history gives
// its memory back to the system. A copy gets an arena of its own and copies of the rows made in it. Rows handed out by `take_all` keep using the arena and must come back through
// `replace_inner` (or be dropped) while the storage lives; rows installed from elsewhere may hold heap
// memory, which is fine.
//
// Invariants (outside the middle of an operation)
// -----------------------------------------------
//   visible_lines <= len <= inner_.size();   zero < inner_.size() whenever inner_ is not empty;
//   every row has at least one cell.
// Looking up a line outside [-(len - visible_lines), visible_lines) is a programming error; the lookup
// only checks against the physical size.

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "vozizu/terminal/grid/cell_arena.h"
#include "vozizu/terminal/grid/row.h"
#include "vozizu/terminal/index.h"

namespace vozizu::terminal {

class Storage {
 public:
  // The ring grows by at least this many rows, and keeps at most this many spare rows.
  static constexpr std::size_t kMaxCacheSize = 1000;

  Storage() = default;
  Storage(const Storage& other);
  Storage& operator=(const Storage& other);
  Storage(Storage&& other) noexcept = default;
  Storage& operator=(Storage&& other) noexcept;
  ~Storage() = default;

  // `lines` rows of `columns` default cells, no history.
  static Storage with_capacity(std::size_t lines, std::size_t columns);

  // The row of a line (see the index rule above).
  const Row& row(Line line) const { return inner_[physical_index(line)]; }
  Row& row_mut(Line line) { return inner_[physical_index(line)]; }

  // Moves the ring's start: negative counts make the rows below come up, positive ones the rows above
  // come down.
  void rotate(std::int64_t count);
  // Exchanges two rows.
  void swap(Line a, Line b);

  // `additional` more rows in use, adding `columns`-wide rows when no spare ones are left; `room` is how
  // many rows more may follow soon (the history's room below its limit), which lets the ring grow by
  // more at a time.
  void initialize(std::size_t additional, std::size_t columns, std::size_t room = 0);
  // Room in the ring's vector for `rows` rows, so that growing up to them moves no row.
  void reserve(std::size_t rows) { inner_.reserve(rows); }
  // `count` fewer rows in use (the oldest go); frees the spare rows beyond the cache size, releases
  // the extras of the others (`release_spare_extras`), and gives the arena's memory back to the system
  // when the rows now hold less than half of it.
  void shrink_lines(std::size_t count);
  // The rows allocated but not in use.
  std::size_t spare_rows() const { return inner_.size() - len_; }
  // Drops the extras held by `count` spare rows from the `offset`-th one on (0 is the row after the
  // oldest line in use), within the spare rows (`Row::release_extras`). A row that leaves use keeps
  // its cells until it is reused, but not what their extras hold.
  void release_spare_extras(std::size_t offset, std::size_t count);
  void grow_visible_lines(std::size_t next);
  void shrink_visible_lines(std::size_t next);

  // Rotates the vector so that the ring starts at physical index 0.
  void rezero();
  // Rezeroes and drops every row beyond `len`.
  void truncate();
  // Hands out all rows in use (bottom screen line first, oldest history line last) and leaves the
  // storage empty with `len` 0.
  std::vector<Row> take_all();
  // Installs rows in the order `take_all` gives them.
  void replace_inner(std::vector<Row> rows);

  std::size_t len() const { return len_; }
  std::size_t visible_lines() const { return visible_lines_; }
  std::size_t zero() const { return zero_; }
  std::size_t history_size() const { return len_ > visible_lines_ ? len_ - visible_lines_ : 0; }
  // Every allocated row in physical order, spare rows included.
  std::span<const Row> physical_rows() const { return inner_; }
  // The arena new rows take their cells from.
  CellArena* arena() { return arena_.get(); }
  // The bytes of cell memory taken from the system for the rows (rows on the heap not counted).
  std::size_t arena_bytes() const { return arena_ ? arena_->block_bytes() : 0; }

 private:
  std::size_t physical_index(Line line) const {
    const auto size = inner_.size();
    const auto offset = static_cast<std::int64_t>(visible_lines_) - line.value - 1;
    assert(offset >= 0);
    std::size_t index = zero_ + static_cast<std::size_t>(offset);
    if (index >= size) index -= size;
    assert(index < size);
    return index;
  }

  // An arena below this size is kept whatever its rows use.
  static constexpr std::size_t kGiveBackAboveBytes = 2 * CellArena::kLargestBlockBytes;

  // When the rows hold less than half of the arena's memory (and it is not small), moves their cells
  // into a new arena and lets the old one go: an arena keeps every block until it dies.
  void give_back_spare_cells();

  // Declared before the rows: they are destroyed first and give their cells back.
  std::unique_ptr<CellArena> arena_ = std::make_unique<CellArena>();
  std::vector<Row> inner_;
  std::size_t zero_ = 0;
  std::size_t visible_lines_ = 0;
  std::size_t len_ = 0;
};

}  // namespace vozizu::terminal
