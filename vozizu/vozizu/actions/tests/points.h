#pragma once
// Points written as (line, column) numbers in the action tests.

#include <cstddef>
#include <cstdint>

#include "vozizu/terminal/index.h"

namespace vozizu::actions::fakes {

inline terminal::Point pt(std::int32_t line, std::size_t column) {
  return terminal::Point(terminal::Line(line), terminal::Column(column));
}

}  // namespace vozizu::actions::fakes
