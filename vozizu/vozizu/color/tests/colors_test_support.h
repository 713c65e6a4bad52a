/*
 * Printing helpers for `colors` values in test failures. `describe_cell`, `describe_optional` and
 * `describe_ansi` turn single fields into short texts, and the tests also compare those texts
 * directly. `PrintTo` strings them into a multi-line dump of a whole `Colors`, which googletest
 * uses whenever an `EXPECT_EQ` on two sections fails.
 */
#pragma once
// Printing of the `colors` section for test failure messages.

#include <optional>
#include <ostream>
#include <string>

#include "vozizu/color/color_values.h"
#include "vozizu/color/colors.h"
#include "vozizu/color/rgb.h"

namespace vozizu::config {

// Pure red, the colour most cases write as `#ff0000`.
inline constexpr Rgb kRed{255, 0, 0};

inline std::string describe_cell(const CellRgb& cell) {
  switch (cell.kind()) {
    case CellRgb::Kind::CellForeground: return "CellForeground";
    case CellRgb::Kind::CellBackground: return "CellBackground";
    // A fixed cell colour is written as hex, the same form the configuration text uses.
    case CellRgb::Kind::Fixed: return rgb_to_hex(cell.color());
  }
  // Reached only by a kind value that matches none of the three cases.
  return "?";
}

inline std::string describe_optional(const std::optional<Rgb>& rgb) { return rgb ? rgb_to_hex(*rgb) : "none"; }

// The eight colours in the order black, red, green, yellow, blue, magenta, cyan, white, joined by
// single spaces, for example "#181818 #ac4242 … #d8d8d8".
inline std::string describe_ansi(const AnsiColors& a) {
  std::string out;
  for (const Rgb& rgb : {a.black, a.red, a.green, a.yellow, a.blue, a.magenta, a.cyan, a.white}) {
    out += (out.empty() ? "" : " ") + rgb_to_hex(rgb);
  }
  return out;
}

// googletest finds this overload by argument lookup in the `Colors` namespace and uses it for
// failure output; each group of records is printed on its own indented line.
inline void PrintTo(const Colors& c, std::ostream* os) {
  // Generic so it takes every pair type whose `foreground` and `background` are `CellRgb`.
  const auto pair = [](const auto& p) { return describe_cell(p.foreground) + "/" + describe_cell(p.background); };
  const auto optional_pair = [](const OptionalColorPair& p) {
    return describe_optional(p.foreground) + "/" + describe_optional(p.background);
  };
  *os << "\n  primary " << rgb_to_hex(c.primary.foreground) << "/" << rgb_to_hex(c.primary.background) << " bright_fg "
      << describe_optional(c.primary.bright_foreground) << " dim_fg " << describe_optional(c.primary.dim_foreground)
      << "\n  cursor " << pair(c.cursor) << " vi " << pair(c.vi_mode_cursor) << " selection " << pair(c.selection)
      << "\n  normal " << describe_ansi(c.normal) << "\n  bright " << describe_ansi(c.bright) << "\n  dim "
      << (c.dim ? describe_ansi(*c.dim) : "none") << "\n  indexed";
  // The index goes through `int` so the stream writes it as a number, followed by its colour, for
  // example " 16:#010101".
  for (const IndexedColor& entry : c.indexed_colors) {
    *os << " " << int{entry.index} << ":" << rgb_to_hex(entry.color);
  }
  *os << "\n  search " << pair(c.search.matches) << " " << pair(c.search.focused_match) << " hints "
      << pair(c.hints.start) << " " << pair(c.hints.end) << "\n  line_indicator " << optional_pair(c.line_indicator)
      << " footer_bar " << optional_pair(c.footer_bar) << "\n  transparent " << c.transparent_background_colors
      << " bold_bright " << c.draw_bold_text_with_bright_colors << "\n";
}

}  // namespace vozizu::config
