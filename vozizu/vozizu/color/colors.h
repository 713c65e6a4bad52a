#pragma once
// The `colors` section: every colour the program draws with, its defaults and its declaration for
// the reading rules and run-time replacement (config/core/record.h).
//
// Records that share their keys and differ only in their defaults are types of their own derived from
// one record (`AnsiColors`, `ColorPair`, `OptionalColorPair`), so that reading a nested table starts
// from the right defaults while the keys are declared once.

#include <optional>
#include <vector>

#include "vozizu/color/color_values.h"
#include "vozizu/color/rgb.h"
#include "vozizu/config/core/record.h"

namespace vozizu::config {

constexpr Rgb rgb_hex(std::uint32_t hex) {
  return Rgb{static_cast<std::uint8_t>(hex >> 16), static_cast<std::uint8_t>(hex >> 8), static_cast<std::uint8_t>(hex)};
}

struct PrimaryColors {
  Rgb foreground = rgb_hex(0xd8d8d8);
  Rgb background = rgb_hex(0x181818);
  std::optional<Rgb> bright_foreground;
  std::optional<Rgb> dim_foreground;

  static const Schema<PrimaryColors>& schema();
  friend bool operator==(const PrimaryColors&, const PrimaryColors&) = default;
};

// `cursor`, `vi_mode_cursor` and `selection`: the second names `text` (foreground) and `cursor`
// (background) are accepted too.
struct InvertedCellColors {
  CellRgb foreground = CellRgb::cell_background();
  CellRgb background = CellRgb::cell_foreground();

  static const Schema<InvertedCellColors>& schema();
  friend bool operator==(const InvertedCellColors&, const InvertedCellColors&) = default;
};

// The eight ANSI colours of `normal`, `bright` and `dim`.
struct AnsiColors {
  Rgb black, red, green, yellow, blue, magenta, cyan, white;

  static const Schema<AnsiColors>& schema();
  friend bool operator==(const AnsiColors&, const AnsiColors&) = default;
};

struct NormalColors : AnsiColors {
  NormalColors();
};
struct BrightColors : AnsiColors {
  BrightColors();
};
// Fixed defaults (the normal defaults scaled by 0.66); they do not follow the configured normal colours.
struct DimColors : AnsiColors {
  DimColors();
};

// A foreground/background pair of `search` and `hints` (no second names).
struct ColorPair {
  CellRgb foreground = CellRgb::cell_foreground();
  CellRgb background = CellRgb::cell_background();

  static const Schema<ColorPair>& schema();
  friend bool operator==(const ColorPair&, const ColorPair&) = default;
};

struct MatchColors : ColorPair {
  MatchColors();
};
struct FocusedMatchColors : ColorPair {
  FocusedMatchColors();
};
struct HintStartColors : ColorPair {
  HintStartColors();
};
struct HintEndColors : ColorPair {
  HintEndColors();
};

struct SearchColors {
  MatchColors matches;
  FocusedMatchColors focused_match;

  static const Schema<SearchColors>& schema();
  friend bool operator==(const SearchColors&, const SearchColors&) = default;
};

struct HintColors {
  HintStartColors start;
  HintEndColors end;

  static const Schema<HintColors>& schema();
  friend bool operator==(const HintColors&, const HintColors&) = default;
};

// `line_indicator` and `footer_bar`: two optional colours, both unset by default.
struct OptionalColorPair {
  std::optional<Rgb> foreground;
  std::optional<Rgb> background;

  static const Schema<OptionalColorPair>& schema();
  friend bool operator==(const OptionalColorPair&, const OptionalColorPair&) = default;
};

struct LineIndicatorColors : OptionalColorPair {};
struct FooterBarColors : OptionalColorPair {};

struct Colors {
  PrimaryColors primary;
  InvertedCellColors cursor;
  InvertedCellColors vi_mode_cursor;
  InvertedCellColors selection;
  NormalColors normal;
  BrightColors bright;
  std::optional<DimColors> dim;
  std::vector<IndexedColor> indexed_colors;
  SearchColors search;
  HintColors hints;
  LineIndicatorColors line_indicator;
  FooterBarColors footer_bar;
  bool transparent_background_colors = false;
  bool draw_bold_text_with_bright_colors = false;

  static const Schema<Colors>& schema();

  // Puts an override value over the section in place: a table key by key in ascending key order,
  // the first error returned at once with the keys before it kept; a key the section lacks fails
  // with "Field \"{}\" does not exist"; a value that is not a table fails ("a mapping"). Logs nothing
  // itself (an absent `dim` is read whole, with the reading rules' messages).
  Result<void> replace(const Value& value) { return replace_record(*this, value); }

  friend bool operator==(const Colors&, const Colors&) = default;
};

// The `colors` reader: fails only when the value is not a table ("a mapping").
inline Result<Colors> read_colors(const Value& value) { return read_record<Colors>(value); }

}  // namespace vozizu::config
