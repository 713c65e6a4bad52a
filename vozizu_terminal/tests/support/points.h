#pragma once
// Points written as (line, column) numbers in the terminal tests.

#include <cstddef>
#include <cstdint>

#include "vozizu/terminal/index.h"

namespace vozizu::terminal::testing {

inline Point at(std::int32_t line, std::size_t column) { return Point(Line(line), Column(column)); }

}  // namespace vozizu::terminal::testing
