#include "vozizu/terminal/grid/row.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace vozizu::terminal {

Row::Row(std::size_t columns) : inner_(columns) {}

Row Row::from_vec(std::vector<Cell> cells, std::size_t occ) { return Row(std::move(cells), occ); }

void Row::reset(const Cell& tmpl) {
  assert(!inner_.empty());
  if (inner_.back().bg != tmpl.bg) occ_ = inner_.size();
  for (std::size_t i = 0; i < occ_; ++i) inner_[i].reset(tmpl);
  occ_ = 0;
}

void Row::grow(std::size_t columns) {
  if (inner_.size() < columns) inner_.resize(columns);
}

std::optional<std::vector<Cell>> Row::shrink(std::size_t columns) {
  if (inner_.size() <= columns) return std::nullopt;

  const auto split = inner_.begin() + static_cast<std::ptrdiff_t>(columns);
  std::vector<Cell> tail(std::make_move_iterator(split), std::make_move_iterator(inner_.end()));
  inner_.erase(split, inner_.end());
  occ_ = std::min(occ_, columns);

  while (!tail.empty() && tail.back().is_empty()) tail.pop_back();
  if (tail.empty()) return std::nullopt;
  return tail;
}

std::vector<Cell> Row::front_split_off(std::size_t count) {
  assert(count <= inner_.size());
  const auto split = inner_.begin() + static_cast<std::ptrdiff_t>(count);
  std::vector<Cell> front(std::make_move_iterator(inner_.begin()), std::make_move_iterator(split));
  inner_.erase(inner_.begin(), split);
  occ_ = occ_ > count ? occ_ - count : 0;
  return front;
}

void Row::append(std::vector<Cell> cells) {
  occ_ += cells.size();
  inner_.insert(inner_.end(), std::make_move_iterator(cells.begin()), std::make_move_iterator(cells.end()));
}

void Row::append_front(std::vector<Cell> cells) {
  occ_ += cells.size();
  inner_.insert(inner_.begin(), std::make_move_iterator(cells.begin()), std::make_move_iterator(cells.end()));
}

bool Row::is_clear() const {
  return std::all_of(inner_.begin(), inner_.end(), [](const Cell& cell) { return cell.is_empty(); });
}

}  // namespace vozizu::terminal
