#pragma once
// The YAML reader for configuration files of the older layout: YAML text to the value tree.
//
// Only yaml.cpp includes the YAML library. Nulls are pruned first: a null is dropped, and so is a
// sequence or mapping left empty by that; a document that is wholly pruned becomes an empty table.
// Plain scalars are typed as YAML's core schema does (booleans, integers in decimal, 0x and 0o form,
// floats with .inf and .nan); quoted scalars are texts.

#include <ostream>
#include <string_view>

#include "vozizu/config/core/value.h"
#include "vozizu/config/files/config_error.h"

namespace vozizu::config {

// `pruned_report`, when given, receives "Removing null key \"{key}\" from the end config\n" for every
// mapping entry dropped whose key is a text. Fails with `Yaml` for invalid YAML and with
// `YamlConversion` for what a TOML document cannot hold (a top level that is not a mapping, a key that
// is not a scalar, an alias cycle).
ConfigResult<Table> yaml_to_table(std::string_view text, std::ostream* pruned_report);

}  // namespace vozizu::config
