// The colour list: named colours, the cube, the grey ramp, dim and bright derivations and the
// indexed overrides.

#include <cstddef>
#include <vector>

#include <gtest/gtest.h>

#include "color/tests/colors_test_support.h"
#include "config/core/tests/config_test_support.h"
#include "vozizu/color/color_list.h"
#include "vozizu/color/colors.h"

namespace vozizu {
namespace {

using config::Colors;
using log::CapturedRecord;
using log::Level;
using terminal::ColorSlot;

// The text is the colors section itself, so its keys sit at the top level. The result is unwrapped
// with value(), so these texts are expected to read without error.
ColorList list_from(std::string_view colors_toml) {
  return ColorList(config::read_record<Colors>(config::testing::parse_document(colors_toml)).value());
}

TEST(ColorList, CubeAndGreyRamp) {
  const ColorList list{Colors{}};
  struct Case {
    std::size_t slot;
    Rgb rgb;
  };
  // Cube examples: slot 59 is 16 + 1·36 + 1·6 + 1, so all three levels are 95, and slot 145 is 16
  // + 3·36 + 3·6 + 3, giving 175 each. Grey slots rise by 10 from 8, so slot 255 is 8 + 23·10 =
  // 238.
  const Case cases[] = {
      {16, {0, 0, 0}},        {17, {0, 0, 95}},   {21, {0, 0, 255}},      {22, {0, 95, 0}},
      {52, {95, 0, 0}},       {196, {255, 0, 0}}, {231, {255, 255, 255}}, {59, {95, 95, 95}},
      {145, {175, 175, 175}}, {232, {8, 8, 8}},   {233, {18, 18, 18}},    {255, {238, 238, 238}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(list[c.slot], c.rgb) << c.slot;
  }
  // Every cube slot is the level of its three digits in base 6.
  const int levels[6] = {0, 95, 135, 175, 215, 255};
  for (std::size_t slot = 16; slot < 232; ++slot) {
    const std::size_t n = slot - 16;
    EXPECT_EQ(list[slot], (Rgb{static_cast<std::uint8_t>(levels[n / 36]), static_cast<std::uint8_t>(levels[n / 6 % 6]),
                               static_cast<std::uint8_t>(levels[n % 6])}))
        << slot;
  }
}

TEST(ColorList, NamedColoursFromTheSection) {
  const Colors colors;
  const ColorList list{colors};
  EXPECT_EQ(list[ColorSlot::Black], colors.normal.black);
  EXPECT_EQ(list[ColorSlot::White], colors.normal.white);
  EXPECT_EQ(list[ColorSlot::BrightBlack], colors.bright.black);
  EXPECT_EQ(list[ColorSlot::BrightWhite], colors.bright.white);
  EXPECT_EQ(list[ColorSlot::Foreground], config::rgb_hex(0xd8d8d8));
  EXPECT_EQ(list[ColorSlot::Background], config::rgb_hex(0x181818));
  // With bright_foreground unset, the bright slot repeats the foreground, and the dim foreground
  // is the foreground scaled by kDimFactor.
  EXPECT_EQ(list[ColorSlot::BrightForeground], list[ColorSlot::Foreground]);
  EXPECT_EQ(list[ColorSlot::DimForeground], (Rgb{142, 142, 142}));
  EXPECT_EQ(list[ColorSlot::DimRed], (Rgb{113, 43, 43}));
}

TEST(ColorList, DimColoursDerivedFromTheConfiguredNormalColours) {
  log::ScopedCapture capture;
  // There is no dim table, so each dim slot is the configured normal colour times 0.66, truncated:
  // #ff8001 gives 255·0.66 = 168.3 → 168, 128·0.66 = 84.48 → 84 and 1·0.66 → 0.
  const ColorList list = list_from("[normal]\nred = \"#ff8001\"\nwhite = \"#ffffff\"\n");
  EXPECT_EQ(list[ColorSlot::DimRed], (Rgb{168, 84, 0}));
  EXPECT_EQ(list[ColorSlot::DimWhite], (Rgb{168, 168, 168}));
  // Black is not configured, so its dim slot follows the default normal black.
  EXPECT_EQ(list[ColorSlot::DimBlack], scale_rgb(config::rgb_hex(0x181818), 0.66f));
  EXPECT_EQ(capture.records(), (std::vector<CapturedRecord>{{Level::Trace, "vozizu::display::color",
                                                             "Deriving dim colors from normal colors"}}));
}

TEST(ColorList, DimSectionGivenIsTakenWhole) {
  log::ScopedCapture capture;
  // Once a dim table is present it replaces derivation for every dim slot. Keys it omits take the
  // DimColors defaults, and the configured normal red has no effect.
  const ColorList list = list_from("[normal]\nred = \"#ffffff\"\n[dim]\nred = \"#ff0000\"\n");
  const config::DimColors dim_defaults;
  EXPECT_EQ(list[ColorSlot::DimRed], (Rgb{255, 0, 0}));
  EXPECT_EQ(list[ColorSlot::DimBlack], dim_defaults.black);
  EXPECT_EQ(list[ColorSlot::DimWhite], dim_defaults.white);
  EXPECT_EQ(
      capture.records(),
      (std::vector<CapturedRecord>{{Level::Trace, "vozizu::display::color", "Using config-provided dim colors"}}));
}

TEST(ColorList, PrimaryOptionalColours) {
  const ColorList list =
      list_from("[primary]\nforeground = \"#ffffff\"\nbright_foreground = \"#000001\"\ndim_foreground = \"#000002\"\n");
  EXPECT_EQ(list[ColorSlot::Foreground], (Rgb{255, 255, 255}));
  EXPECT_EQ(list[ColorSlot::BrightForeground], (Rgb{0, 0, 1}));
  EXPECT_EQ(list[ColorSlot::DimForeground], (Rgb{0, 0, 2}));
  const ColorList derived = list_from("[primary]\nforeground = \"#ffffff\"\n");
  EXPECT_EQ(derived[ColorSlot::BrightForeground], (Rgb{255, 255, 255}));
  // Both optional colours are unset here: the bright slot copies the foreground, and the dim slot
  // is 255 × 0.66 = 168.3, truncated to 168.
  EXPECT_EQ(derived[ColorSlot::DimForeground], (Rgb{168, 168, 168}));
}

TEST(ColorList, IndexedOverridesFirstEntryWins) {
  const ColorList plain{Colors{}};
  // Index 17 appears twice and the first entry wins. Indices 16 and 255 show that both ends of the
  // overridable range apply, and slots 0-15 stay as they are without overrides.
  const ColorList list = list_from(
      "indexed_colors = [[\"#ff0000\", 17], [\"#0000ff\", 17], [\"#010203\", 232], [\"#040506\", 255], "
      "[\"#070809\", 16]]\n");
  EXPECT_EQ(list[17], (Rgb{255, 0, 0}));
  EXPECT_EQ(list[232], (Rgb{1, 2, 3}));
  EXPECT_EQ(list[233], plain[233]);
  EXPECT_EQ(list[255], (Rgb{4, 5, 6}));
  EXPECT_EQ(list[16], (Rgb{7, 8, 9}));
  EXPECT_EQ(list[18], plain[18]);
  for (std::size_t slot = 0; slot < 16; ++slot) {
    EXPECT_EQ(list[slot], plain[slot]) << slot;
  }
}

TEST(ColorList, CursorSlotIsAlwaysBlack) {
  Colors colors;
  colors.primary.foreground = Rgb{1, 2, 3};
  colors.primary.background = Rgb{4, 5, 6};
  colors.cursor.foreground = CellRgb::rgb(Rgb{7, 8, 9});
  colors.cursor.background = CellRgb::rgb(Rgb{7, 8, 9});
  // Not something the reader lets through, but the list must still keep the named slots.
  colors.indexed_colors = {IndexedColor{Rgb{9, 9, 9}, 3}};
  const ColorList list{colors};
  // Slot 258 is the cursor, third of the special colours after foreground and background. It stays
  // black whatever the cursor colours are, and the index-3 override never reaches the named yellow
  // slot.
  EXPECT_EQ(list[ColorSlot::Cursor], (Rgb{0, 0, 0}));
  EXPECT_EQ(list[258], (Rgb{0, 0, 0}));
  EXPECT_EQ(list[ColorSlot::Yellow], colors.normal.yellow);
}

}  // namespace
}  // namespace vozizu
