#include "vozizu/terminal/grid/row.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace vozizu::terminal {
namespace {

// The first allocation of a row that gets written: room for a short line printed cell by cell.
constexpr std::size_t kFirstAllocation = 16;

}  // namespace

Row Row::from_vec(std::vector<Cell> cells, std::size_t occ) {
  assert(occ <= cells.size());
  Row row(cells.size());
  row.inner_ = std::move(cells);
  row.occ_ = occ;
  return row;
}

Row Row::from_prefix(std::vector<Cell> cells, std::size_t columns) {
  assert(cells.size() <= columns);
  Row row(columns);
  row.occ_ = cells.size();
  row.inner_ = std::move(cells);
  return row;
}

void Row::store_more(std::size_t count) {
  assert(count <= columns_);
  if (count > inner_.capacity()) {
    inner_.reserve(std::min(columns_, std::max({count, 2 * inner_.capacity(), kFirstAllocation})));
  }
  // The allocation may be longer than the row (after a cut).
  inner_.resize(std::min(inner_.capacity(), columns_), blank_);
}

void Row::reset(const Cell& tmpl) {
  assert(columns_ > 0);
  if ((*this)[Column(columns_ - 1)].bg != tmpl.bg) {
    // Every cell changes its background: dropping the stored cells resets them all. The allocation
    // stays for the next writes.
    inner_.clear();
  } else {
    // Cells beyond the occupied ones are already reset with this background. The stored ones stay
    // stored, ready for the next writes.
    const std::size_t occupied = std::min(occ_, inner_.size());
    for (std::size_t i = 0; i < occupied; ++i) inner_[i].reset(tmpl);
  }
  blank_.reset(tmpl);
  occ_ = 0;
}

void Row::blank_from(Column start, const Cell& tmpl) {
  assert(start.value <= columns_);
  // The blank cells before `start` keep their background by being stored when the blank one changes.
  if (blank_.bg != tmpl.bg) store_up_to(start.value);
  if (inner_.size() > start.value)
    inner_.erase(inner_.begin() + static_cast<std::ptrdiff_t>(start.value), inner_.end());
  blank_.reset(tmpl);
  occ_ = columns_;
}

void Row::grow(std::size_t columns) {
  if (columns <= columns_) return;
  // The new cells are default cells: the blank cells before them keep their background by being stored.
  if (blank_.bg != Cell{}.bg) store_up_to(columns_);
  blank_ = Cell{};
  columns_ = columns;
}

std::optional<std::vector<Cell>> Row::shrink(std::size_t columns) {
  if (columns_ <= columns) return std::nullopt;

  std::vector<Cell> tail;
  const std::size_t stored = inner_.size();
  if (stored > columns) {
    const auto split = inner_.begin() + static_cast<std::ptrdiff_t>(columns);
    tail.assign(std::make_move_iterator(split), std::make_move_iterator(inner_.end()));
    inner_.erase(split, inner_.end());
  }
  // The cut-off cells that were not stored; empty ones would only be dropped below.
  if (!blank_.is_empty()) tail.insert(tail.end(), columns_ - std::max(columns, stored), blank_);
  columns_ = columns;
  occ_ = std::min(occ_, columns);

  while (!tail.empty() && tail.back().is_empty()) tail.pop_back();
  if (tail.empty()) return std::nullopt;
  return tail;
}

std::vector<Cell> Row::front_split_off(std::size_t count) {
  assert(count <= columns_);
  store_up_to(count);
  const auto split = inner_.begin() + static_cast<std::ptrdiff_t>(count);
  std::vector<Cell> front(std::make_move_iterator(inner_.begin()), std::make_move_iterator(split));
  inner_.erase(inner_.begin(), split);
  columns_ -= count;
  occ_ = occ_ > count ? occ_ - count : 0;
  return front;
}

void Row::append(std::vector<Cell> cells) {
  // The new cells follow the whole row, so every cell before them gets stored.
  inner_.reserve(columns_ + cells.size());
  inner_.resize(columns_, blank_);
  inner_.insert(inner_.end(), std::make_move_iterator(cells.begin()), std::make_move_iterator(cells.end()));
  columns_ += cells.size();
  occ_ += cells.size();
}

void Row::append_front(std::vector<Cell> cells) {
  inner_.insert(inner_.begin(), std::make_move_iterator(cells.begin()), std::make_move_iterator(cells.end()));
  columns_ += cells.size();
  occ_ += cells.size();
}

bool Row::is_clear() const {
  const auto empty = [](const Cell& cell) { return cell.is_empty(); };
  return std::all_of(inner_.begin(), inner_.end(), empty) && (inner_.size() == columns_ || blank_.is_empty());
}

bool operator==(const Row& a, const Row& b) {
  if (a.columns_ != b.columns_ || a.occ_ != b.occ_) return false;
  const RowCells cells = a.cells();
  return std::equal(cells.begin(), cells.end(), b.cells().begin());
}

}  // namespace vozizu::terminal
