/*
 * Gives the `colors` section its built-in defaults and declares, for each record, which keys the
 * record reader accepts and how each value is read. The default constructors of the derived
 * records fill the shared base with their own colours. Each `schema()` builds its table once, on
 * first call, as a function-local static that later calls return by reference. `Colors::schema`
 * ties the nested records together, with value fields going through the readers of color_values.h
 * or `read_bool`.
 */
#include "vozizu/color/colors.h"

#include "vozizu/config/core/readers.h"

namespace vozizu::config {

// The eight colours follow the base's declaration order: black, red, green, yellow, blue, magenta,
// cyan, white.
NormalColors::NormalColors()
    : AnsiColors{rgb_hex(0x181818), rgb_hex(0xac4242), rgb_hex(0x90a959), rgb_hex(0xf4bf75),
                 rgb_hex(0x6a9fb5), rgb_hex(0xaa759f), rgb_hex(0x75b5aa), rgb_hex(0xd8d8d8)} {}

BrightColors::BrightColors()
    : AnsiColors{rgb_hex(0x6b6b6b), rgb_hex(0xc55555), rgb_hex(0xaac474), rgb_hex(0xfeca88),
                 rgb_hex(0x82b8c8), rgb_hex(0xc28cb8), rgb_hex(0x93d3c3), rgb_hex(0xf8f8f8)} {}

// These apply only when a `dim` table is given; keys it leaves out keep these values rather than
// scaled normal colours.
DimColors::DimColors()
    : AnsiColors{rgb_hex(0x0f0f0f), rgb_hex(0x712b2b), rgb_hex(0x5f6f3a), rgb_hex(0xa17e4d),
                 rgb_hex(0x456877), rgb_hex(0x704d68), rgb_hex(0x4d7770), rgb_hex(0x8e8e8e)} {}

// Search matches and hint ends share one default pair, and focused matches and hint starts share
// another. All four are fixed colours, unlike the cell-following defaults of ColorPair.
MatchColors::MatchColors() : ColorPair{CellRgb::rgb(rgb_hex(0x181818)), CellRgb::rgb(rgb_hex(0xac4242))} {}
FocusedMatchColors::FocusedMatchColors()
    : ColorPair{CellRgb::rgb(rgb_hex(0x181818)), CellRgb::rgb(rgb_hex(0xf4bf75))} {}
HintStartColors::HintStartColors() : ColorPair{CellRgb::rgb(rgb_hex(0x181818)), CellRgb::rgb(rgb_hex(0xf4bf75))} {}
HintEndColors::HintEndColors() : ColorPair{CellRgb::rgb(rgb_hex(0x181818)), CellRgb::rgb(rgb_hex(0xac4242))} {}

// The two optional foregrounds stay unset unless given. The colour list then copies the foreground
// into the bright slot and scales it for the dim one.
const Schema<PrimaryColors>& PrimaryColors::schema() {
  static const Schema<PrimaryColors> kSchema{
      value_field("foreground", &PrimaryColors::foreground, deserialize_rgb),
      value_field("background", &PrimaryColors::background, deserialize_rgb),
      optional_field("bright_foreground", &PrimaryColors::bright_foreground, deserialize_rgb),
      optional_field("dim_foreground", &PrimaryColors::dim_foreground, deserialize_rgb),
  };
  return kSchema;
}

const Schema<InvertedCellColors>& InvertedCellColors::schema() {
  // Each field also accepts a second key, text for the foreground and cursor for the background.
  // Both go through the cell reader, so CellForeground and CellBackground are allowed.
  static const Schema<InvertedCellColors> kSchema{
      value_field("foreground", "text", &InvertedCellColors::foreground, deserialize_cell_rgb),
      value_field("background", "cursor", &InvertedCellColors::background, deserialize_cell_rgb),
  };
  return kSchema;
}

const Schema<AnsiColors>& AnsiColors::schema() {
  // One key set serves normal, bright and dim, and each keeps its own defaults for keys left out.
  static const Schema<AnsiColors> kSchema{
      value_field("black", &AnsiColors::black, deserialize_rgb),
      value_field("red", &AnsiColors::red, deserialize_rgb),
      value_field("green", &AnsiColors::green, deserialize_rgb),
      value_field("yellow", &AnsiColors::yellow, deserialize_rgb),
      value_field("blue", &AnsiColors::blue, deserialize_rgb),
      value_field("magenta", &AnsiColors::magenta, deserialize_rgb),
      value_field("cyan", &AnsiColors::cyan, deserialize_rgb),
      value_field("white", &AnsiColors::white, deserialize_rgb),
  };
  return kSchema;
}

const Schema<ColorPair>& ColorPair::schema() {
  static const Schema<ColorPair> kSchema{
      value_field("foreground", &ColorPair::foreground, deserialize_cell_rgb),
      value_field("background", &ColorPair::background, deserialize_cell_rgb),
  };
  return kSchema;
}

const Schema<SearchColors>& SearchColors::schema() {
  static const Schema<SearchColors> kSchema{
      record_field("matches", &SearchColors::matches),
      record_field("focused_match", &SearchColors::focused_match),
  };
  return kSchema;
}

const Schema<HintColors>& HintColors::schema() {
  static const Schema<HintColors> kSchema{
      record_field("start", &HintColors::start),
      record_field("end", &HintColors::end),
  };
  return kSchema;
}

// Plain colours only: the cell names are not accepted here, and an unset key leaves the member
// empty.
const Schema<OptionalColorPair>& OptionalColorPair::schema() {
  static const Schema<OptionalColorPair> kSchema{
      optional_field("foreground", &OptionalColorPair::foreground, deserialize_rgb),
      optional_field("background", &OptionalColorPair::background, deserialize_rgb),
  };
  return kSchema;
}

const Schema<Colors>& Colors::schema() {
  // A missing dim table leaves `dim` empty, which the colour list takes as a sign to derive from
  // the normal colours. indexed_colors is read whole, so one bad entry rejects the list.
  static const Schema<Colors> kSchema{
      record_field("primary", &Colors::primary),
      record_field("cursor", &Colors::cursor),
      record_field("vi_mode_cursor", &Colors::vi_mode_cursor),
      record_field("selection", &Colors::selection),
      record_field("normal", &Colors::normal),
      record_field("bright", &Colors::bright),
      optional_record_field("dim", &Colors::dim),
      value_field("indexed_colors", &Colors::indexed_colors, deserialize_indexed_colors),
      record_field("search", &Colors::search),
      record_field("hints", &Colors::hints),
      record_field("line_indicator", &Colors::line_indicator),
      record_field("footer_bar", &Colors::footer_bar),
      value_field("transparent_background_colors", &Colors::transparent_background_colors, read_bool),
      value_field("draw_bold_text_with_bright_colors", &Colors::draw_bold_text_with_bright_colors, read_bool),
  };
  return kSchema;
}

}  // namespace vozizu::config
