#pragma once
// The `env` section: environment variables the program sets for itself once, at start-up.

#include <map>
#include <string>

#include "vozizu/base/result.h"
#include "vozizu/config/core/value.h"

namespace vozizu::config {

// Variable name to value, names as written.
using EnvMap = std::map<std::string, std::string>;

// A table whose every value is a text; a value that is not a table fails with the expected part
// "a map", and a single entry that is not a text fails the whole map ("a string").
Result<EnvMap> read_env(const Value& value);

// Run-time replacement: the map read from `value` is merged into `env` (its entries replace those of
// the same name, the others stay); on failure `env` is unchanged.
Result<void> merge_env(EnvMap& env, const Value& value);

}  // namespace vozizu::config
