#include "vozizu/terminal/grid/storage.h"

#include <algorithm>
#include <utility>

#include "vozizu/platform/populated_memory.h"

namespace vozizu::terminal {

Storage::Storage(const Storage& other) : zero_(other.zero_), visible_lines_(other.visible_lines_), len_(other.len_) {
  inner_.reserve(other.inner_.size());
  for (const Row& row : other.inner_) inner_.emplace_back(row, arena_.get());
}

Storage& Storage::operator=(const Storage& other) {
  if (this != &other) *this = Storage(other);
  return *this;
}

Storage& Storage::operator=(Storage&& other) noexcept {
  if (this == &other) return *this;
  // The old rows go back to the old arena before it goes.
  inner_ = std::move(other.inner_);
  arena_ = std::move(other.arena_);
  zero_ = other.zero_;
  visible_lines_ = other.visible_lines_;
  len_ = other.len_;
  return *this;
}

Storage Storage::with_capacity(std::size_t lines, std::size_t columns) {
  Storage storage;
  storage.inner_.reserve(lines);
  for (std::size_t i = 0; i < lines; ++i) storage.inner_.emplace_back(columns, storage.arena_.get());
  storage.visible_lines_ = lines;
  storage.len_ = lines;
  return storage;
}

void Storage::rotate(std::int64_t count) {
  const auto size = static_cast<std::int64_t>(inner_.size());
  assert(size > 0);
  const std::int64_t moved = (static_cast<std::int64_t>(zero_) + count % size + size) % size;
  zero_ = static_cast<std::size_t>(moved);
}

void Storage::swap(Line a, Line b) { std::swap(inner_[physical_index(a)], inner_[physical_index(b)]); }

void Storage::initialize(std::size_t additional, std::size_t columns, std::size_t room) {
  if (len_ + additional > inner_.size()) {
    rezero();
    const std::size_t grow_by = std::max({additional, kMaxCacheSize, std::min(inner_.size() / 2, additional + room)});
    // Room set aside by `reserve` has not been written yet: map it in one call rather than a page at a
    // time as the new rows are constructed.
    if (inner_.capacity() >= inner_.size() + grow_by) {
      platform::populate(inner_.data() + inner_.size(), grow_by * sizeof(Row));
    }
    for (std::size_t i = 0; i < grow_by; ++i) inner_.emplace_back(columns, arena_.get());
  }
  len_ += additional;
}

void Storage::shrink_lines(std::size_t count) {
  assert(count <= len_);
  len_ -= count;
  if (inner_.size() > len_ + kMaxCacheSize) {
    truncate();
  } else {
    // Besides the rows given up, lines dropped from the screen's bottom (a smaller screen) may have
    // been rotated anywhere among the spare rows.
    release_spare_extras(0, spare_rows());
  }
  give_back_spare_cells();
}

void Storage::release_spare_extras(std::size_t offset, std::size_t count) {
  const std::size_t spare = spare_rows();
  if (offset >= spare) return;
  const std::size_t end = len_ + offset + std::min(count, spare - offset);
  for (std::size_t position = len_ + offset; position < end; ++position) {
    std::size_t index = zero_ + position;
    if (index >= inner_.size()) index -= inner_.size();
    inner_[index].release_extras();
  }
}

void Storage::give_back_spare_cells() {
  const std::size_t held = arena_bytes();  // 0 for a moved-from storage, which has no arena
  if (held < kGiveBackAboveBytes) return;
  std::size_t used = 0;
  for (const Row& row : inner_) used += row.allocated_cells() * sizeof(Cell);
  if (2 * used > held) return;
  // The rows move into a new arena one by one, then the old one goes with all its blocks. A row's
  // header stays where it is: only its cells move.
  auto fresh = std::make_unique<CellArena>();
  for (Row& row : inner_) row = Row(row, fresh.get());
  arena_ = std::move(fresh);
}

void Storage::grow_visible_lines(std::size_t next) {
  assert(next >= visible_lines_);
  initialize(next - visible_lines_, row(Line(0)).len());
  visible_lines_ = next;
}

void Storage::shrink_visible_lines(std::size_t next) {
  assert(next <= visible_lines_);
  shrink_lines(visible_lines_ - next);
  visible_lines_ = next;
}

void Storage::rezero() {
  if (zero_ == 0) return;
  std::rotate(inner_.begin(), inner_.begin() + static_cast<std::ptrdiff_t>(zero_), inner_.end());
  zero_ = 0;
}

void Storage::truncate() {
  rezero();
  inner_.erase(inner_.begin() + static_cast<std::ptrdiff_t>(len_), inner_.end());
}

std::vector<Row> Storage::take_all() {
  truncate();
  std::vector<Row> rows = std::move(inner_);
  inner_.clear();
  len_ = 0;
  return rows;
}

void Storage::replace_inner(std::vector<Row> rows) {
  len_ = rows.size();
  zero_ = 0;
  inner_ = std::move(rows);
}

}  // namespace vozizu::terminal
