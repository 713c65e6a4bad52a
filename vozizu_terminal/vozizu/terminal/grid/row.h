#pragma once
// One line of cells.
//
// `occ` bounds the cells that may differ from a freshly reset cell: cells at index `occ` and beyond are
// known to be in the reset state for the background the row was last reset with. Writers raise it
// (`cell_mut`, `cells_mut`, `writable_last`), and `reset` uses it to clear only the occupied prefix. Reads
// therefore go through the const accessors, which leave `occ` alone.

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "vozizu/terminal/index.h"
#include "vozizu/terminal/term/cell.h"

namespace vozizu::terminal {

class Row {
 public:
  // `columns` default cells, `occ` 0 (one allocation).
  explicit Row(std::size_t columns);
  // A row from given cells and occupied count.
  static Row from_vec(std::vector<Cell> cells, std::size_t occ);

  std::size_t len() const { return inner_.size(); }
  std::size_t occ() const { return occ_; }

  const Cell& operator[](Column column) const {
    assert(column.value < inner_.size());
    return inner_[column.value];
  }
  std::span<const Cell> cells() const { return inner_; }

  // Writable cell; raises `occ` to cover it.
  Cell& cell_mut(Column column) {
    assert(column.value < inner_.size());
    occ_ = std::max(occ_, column.value + 1);
    return inner_[column.value];
  }
  // Writable cells [start, end); raises `occ` to cover them.
  std::span<Cell> cells_mut(Column start, Column end) {
    assert(start <= end && end.value <= inner_.size());
    occ_ = std::max(occ_, end.value);
    return std::span<Cell>(inner_).subspan(start.value, end - start);
  }
  // Writable last cell; `occ` becomes the row length.
  Cell& writable_last() {
    assert(!inner_.empty());
    occ_ = inner_.size();
    return inner_.back();
  }

  // Resets every cell with the template's background. When the last cell already carries that
  // background, only the occupied prefix is touched. Needs at least one cell.
  void reset(const Cell& tmpl);

  // Appends default cells up to `columns` cells; nothing when the row is already that long.
  void grow(std::size_t columns);

  // Splits off the cells from index `columns` on. Returns them without their trailing empty cells, or
  // nothing when the row was not longer or only empty cells were split off.
  std::optional<std::vector<Cell>> shrink(std::size_t columns);

  // Removes and returns the first `count` cells.
  std::vector<Cell> front_split_off(std::size_t count);

  // Appends / prepends cells; `occ` grows by their number.
  void append(std::vector<Cell> cells);
  void append_front(std::vector<Cell> cells);

  // Every cell is empty (`Cell::is_empty`).
  bool is_clear() const;

  friend bool operator==(const Row&, const Row&) = default;

 private:
  Row(std::vector<Cell> cells, std::size_t occ) : inner_(std::move(cells)), occ_(occ) {}

  std::vector<Cell> inner_;
  std::size_t occ_ = 0;
};

}  // namespace vozizu::terminal
