#pragma once
// A fixed colour of three 8-bit channels, with its text form and scaling.

#include <optional>
#include <string>
#include <string_view>

#include "vozizu/terminal/term/color.h"

namespace vozizu {

// The colour type of the terminal's cells, shared so that configured colours and the colours the
// peer sets are one type.
using Rgb = terminal::Rgb;

// The text form: "#" or "0x" (lower-case x) followed by six hexadecimal digits in any case, read as
// one unsigned number the way an unsigned integer parse reads it (so "+" and five digits also pass).
// Nothing else: no blanks, no other lengths, no colour names.
std::optional<Rgb> rgb_from_str(std::string_view text);

// "#rrggbb" in lower-case hexadecimal.
std::string rgb_to_hex(Rgb rgb);

// Each channel multiplied by the factor in single precision, clamped to 0-255 and truncated.
// A NaN product gives 0.
Rgb scale_rgb(Rgb rgb, float factor);

}  // namespace vozizu
