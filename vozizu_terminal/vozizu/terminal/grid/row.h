#pragma once
// One line of cells.
//
// Occupation
// ----------
// `occ` bounds the cells that may differ from a freshly reset cell: cells at index `occ` and beyond are
// known to be in the reset state for the background the row was last reset with. Writers raise it
// (`cell_mut`, `cells_mut`, `writable_last`), and `reset` uses it to clear only the occupied prefix. Reads
// therefore go through the const accessors, which leave `occ` alone.
//
// Storage
// -------
// A row of `len` cells stores only a prefix of them: `cells_` holds the cells [0, stored) and every cell
// from `stored` to `len` equals `blank_`, a reset cell (a space, default foreground, no flags, no extra)
// carrying the background of the last reset or erase to the end. A new row stores nothing, and a reset
// row keeps its allocation (a row recycled for a new line keeps it only when the old line used at
// least half of it, see `recycle`), so a line in the history costs memory for the cells written on it
// (rounded up to the allocation), not for the whole width: most lines are short, and touching fresh
// memory is what filling a long history pays for.
//
// Invariants: stored <= len; the cells [stored, len) equal `blank_`. `stored` grows on demand when a
// writer asks for a cell beyond it: the allocation grows (doubling, up to the row's length) and all of
// it becomes stored cells, copies of `blank_`, so that printing a line cell by cell allocates and copies
// a few times, not at every cell. It shrinks when the row is reset with a new background (a reset with
// the same one clears the occupied cells in place and keeps them stored for the next line), cut, or
// blanked to its end (`blank_from`: erasing to the end of a line stores nothing, though it occupies the
// whole row). `occ` is counted on its own, as writers raise it, and may lie above or below `stored`: a
// row cut or widened by a resize keeps the cells it had stored.
//
// The cell memory comes from the arena of the storage that made the row (grid/cell_arena.h), or from
// the heap for a row made without one (a copy, a row built on its own). A row keeps the arena it was
// made with for as long as it lives and gives its cells back to it, so it must not outlive that arena;
// a copy never shares it.
//
// Readers see every cell: `operator[]` and `cells()` hand out `blank_` beyond the stored prefix.
// `occupied_cells()` is the contiguous run of the occupied cells that are stored, for readers that walk
// raw memory; every cell after it is blank.
//
// Plain rows
// ----------
// A line feed at the bottom of the screen resets the oldest history row, whose cells were last touched
// a whole history ago: reading them (to release their extras) is a cache miss per cell line, and it is
// what limits printing with a long history. `plain_` lets a reset skip them. When it is set, no stored
// cell holds an extra and every stored cell from `occ` on equals `blank_`; a reset then drops the stored
// cells without reading them (they have nothing to release, and the occupied ones read as blank cells
// afterwards either way), keeping the allocation. Every writable cell handed out clears the flag
// (`cell_mut`, `cells_mut`, `writable_last`), as do `append` and a widening that stores blank cells of an
// old background, unless the writer states that it gives no cell an extra (the overloads taking
// `writes_extra`, `overwrite_cells`). Writers cannot break the rest: a written cell lies below the
// raised `occ`. A reset that leaves every stored cell reset sets the flag again.
//
// `overwrite_cells` also spares a writer of a fresh line the blank copies `cells_mut` would store first:
// the cells it hands out beyond the stored prefix are raw memory, which the caller constructs at once.
//
// ASCII summary
// -------------
// A search for a pattern whose matches all hold one of a few ASCII bytes passes over the lines that
// hold none of them. Reading a line's cells to find out costs as much as searching it, so the row
// keeps a summary of its text: one bit per ASCII character held by an occupied stored cell (bit
// `c % 32`, so characters 32 apart share one, such as a letter's two cases; a shared bit only makes a
// search look closer). It is computed when first asked for and forgotten by every member that hands
// out writable cells or changes the row (`kUnknownSummary`, every bit set, never rules a line out).
// Searches ask for it while they hold the terminal, as any reader does; the row changes only under the
// same lock. A reset row holds nothing, so its summary is known (empty); a writer that hands over the
// characters it writes keeps a known summary known by adding them (`overwrite_cells`): lines printed
// since the last search are then ruled out without reading their cells.

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "vozizu/terminal/grid/cell_arena.h"
#include "vozizu/terminal/index.h"
#include "vozizu/terminal/term/cell.h"

namespace vozizu::terminal {

// Every cell of a row (or its cells from some column on) in column order, stored or not. A view, and
// so are its iterators: valid while the row is neither written nor changed in size.
class RowCells {
 public:
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Cell;
    using difference_type = std::ptrdiff_t;
    using pointer = const Cell*;
    using reference = const Cell&;

    Iterator() = default;
    Iterator(std::span<const Cell> stored, const Cell* blank, std::size_t index)
        : stored_(stored), blank_(blank), index_(index) {}

    const Cell& operator*() const { return index_ < stored_.size() ? stored_[index_] : *blank_; }
    const Cell* operator->() const { return &**this; }
    Iterator& operator++() {
      ++index_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator old = *this;
      ++index_;
      return old;
    }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.index_ == b.index_; }

   private:
    // The iterator carries what it reads, so that it outlives the view it came from.
    std::span<const Cell> stored_;
    const Cell* blank_ = nullptr;
    std::size_t index_ = 0;
  };

  RowCells(std::span<const Cell> stored, const Cell& blank, std::size_t size)
      : stored_(stored), blank_(&blank), size_(size) {}

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const Cell& operator[](std::size_t index) const {
    assert(index < size_);
    return index < stored_.size() ? stored_[index] : *blank_;
  }
  const Cell& front() const { return (*this)[0]; }
  const Cell& back() const { return (*this)[size_ - 1]; }
  Iterator begin() const { return Iterator(stored_, blank_, 0); }
  Iterator end() const { return Iterator(stored_, blank_, size_); }

  // The cells from `offset` to the end.
  RowCells subspan(std::size_t offset) const {
    assert(offset <= size_);
    return RowCells(stored_.subspan(std::min(offset, stored_.size())), *blank_, size_ - offset);
  }

 private:
  std::span<const Cell> stored_;
  const Cell* blank_;
  std::size_t size_;
};

class Row {
 public:
  // `columns` default cells, `occ` 0; allocates nothing. Cells written later come from `arena` (the
  // heap without one).
  explicit Row(std::size_t columns, CellArena* arena = nullptr) : arena_(arena), columns_(columns) {}
  // A row of exactly the given cells (all stored) and occupied count.
  static Row from_vec(std::vector<Cell> cells, std::size_t occ, CellArena* arena = nullptr);
  // A row `columns` wide that starts with `cells` (all occupied); default cells after them.
  static Row from_prefix(std::vector<Cell> cells, std::size_t columns, CellArena* arena = nullptr);

  // The same cells, in memory from `arena` (the heap without one).
  Row(const Row& other, CellArena* arena);
  // A copy lives on the heap: it may outlive the arena of the row it copies.
  Row(const Row& other) : Row(other, nullptr) {}
  // Keeps this row's arena.
  Row& operator=(const Row& other);
  Row(Row&& other) noexcept;
  Row& operator=(Row&& other) noexcept;
  ~Row() { release(); }

  std::size_t len() const { return columns_; }
  std::size_t occ() const { return occ_; }
  // The cells the row holds in memory (for measuring memory).
  std::size_t allocated_cells() const { return capacity_; }

  const Cell& operator[](Column column) const {
    assert(column.value < columns_);
    return column.value < stored_ ? cells_[column.value] : blank_;
  }
  RowCells cells() const { return RowCells(stored(), blank_, columns_); }
  // The stored cells among the first `occ`, contiguous in memory; every cell after them is a blank
  // (a space without flags).
  std::span<const Cell> occupied_cells() const { return stored().first(std::min<std::size_t>(occ_, stored_)); }

  // Writable cell; raises `occ` to cover it.
  Cell& cell_mut(Column column) { return cell_mut(column, true); }
  // The same for a writer that leaves the cell with an extra only when `writes_extra`.
  Cell& cell_mut(Column column, bool writes_extra) {
    assert(column.value < columns_);
    ascii_summary_ = kUnknownSummary;
    store_up_to(column.value + 1);
    occ_ = std::max(occ_, column.value + 1);
    if (writes_extra) plain_ = false;
    return cells_[column.value];
  }
  // Writable cells [start, end); raises `occ` to cover them.
  std::span<Cell> cells_mut(Column start, Column end) { return cells_mut(start, end, true); }
  // The same for a writer that leaves the cells with extras only when `writes_extra`.
  std::span<Cell> cells_mut(Column start, Column end, bool writes_extra) {
    assert(start <= end && end.value <= columns_);
    ascii_summary_ = kUnknownSummary;
    store_up_to(end.value);
    occ_ = std::max(occ_, end.value);
    if (writes_extra) plain_ = false;
    return std::span<Cell>(cells_ + start.value, end - start);
  }
  // The cells [start, end) for a writer that replaces every one of them whole, giving them extras only
  // when `writes_extra`; raises `occ` to cover them. `stored` are the cells that were stored already
  // (they may hold anything, such as half of a wide character); `raw` follows them up to `end`: memory
  // without cells, which the caller must construct (placement new) before it uses the row again.
  // The ASCII summary is forgotten, as by any writer; `kept_summary` is what it was, when the cells
  // written are all that change in it (`kUnknownSummary` otherwise). A writer that adds the summary bits
  // of every character it wrote may hand it back (`keep_ascii_summary`), so that a search still need
  // not read the row.
  struct CellsToOverwrite {
    std::span<Cell> stored;
    std::span<Cell> raw;
    std::uint32_t kept_summary = kUnknownSummary;
  };
  CellsToOverwrite overwrite_cells(Column start, Column end, bool writes_extra) {
    assert(start <= end && end.value <= columns_);
    // Cells between `occ` and `start` would join the occupied ones unwritten and unsummarized.
    const std::uint32_t kept = start.value <= occ_ ? ascii_summary_ : kUnknownSummary;
    ascii_summary_ = kUnknownSummary;
    occ_ = std::max(occ_, end.value);
    if (writes_extra) plain_ = false;
    CellsToOverwrite cells;
    if (end.value <= stored_) {
      cells = {std::span<Cell>(cells_ + start.value, cells_ + end.value), {}};
    } else if (start.value == stored_ && end.value <= capacity_) {
      // Writing on at the end of the stored cells, within the allocation (a line printed cell by cell).
      stored_ = static_cast<std::uint32_t>(end.value);
      cells = {{}, std::span<Cell>(cells_ + start.value, cells_ + end.value)};
    } else {
      cells = store_before_raw(start.value, end.value);
    }
    cells.kept_summary = kept;
    return cells;
  }
  // After `overwrite_cells`: sets the summary to its `kept_summary` with the summary bits of every
  // character written added (a known summary only; see `overwrite_cells`).
  void keep_ascii_summary(std::uint32_t summary) { ascii_summary_ = summary; }
  // Whether a cell in [start, end) holds half of a wide character (WIDE_CHAR or WIDE_CHAR_SPACER). Only
  // stored cells can: the others are blank.
  bool holds_wide_halves(Column start, Column end) const {
    assert(start <= end && end.value <= columns_);
    for (std::size_t i = start.value; i < std::min<std::size_t>(end.value, stored_); ++i) {
      if (intersects(cells_[i].flags, CellFlags::WIDE_CHAR | CellFlags::WIDE_CHAR_SPACER)) return true;
    }
    return false;
  }
  // Writable last cell; `occ` becomes the row length.
  Cell& writable_last() {
    assert(columns_ > 0);
    ascii_summary_ = kUnknownSummary;
    store_up_to(columns_);
    occ_ = columns_;
    plain_ = false;
    return cells_[stored_ - 1];
  }

  // Resets every cell with the template's background. When the last cell already carries that
  // background, only the occupied prefix is touched. Needs at least one cell.
  void reset(const Cell& tmpl);

  // Resets the row as `reset` does, for a line that starts over (a row rotated in at the bottom of the
  // screen). When every cell then reads as the blank cell the row also gives its cell memory back, so
  // that the new line takes what it needs rather than what the old one needed: rows do not keep
  // growing to the longest line they ever held.
  void recycle(const Cell& tmpl);

  // Drops the extras of the stored cells, for a row that has left use (a spare row of the ring): its
  // cells are not read again before the row is reset for a new line, but what their extras hold (a
  // hyperlink counts against its terminal's budget) goes at once. `occ`, the characters and the
  // allocation stay, so a later `recycle` decides as it would have. Reads no cell of a plain row.
  void release_extras() {
    if (plain_) return;
    for (Cell* cell = cells_; cell != cells_ + stored_; ++cell) {
      if (cell->extra) cell->extra.reset();
    }
  }

  // Resets the cells from `start` to the end with the template's background; `occ` becomes the row
  // length, as for any writer of the last cell.
  void blank_from(Column start, const Cell& tmpl);

  // Appends default cells up to `columns` cells; nothing when the row is already that long.
  void grow(std::size_t columns);

  // Splits off the cells from index `columns` on. Returns them without their trailing empty cells, or
  // nothing when the row was not longer or only empty cells were split off. An allocation of more
  // than twice the new length (and of more than a first allocation) is given back for one that fits.
  std::optional<std::vector<Cell>> shrink(std::size_t columns);

  // Removes and returns the first `count` cells.
  std::vector<Cell> front_split_off(std::size_t count);

  // Appends / prepends cells; `occ` grows by their number.
  void append(std::vector<Cell> cells);
  void append_front(std::vector<Cell> cells);

  // Every cell is empty (`Cell::is_empty`).
  bool is_clear() const;

  // The ASCII summary (see the top): bit `c % 32` is set for every ASCII character `c` among the
  // occupied stored cells (`occupied_cells()`), and possibly others.
  static constexpr std::uint32_t kUnknownSummary = ~std::uint32_t{0};
  std::uint32_t ascii_summary() const {
    if (ascii_summary_ == kUnknownSummary) ascii_summary_ = summarize_ascii(occupied_cells());
    return ascii_summary_;
  }
  static std::uint32_t summarize_ascii(std::span<const Cell> cells);
  // The summary bit of one character (none outside ASCII).
  static constexpr std::uint32_t ascii_summary_bit(char32_t c) { return c < 0x80 ? std::uint32_t{1} << (c % 32) : 0; }
  // Whether the summary is known (reading it would not read the cells).
  bool ascii_summary_known() const { return ascii_summary_ != kUnknownSummary; }

  // Whether a reset may drop the stored cells unread (for tests; see the top).
  bool plain() const { return plain_; }

  // The same cells and occupied count, however much of each row is stored.
  friend bool operator==(const Row& a, const Row& b);

 private:
  std::span<const Cell> stored() const { return std::span<const Cell>(cells_, stored_); }

  // Makes at least the first `count` cells stored (copies of `blank_` where they were not).
  void store_up_to(std::size_t count) {
    if (count > stored_) store_more(count);
  }
  void store_more(std::size_t count);
  // `overwrite_cells` for a range that ends beyond the stored cells.
  CellsToOverwrite store_before_raw(std::size_t start, std::size_t end);
  // Stores copies of `blank_` up to `count` cells (room for them allocated).
  void store_blanks(std::size_t count);
  // Moves the stored cells into new memory for at least `capacity` cells (not fewer than are stored).
  void reallocate(std::size_t capacity);
  // Destroys the stored cells from `count` on.
  void truncate_stored(std::size_t count);
  // Destroys every stored cell and gives the memory back.
  void release();
  CellArena::Allocation allocate(std::size_t count) const;

  // `stored_` cells, then room for `capacity_ - stored_` more.
  Cell* cells_ = nullptr;
  std::uint32_t stored_ = 0;
  std::uint32_t capacity_ = 0;
  CellArena* arena_ = nullptr;
  Cell blank_;
  std::size_t columns_ = 0;
  std::size_t occ_ = 0;
  // No stored cell holds an extra, and the stored cells from `occ_` on equal `blank_` (see the top).
  bool plain_ = true;
  // The ASCII summary, or `kUnknownSummary` (see the top): a cache of what the cells hold, filled in by
  // readers. It sits in the padding after `plain_`, so a row stays 72 bytes.
  mutable std::uint32_t ascii_summary_ = kUnknownSummary;
};

// A long history holds a row per line: the summary must not make them bigger.
static_assert(sizeof(Row) <= 72, "a row must stay within 72 bytes");

}  // namespace vozizu::terminal
