#pragma once
// The configuration used when no configuration file was found or the one found failed to load: a
// dark colour scheme, a 130 x 35 window, an 11 pt font and a blinking beam cursor. Keys it does not
// name keep their defaults.

#include <string_view>

namespace vozizu::config {

// The TOML text, CR LF line ends.
std::string_view builtin_config_text();

}  // namespace vozizu::config
