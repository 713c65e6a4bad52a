#pragma once
// The grid dump's reference writer (see reference_json.cpp): the same documents as
// vozizu/terminal/dump/json.h, written the slow, obvious way.

#include <string>

#include "vozizu/terminal/grid/grid.h"
#include "vozizu/terminal/grid/row.h"

namespace vozizu::terminal::testing {

std::string reference_json(const Grid& grid);
std::string reference_json(const Row& row);

}  // namespace vozizu::terminal::testing
