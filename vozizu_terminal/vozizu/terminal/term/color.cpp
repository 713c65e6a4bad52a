/*
 * Maps each ColorSlot enumerator to its own name as a string_view. The views refer to string
 * literals, so they stay valid for the whole program. Palette numbers 16 to 255 have no enumerator
 * and fall through the switch.
 */
#include "vozizu/terminal/term/color.h"

namespace vozizu::terminal {

// The switch has no default, so compiler switch warnings can flag an enumerator left out of it.
std::string_view color_slot_name(ColorSlot slot) {
  switch (slot) {
    case ColorSlot::Black: return "Black";
    case ColorSlot::Red: return "Red";
    case ColorSlot::Green: return "Green";
    case ColorSlot::Yellow: return "Yellow";
    case ColorSlot::Blue: return "Blue";
    case ColorSlot::Magenta: return "Magenta";
    case ColorSlot::Cyan: return "Cyan";
    case ColorSlot::White: return "White";
    case ColorSlot::BrightBlack: return "BrightBlack";
    case ColorSlot::BrightRed: return "BrightRed";
    case ColorSlot::BrightGreen: return "BrightGreen";
    case ColorSlot::BrightYellow: return "BrightYellow";
    case ColorSlot::BrightBlue: return "BrightBlue";
    case ColorSlot::BrightMagenta: return "BrightMagenta";
    case ColorSlot::BrightCyan: return "BrightCyan";
    case ColorSlot::BrightWhite: return "BrightWhite";
    case ColorSlot::Foreground: return "Foreground";
    case ColorSlot::Background: return "Background";
    case ColorSlot::Cursor: return "Cursor";
    case ColorSlot::DimBlack: return "DimBlack";
    case ColorSlot::DimRed: return "DimRed";
    case ColorSlot::DimGreen: return "DimGreen";
    case ColorSlot::DimYellow: return "DimYellow";
    case ColorSlot::DimBlue: return "DimBlue";
    case ColorSlot::DimMagenta: return "DimMagenta";
    case ColorSlot::DimCyan: return "DimCyan";
    case ColorSlot::DimWhite: return "DimWhite";
    case ColorSlot::BrightForeground: return "BrightForeground";
    case ColorSlot::DimForeground: return "DimForeground";
  }
  // This is reached for any number cast to ColorSlot that names no slot, such as 16 or 300, and
  // the empty view lets callers tell these apart.
  return {};
}

}  // namespace vozizu::terminal
