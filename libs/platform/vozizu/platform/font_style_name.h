#pragma once
// Matching a configured style name ("Regular", "Bold Italic") against the names a font gives its faces.

#include <string_view>

namespace vozizu::platform {

// Whether a face named `face_style` answers the configured `wanted` style: the same name without
// regard to case, or two names of the plain face. Families spell that face differently ("Regular",
// "Book" in DejaVu, "Normal", "Roman"), so a configuration that asks for "Regular" still finds it.
bool style_names_match(std::string_view wanted, std::string_view face_style);

}  // namespace vozizu::platform
