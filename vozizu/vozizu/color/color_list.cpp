/*
 * Builds the color table from a configuration. Slots 0-15 hold the normal and bright ANSI colors,
 * and the primary colors fill named slots. The eight dim colors come from the configuration when
 * given, or else from scaling the normal eight by kDimFactor. Slots 16-231 get a 6×6×6 cube and
 * 232-255 a 24-step grey ramp. Last, indexed colors from the configuration at index 16 or above
 * replace cube and grey entries.
 */
#include "vozizu/color/color_list.h"

#include <cassert>

#include "vozizu/base/log.h"
#include "vozizu/color/colors.h"

namespace vozizu {

namespace {

using terminal::ColorSlot;

constexpr std::string_view kLogTarget = "vozizu::display::color";
constexpr auto kDimBlack = static_cast<std::size_t>(ColorSlot::DimBlack);

// Writes the eight colors in ANSI order from black to white into slots first to first+7.
void fill_ansi(std::array<Rgb, ColorList::kCount>& out, std::size_t first, const config::AnsiColors& ansi) {
  const Rgb in_order[8] = {ansi.black, ansi.red,     ansi.green, ansi.yellow,
                           ansi.blue,  ansi.magenta, ansi.cyan,  ansi.white};
  for (std::size_t i = 0; i < 8; ++i) {
    out[first + i] = in_order[i];
  }
}

// The cube's channel levels: 0, then 95 to 255 in steps of 40.
std::uint8_t cube_level(std::size_t n) { return n == 0 ? 0 : static_cast<std::uint8_t>(40 * n + 55); }

}  // namespace

ColorList::ColorList(const config::Colors& colors) {
  fill_ansi(colors_, 0, colors.normal);
  fill_ansi(colors_, 8, colors.bright);

  const config::PrimaryColors& primary = colors.primary;
  at(ColorSlot::Foreground) = primary.foreground;
  at(ColorSlot::Background) = primary.background;
  at(ColorSlot::Cursor) = Rgb{0, 0, 0};
  at(ColorSlot::BrightForeground) = primary.bright_foreground.value_or(primary.foreground);
  at(ColorSlot::DimForeground) = primary.dim_foreground.value_or(scale_rgb(primary.foreground, kDimFactor));

  if (colors.dim) {
    log::trace(kLogTarget, "Using config-provided dim colors");
    fill_ansi(colors_, kDimBlack, *colors.dim);
  } else {
    log::trace(kLogTarget, "Deriving dim colors from normal colors");
    for (std::size_t i = 0; i < 8; ++i) {
      colors_[kDimBlack + i] = scale_rgb(colors_[i], kDimFactor);
    }
  }

  for (std::size_t r = 0; r < 6; ++r) {
    for (std::size_t g = 0; g < 6; ++g) {
      for (std::size_t b = 0; b < 6; ++b) {
        // For example r=1, g=0, b=5 lands at 16+36+0+5 = 57 as (95, 0, 255).
        colors_[16 + 36 * r + 6 * g + b] = Rgb{cube_level(r), cube_level(g), cube_level(b)};
      }
    }
  }
  for (std::size_t i = 0; i < 24; ++i) {
    // Greys run from 8 at i=0 to 238 at i=23.
    const auto grey = static_cast<std::uint8_t>(8 + 10 * i);
    colors_[232 + i] = Rgb{grey, grey, grey};
  }

  // Walking the list backwards lets the first entry for an index be the one that stays.
  for (auto it = colors.indexed_colors.rbegin(); it != colors.indexed_colors.rend(); ++it) {
    // The reader admits only 16-255; the named colours are never taken from this list.
    if (it->index >= 16) {
      colors_[it->index] = it->color;
    }
  }
}

}  // namespace vozizu
