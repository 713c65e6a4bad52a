#pragma once
// One tab-stop flag per column.

#include <cstddef>
#include <vector>

#include "vozizu/terminal/index.h"

namespace vozizu::terminal {

class TabStops {
 public:
  // A stop at every column whose index is a multiple of 8.
  explicit TabStops(std::size_t columns) : stops_(columns) {
    for (std::size_t i = 0; i < columns; i += 8) stops_[i] = true;
  }

  bool operator[](Column column) const { return stops_.at(column.value); }
  void set(Column column, bool stop) { stops_.at(column.value) = stop; }
  std::size_t columns() const { return stops_.size(); }

 private:
  std::vector<bool> stops_;
};

}  // namespace vozizu::terminal
