#pragma once
// The TOML reader: turns TOML text into the configuration's value tree (config/core/value.h).
//
// This is the only part of the program that uses the TOML library; its exceptions stay inside.

#include <string_view>

#include "vozizu/base/result.h"
#include "vozizu/config/core/value.h"

namespace vozizu::config {

// A whole document. A syntax error fails with the library's description and its position,
// e.g. "expected ... at line 3, column 7". A document nested deeper than `kMaxNestingDepth`
// (config/core/nesting.h) fails before the library parses it, so every value tree is within that depth.
Result<Table> parse_toml(std::string_view text);

}  // namespace vozizu::config
