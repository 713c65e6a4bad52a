#include "vozizu/terminal/grid/row.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <memory>
#include <utility>

namespace vozizu::terminal {
namespace {

// The first allocation of a row that gets written: room for a short line printed cell by cell.
constexpr std::size_t kFirstAllocation = 16;

}  // namespace

Row Row::from_vec(std::vector<Cell> cells, std::size_t occ, CellArena* arena) {
  assert(occ <= cells.size());
  Row row(0, arena);
  row.append(std::move(cells));
  row.occ_ = occ;
  return row;
}

Row Row::from_prefix(std::vector<Cell> cells, std::size_t columns, CellArena* arena) {
  assert(cells.size() <= columns);
  const std::size_t count = cells.size();
  Row row(0, arena);
  row.append(std::move(cells));
  row.columns_ = columns;
  row.occ_ = count;
  return row;
}

Row::Row(const Row& other, CellArena* arena)
    : arena_(arena), blank_(other.blank_), columns_(other.columns_), occ_(other.occ_), plain_(other.plain_) {
  if (other.stored_ == 0) return;
  const CellArena::Allocation memory = allocate(other.stored_);
  std::uninitialized_copy(other.cells_, other.cells_ + other.stored_, memory.cells);
  cells_ = memory.cells;
  stored_ = other.stored_;
  capacity_ = static_cast<std::uint32_t>(memory.capacity);
}

Row& Row::operator=(const Row& other) {
  if (this != &other) *this = Row(other, arena_);
  return *this;
}

Row::Row(Row&& other) noexcept
    : cells_(std::exchange(other.cells_, nullptr)),
      stored_(std::exchange(other.stored_, 0)),
      capacity_(std::exchange(other.capacity_, 0)),
      arena_(other.arena_),
      blank_(std::move(other.blank_)),
      columns_(other.columns_),
      occ_(other.occ_),
      plain_(std::exchange(other.plain_, true)),
      ascii_summary_(std::exchange(other.ascii_summary_, kUnknownSummary)) {}

Row& Row::operator=(Row&& other) noexcept {
  if (this == &other) return *this;
  release();
  cells_ = std::exchange(other.cells_, nullptr);
  stored_ = std::exchange(other.stored_, 0);
  capacity_ = std::exchange(other.capacity_, 0);
  arena_ = other.arena_;
  blank_ = std::move(other.blank_);
  columns_ = other.columns_;
  occ_ = other.occ_;
  plain_ = std::exchange(other.plain_, true);
  ascii_summary_ = std::exchange(other.ascii_summary_, kUnknownSummary);
  return *this;
}

CellArena::Allocation Row::allocate(std::size_t count) const {
  assert(count <= std::numeric_limits<std::uint32_t>::max());
  if (arena_ != nullptr) return arena_->allocate(count);
  return {std::allocator<Cell>().allocate(count), count};
}

void Row::release() {
  if (cells_ == nullptr) return;
  std::destroy(cells_, cells_ + stored_);
  if (arena_ != nullptr) {
    arena_->deallocate(cells_, capacity_);
  } else {
    std::allocator<Cell>().deallocate(cells_, capacity_);
  }
  cells_ = nullptr;
  stored_ = 0;
  capacity_ = 0;
}

void Row::reallocate(std::size_t capacity) {
  assert(capacity >= stored_);
  const CellArena::Allocation memory = allocate(capacity);
  std::uninitialized_move(cells_, cells_ + stored_, memory.cells);
  const std::uint32_t moved = stored_;
  release();
  cells_ = memory.cells;
  stored_ = moved;
  capacity_ = static_cast<std::uint32_t>(memory.capacity);
}

void Row::truncate_stored(std::size_t count) {
  if (count >= stored_) return;
  std::destroy(cells_ + count, cells_ + stored_);
  stored_ = static_cast<std::uint32_t>(count);
}

void Row::store_more(std::size_t count) {
  assert(count <= columns_);
  if (count > capacity_) {
    reallocate(std::min(columns_, std::max({count, std::size_t{2} * capacity_, kFirstAllocation})));
  }
  // The allocation may be longer than the row (after a cut).
  const std::size_t target = std::min<std::size_t>(capacity_, columns_);
  store_blanks(target);
}

void Row::store_blanks(std::size_t count) {
  if (count <= stored_) return;
  if (blank_.extra) {
    plain_ = false;
    std::uninitialized_fill(cells_ + stored_, cells_ + count, blank_);
  } else {
    // Blank cells have no extra (a reset drops it): built field by field, the stores need no reference
    // counting and the loop runs as plain stores. The fields are read once: the stores could alias them.
    const char32_t c = blank_.c;
    const Color fg = blank_.fg;
    const Color bg = blank_.bg;
    const CellFlags flags = blank_.flags;
    for (Cell* cell = cells_ + stored_; cell != cells_ + count; ++cell) ::new (cell) Cell{c, fg, bg, flags, {}};
  }
  stored_ = static_cast<std::uint32_t>(count);
}

Row::CellsToOverwrite Row::store_before_raw(std::size_t start, std::size_t end) {
  if (end > capacity_) reallocate(std::min(columns_, std::max({end, std::size_t{2} * capacity_, kFirstAllocation})));
  store_blanks(start);
  const std::size_t built = std::max<std::size_t>(stored_, start);
  stored_ = static_cast<std::uint32_t>(end);
  return {std::span<Cell>(cells_ + start, cells_ + built), std::span<Cell>(cells_ + built, cells_ + end)};
}

void Row::reset(const Cell& tmpl) {
  ascii_summary_ = kUnknownSummary;
  assert(columns_ > 0);
  if (plain_) {
    // Nothing to release, and every stored cell reads as a blank one once reset: dropping them resets
    // the row without reading its (usually long untouched) memory. Their destructors would do nothing
    // (no extra), so they are not run. The allocation stays for the next writes.
    stored_ = 0;
  } else if ((*this)[Column(columns_ - 1)].bg != tmpl.bg) {
    // Every cell changes its background: dropping the stored cells resets them all. The allocation
    // stays for the next writes.
    truncate_stored(0);
    plain_ = true;
  } else {
    // Cells beyond the occupied ones are already reset with this background. The stored ones stay
    // stored, ready for the next writes.
    const std::size_t occupied = std::min<std::size_t>(occ_, stored_);
    for (std::size_t i = 0; i < occupied; ++i) cells_[i].reset(tmpl);
    Cell blank = blank_;
    blank.reset(tmpl);
    plain_ = std::all_of(cells_ + occupied, cells_ + stored_, [&](const Cell& cell) { return cell == blank; });
  }
  blank_.reset(tmpl);
  occ_ = 0;
  ascii_summary_ = 0;  // nothing is occupied
}

void Row::recycle(const Cell& tmpl) {
  ascii_summary_ = kUnknownSummary;
  assert(columns_ > 0);
  // An allocation the old line used well enough is kept (the next line likely needs about as much, and
  // resetting in place is cheaper than storing fresh blanks); one more than twice as long as the old
  // line is given back.
  if (2 * occ_ >= capacity_) {
    reset(tmpl);
    return;
  }
  Cell blank = blank_;
  blank.reset(tmpl);
  // With a new background every stored cell is dropped anyway. Otherwise `reset` touches the occupied
  // cells only, and the cells stored beyond them read as the new blank cell unless a resize widened
  // the row (its old blank cells keep their background by being stored).
  // A plain row's stored cells from `occ` on equal the old blank cell, so they read as the new one
  // unless the background changes, and then every stored cell is dropped anyway.
  const bool whole = plain_ || (*this)[Column(columns_ - 1)].bg != tmpl.bg;
  const std::size_t occupied = std::min<std::size_t>(occ_, stored_);
  if (!whole && !std::all_of(cells_ + occupied, cells_ + stored_, [&](const Cell& cell) { return cell == blank; })) {
    reset(tmpl);
    return;
  }
  if (plain_) stored_ = 0;  // nothing to release: the cells are given back unread, as `reset` drops them
  release();
  blank_ = std::move(blank);
  occ_ = 0;
  plain_ = true;
  ascii_summary_ = 0;  // nothing is occupied
}

void Row::blank_from(Column start, const Cell& tmpl) {
  ascii_summary_ = kUnknownSummary;
  assert(start.value <= columns_);
  // The blank cells before `start` keep their background by being stored when the blank one changes.
  if (blank_.bg != tmpl.bg) store_up_to(start.value);
  truncate_stored(start.value);
  blank_.reset(tmpl);
  occ_ = columns_;
}

void Row::grow(std::size_t columns) {
  ascii_summary_ = kUnknownSummary;
  if (columns <= columns_) return;
  // The new cells are default cells: the blank cells before them keep their background by being stored.
  if (blank_.bg != Cell{}.bg) {
    store_up_to(columns_);
    plain_ = false;  // the stored blank cells no longer equal the blank one
  }
  blank_ = Cell{};
  columns_ = columns;
}

std::optional<std::vector<Cell>> Row::shrink(std::size_t columns) {
  ascii_summary_ = kUnknownSummary;
  if (columns_ <= columns) return std::nullopt;

  std::vector<Cell> tail;
  const std::size_t stored_before = stored_;
  if (stored_before > columns) {
    tail.assign(std::make_move_iterator(cells_ + columns), std::make_move_iterator(cells_ + stored_before));
    truncate_stored(columns);
  }
  // The cut-off cells that were not stored; empty ones would only be dropped below.
  if (!blank_.is_empty()) tail.insert(tail.end(), columns_ - std::max(columns, stored_before), blank_);
  columns_ = columns;
  occ_ = std::min(occ_, columns);
  // A row cut to a small part of its old width (a resize to a few columns) keeps only what it needs.
  if (capacity_ > std::max(2 * columns, kFirstAllocation)) {
    if (stored_ == 0) {
      release();
    } else {
      reallocate(stored_);
    }
  }

  while (!tail.empty() && tail.back().is_empty()) tail.pop_back();
  if (tail.empty()) return std::nullopt;
  return tail;
}

std::vector<Cell> Row::front_split_off(std::size_t count) {
  ascii_summary_ = kUnknownSummary;
  assert(count <= columns_);
  store_up_to(count);
  std::vector<Cell> front(std::make_move_iterator(cells_), std::make_move_iterator(cells_ + count));
  if (count > 0) {
    std::move(cells_ + count, cells_ + stored_, cells_);
    truncate_stored(stored_ - count);
  }
  columns_ -= count;
  occ_ = occ_ > count ? occ_ - count : 0;
  return front;
}

void Row::append(std::vector<Cell> cells) {
  ascii_summary_ = kUnknownSummary;
  // The new cells follow the whole row, so every cell before them gets stored.
  const std::size_t total = columns_ + cells.size();
  if (total > capacity_) reallocate(total);
  std::uninitialized_fill(cells_ + stored_, cells_ + columns_, blank_);
  std::uninitialized_move(cells.begin(), cells.end(), cells_ + columns_);
  stored_ = static_cast<std::uint32_t>(total);
  columns_ = total;
  occ_ += cells.size();
  plain_ = false;
}

void Row::append_front(std::vector<Cell> cells) {
  ascii_summary_ = kUnknownSummary;
  const std::size_t added = cells.size();
  if (added == 0) return;
  const CellArena::Allocation memory = allocate(stored_ + added);
  std::uninitialized_move(cells.begin(), cells.end(), memory.cells);
  std::uninitialized_move(cells_, cells_ + stored_, memory.cells + added);
  const std::size_t total = stored_ + added;
  release();
  cells_ = memory.cells;
  stored_ = static_cast<std::uint32_t>(total);
  capacity_ = static_cast<std::uint32_t>(memory.capacity);
  columns_ += added;
  occ_ += added;
  plain_ = false;
}

std::uint32_t Row::summarize_ascii(std::span<const Cell> cells) {
  std::uint32_t summary = 0;
  for (const Cell& cell : cells) {
    if (cell.c < 0x80) summary |= std::uint32_t{1} << (cell.c % 32);
  }
  return summary;
}

bool Row::is_clear() const {
  const auto empty = [](const Cell& cell) { return cell.is_empty(); };
  const std::span<const Cell> stored_cells = stored();
  return std::all_of(stored_cells.begin(), stored_cells.end(), empty) && (stored_ == columns_ || blank_.is_empty());
}

bool operator==(const Row& a, const Row& b) {
  if (a.columns_ != b.columns_ || a.occ_ != b.occ_) return false;
  const RowCells cells = a.cells();
  return std::equal(cells.begin(), cells.end(), b.cells().begin());
}

}  // namespace vozizu::terminal
