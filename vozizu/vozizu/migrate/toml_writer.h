#pragma once
// Writing a configuration value tree as a TOML document (a YAML file's tree, to become its TOML file).
//
// The text is laid out as a person would write it: the plain values of a table first, as
// `key = value` lines, then its sub-tables under `[dotted.header]` lines and its arrays of tables
// as `[[header]]` sections, each section after a blank line. A table that holds only sub-tables gets
// no header of its own. Tables inside other arrays (or mixed with other values) are written inline.
// Keys come in the tree's order; keys that are not bare are quoted. Floats keep their value exactly
// (the shortest text that reads back the same, always with a point or an exponent).

#include <string>

#include "vozizu/base/result.h"
#include "vozizu/config/core/value.h"

namespace vozizu::migrate {

// Fails for what a TOML document cannot hold: text that is not UTF-8, or a tree nested deeper than
// configuration files may be.
Result<std::string> write_toml(const config::Table& table);

}  // namespace vozizu::migrate
