#pragma once
// The texts the escape-sequence layer's DEBUG records show for what the parser handed over. They
// allocate: callers build them only after `log::enabled(log::Level::Debug)`.

#include <cstdint>
#include <span>
#include <string>

#include "vozizu/vtparse/params.h"

namespace vozizu::terminal::escape {

// "[1;2:3]": the parameters separated by ';', each one's values by ':'.
std::string format_params(const vtparse::Params& params);
// "[63, 36]": the byte values in decimal.
std::string format_bytes(std::span<const std::uint8_t> bytes);
// "'z'": a byte as a quoted character; a backslash and a quote are escaped with a backslash.
std::string format_quoted_char(std::uint8_t byte);
// The parameters of an OSC string: each one as '[', every byte as a quoted character followed by
// ", ", and "],". The parameters "0" and "ab" give "['0', ],['a', 'b', ],".
std::string format_osc_params(std::span<const std::span<const std::uint8_t>> params);

}  // namespace vozizu::terminal::escape
