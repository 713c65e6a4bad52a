// Properties of the block glyphs: partial blocks, the full block and shades, quadrants, sextants and
// the powerline separators.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "glyph_image.h"

namespace vozizu::renderer::builtin_font {
namespace {

using testing::CellSize;
using testing::hex;
using testing::Image;
using testing::kCellSizes;
using testing::paint_image;

using testing::size_name;

// The bounding box of the ink as [x0, x1) x [y0, y1); empty when there is no ink.
struct Box {
  int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  bool operator==(const Box&) const = default;
};

Box ink_box(const Image& image) {
  Box box{image.width, 0, image.height, 0};
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (image.ink(x, y)) {
        box.x0 = std::min(box.x0, x);
        box.x1 = std::max(box.x1, x + 1);
        box.y0 = std::min(box.y0, y);
        box.y1 = std::max(box.y1, y + 1);
      }
  return box.x0 < box.x1 ? box : Box{};
}

// Every pixel in the box is full ink and none outside it.
bool is_solid_rectangle(const Image& image, const Box& box) {
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const bool inside = x >= box.x0 && x < box.x1 && y >= box.y0 && y < box.y1;
      if (image.at(x, y) != (inside ? 255 : 0)) return false;
    }
  return true;
}

// ---- partial blocks --------------------------------------------------------------------------------

enum class Side { Top, Bottom, Left, Right };

struct PartialBlock {
  char32_t c;
  Side side;
  int eighths;
};

constexpr PartialBlock kPartialBlocks[] = {
    {0x2594, Side::Top, 1},    {0x1FB82, Side::Top, 2},   {0x1FB83, Side::Top, 3},   {0x2580, Side::Top, 4},
    {0x1FB84, Side::Top, 5},   {0x1FB85, Side::Top, 6},   {0x1FB86, Side::Top, 7},   {0x2581, Side::Bottom, 1},
    {0x2582, Side::Bottom, 2}, {0x2583, Side::Bottom, 3}, {0x2584, Side::Bottom, 4}, {0x2585, Side::Bottom, 5},
    {0x2586, Side::Bottom, 6}, {0x2587, Side::Bottom, 7}, {0x258F, Side::Left, 1},   {0x258E, Side::Left, 2},
    {0x258D, Side::Left, 3},   {0x258C, Side::Left, 4},   {0x258B, Side::Left, 5},   {0x258A, Side::Left, 6},
    {0x2589, Side::Left, 7},   {0x2595, Side::Right, 1},  {0x1FB87, Side::Right, 2}, {0x1FB88, Side::Right, 3},
    {0x2590, Side::Right, 4},  {0x1FB89, Side::Right, 5}, {0x1FB8A, Side::Right, 6}, {0x1FB8B, Side::Right, 7},
};

TEST(PartialBlocks, EachIsOneSolidBlockOnItsSideGrowingWithItsEighths) {
  for (CellSize size : kCellSizes) {
    const int w = size.width;
    const int h = size.height;
    std::array<int, 4> last_extent{};  // per side, for the growth check
    for (const PartialBlock& block : kPartialBlocks) {
      SCOPED_TRACE(hex(block.c) + " at " + size_name(size));
      const Image image = paint_image(block.c, size);
      const Box box = ink_box(image);
      ASSERT_TRUE(is_solid_rectangle(image, box));
      ASSERT_NE(box, Box{}) << "no ink";
      int block_extent = 0;
      switch (block.side) {
        case Side::Top:
          EXPECT_EQ(box, (Box{0, w, 0, box.y1}));
          block_extent = box.y1;
          break;
        case Side::Bottom:
          EXPECT_EQ(box, (Box{0, w, box.y0, h}));
          block_extent = h - box.y0;
          break;
        case Side::Left:
          EXPECT_EQ(box, (Box{0, box.x1, 0, h}));
          block_extent = box.x1;
          break;
        case Side::Right:
          // The right half starts at the centre; in an odd width it shares the middle column with
          // the left half.
          EXPECT_EQ(box.x1, w);
          EXPECT_EQ(box.y0, 0);
          EXPECT_EQ(box.y1, h);
          block_extent = w - box.x0;
          break;
      }
      auto& previous = last_extent[static_cast<int>(block.side)];
      EXPECT_GE(block_extent, previous);
      previous = block.eighths == 7 ? 0 : block_extent;
      // Within a pixel of k/8 of the cell (and at least one pixel).
      const int full = block.side == Side::Top || block.side == Side::Bottom ? h : w;
      EXPECT_NEAR(block_extent, std::max(block.eighths * full / 8.0, 1.0), 1.0);
    }
  }
}

TEST(PartialBlocks, UpperAndLowerEighthsFitTogetherWithoutGapOrOverlap) {
  for (CellSize size : kCellSizes) {
    if (size.height < 8) continue;  // below eight rows an eighth rounds up to a whole row
    for (int k = 1; k <= 7; ++k) {
      const char32_t upper = k == 1 ? 0x2594 : k == 4 ? 0x2580 : k < 4 ? 0x1FB80 + k : 0x1FB7F + k;
      const char32_t lower = static_cast<char32_t>(0x2580 + (8 - k));
      SCOPED_TRACE(hex(upper) + " and " + hex(lower) + " at " + size_name(size));
      const Image a = paint_image(upper, size);
      const Image b = paint_image(lower, size);
      for (std::size_t i = 0; i < a.pixels.size(); ++i) ASSERT_EQ(a.pixels[i] + b.pixels[i], 255) << i;
    }
  }
}

TEST(PartialBlocks, KnownSizes) {
  // Lower half at H = 17: y = rnd(8.5) = 9 (halves away from zero), clipped to rows [9, 17).
  EXPECT_EQ(ink_box(paint_image(0x2584, {10, 17})), (Box{0, 10, 9, 17}));
  // Right eighths at W = 10: rnd(k * 10 / 8) columns = 1, 3, 4, 5, 6, 8, 9 for k = 1, 2, 3, 4, 5, 6, 7.
  const std::pair<char32_t, int> right[] = {{0x2595, 1},  {0x1FB87, 3}, {0x1FB88, 4}, {0x2590, 5},
                                            {0x1FB89, 6}, {0x1FB8A, 8}, {0x1FB8B, 9}};
  for (auto [c, columns] : right)
    EXPECT_EQ(ink_box(paint_image(c, {10, 20})), (Box{10 - columns, 10, 0, 20})) << hex(c);
  // Right half at W = 9 starts at trunc(4.5) and is rnd(4.5) = 5 wide.
  EXPECT_EQ(ink_box(paint_image(0x2590, {9, 20})), (Box{4, 9, 0, 20}));
  // In a cell of four rows the lower eighth still shows its one row.
  EXPECT_EQ(ink_box(paint_image(0x2581, {4, 4})), (Box{0, 4, 3, 4}));
  EXPECT_EQ(ink_box(paint_image(0x2581, {2, 2})), (Box{0, 2, 1, 2}));
}

// ---- full block and shades -------------------------------------------------------------------------

TEST(Shades, FillTheWholeCellWithOneLevel) {
  const std::pair<char32_t, int> shades[] = {{0x2588, 255}, {0x2593, 192}, {0x2592, 128}, {0x2591, 64}};
  for (CellSize size : kCellSizes) {
    for (auto [c, level] : shades) {
      SCOPED_TRACE(hex(c) + " at " + size_name(size));
      auto bitmap = testing::paint(c, size);
      ASSERT_TRUE(bitmap.has_value());
      EXPECT_TRUE(std::all_of(bitmap->buffer.bytes.begin(), bitmap->buffer.bytes.end(),
                              [level = level](std::uint8_t v) { return v == level; }));
    }
  }
}

// ---- quadrants and sextants ------------------------------------------------------------------------

// Checks that the single parts tile the cell (each pixel in exactly one part, every pixel in one) and
// that every character is exactly the union of the parts it names.
void expect_parts_tile_the_cell(CellSize size, const std::vector<char32_t>& singles,
                                const std::vector<std::pair<char32_t, std::string>>& characters) {
  std::vector<Image> parts;
  for (char32_t c : singles) {
    parts.push_back(paint_image(c, size));
    ASSERT_TRUE(is_solid_rectangle(parts.back(), ink_box(parts.back()))) << hex(c);
  }
  for (std::size_t i = 0; i < parts.front().pixels.size(); ++i) {
    int owners = 0;
    for (const Image& part : parts) owners += part.pixels[i] == 255 ? 1 : 0;
    ASSERT_EQ(owners, 1) << "pixel " << i;
  }
  for (const auto& [c, digits] : characters) {
    SCOPED_TRACE(hex(c) + " (" + digits + ")");
    Image expected = paint_image(c, size);
    std::fill(expected.pixels.begin(), expected.pixels.end(), 0);
    for (char digit : digits) {
      const Image& part = parts[static_cast<std::size_t>(digit - '1')];
      for (std::size_t i = 0; i < part.pixels.size(); ++i) expected.pixels[i] |= part.pixels[i];
    }
    EXPECT_EQ(paint_image(c, size), expected);
  }
}

TEST(Quadrants, TileTheCellAndCombineAsNamed) {
  // Parts: 1 upper left, 2 upper right, 3 lower left, 4 lower right.
  const std::vector<char32_t> singles = {0x2598, 0x259D, 0x2596, 0x2597};
  const std::vector<std::pair<char32_t, std::string>> characters = {
      {0x2596, "3"},   {0x2597, "4"},   {0x2598, "1"}, {0x2599, "134"}, {0x259A, "14"},
      {0x259B, "123"}, {0x259C, "124"}, {0x259D, "2"}, {0x259E, "23"},  {0x259F, "234"},
  };
  for (CellSize size : kCellSizes) {
    if (size.width < 2 || size.height < 2) continue;  // a one-pixel side has no second half
    SCOPED_TRACE(size_name(size));
    expect_parts_tile_the_cell(size, singles, characters);
  }
}

// BLOCK SEXTANT-n...: the cells each character's name lists, in character order.
const char* const kSextantNames[60] = {
    "1",    "2",    "12",   "3",    "13",    "23",    "123",  "4",    "14",    "24",   "124",   "34",
    "134",  "234",  "1234", "5",    "15",    "25",    "125",  "35",   "235",   "1235", "45",    "145",
    "245",  "1245", "345",  "1345", "2345",  "12345", "6",    "16",   "26",    "126",  "36",    "136",
    "236",  "1236", "46",   "146",  "1246",  "346",   "1346", "2346", "12346", "56",   "156",   "256",
    "1256", "356",  "1356", "2356", "12356", "456",   "1456", "2456", "12456", "3456", "13456", "23456",
};

TEST(Sextants, TileTheCellAndCombineAsNamed) {
  // Cells 1 to 6: left and right of the top, middle and bottom thirds. Each cell alone is a
  // character of its own (BLOCK SEXTANT-n), which the tiling is checked with.
  std::vector<std::pair<char32_t, std::string>> characters;
  std::array<char32_t, 6> singles{};
  for (int i = 0; i < 60; ++i) {
    const std::string digits = kSextantNames[i];
    characters.emplace_back(0x1FB00 + i, digits);
    if (digits.size() == 1) singles[static_cast<std::size_t>(digits[0] - '1')] = static_cast<char32_t>(0x1FB00 + i);
  }
  for (CellSize size : kCellSizes) {
    if (size.width < 2 || size.height < 3) continue;  // no room for two columns of three rows
    SCOPED_TRACE(size_name(size));
    expect_parts_tile_the_cell(size, {singles.begin(), singles.end()}, characters);
  }
}

TEST(Sextants, FirstAndLastCharacters) {
  // BLOCK SEXTANT-1 fills the top left sixth only; BLOCK SEXTANT-23456 everything else.
  const Image first = paint_image(0x1FB00, {10, 20});
  EXPECT_EQ(ink_box(first), (Box{0, 5, 0, 7}));  // hw = 5, th = rnd(6.67) = 7
  EXPECT_TRUE(is_solid_rectangle(first, ink_box(first)));
  const Image last = paint_image(0x1FB3B, {10, 20});
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 10; ++x) EXPECT_EQ(last.ink(x, y), !(x < 5 && y < 7)) << x << "," << y;
}

// ---- powerline separators --------------------------------------------------------------------------

TEST(Powerline, LeftPointingSeparatorsMirrorTheRightPointingOnes) {
  for (CellSize size : kCellSizes) {
    if (!testing::paint(0xE0B0, size)) continue;
    SCOPED_TRACE(size_name(size));
    EXPECT_EQ(testing::mirror_left_right(paint_image(0xE0B0, size)), paint_image(0xE0B2, size));
    EXPECT_EQ(testing::mirror_left_right(paint_image(0xE0B1, size)), paint_image(0xE0B3, size));
    // Each shape is symmetric about the cell's middle row, with the tip there.
    for (char32_t c : {char32_t{0xE0B0}, char32_t{0xE0B1}}) {
      const Image image = paint_image(c, size);
      EXPECT_EQ(testing::mirror_top_bottom(image), image) << hex(c);
    }
  }
}

TEST(Powerline, TriangleRowsWidenByOnePixelTowardsTheTip) {
  // W = 10, H = 20: mid = 10; rows 1..9 and 18..10 are 1..9 pixels wide; rows 0 and 19 are empty.
  const Image image = paint_image(0xE0B0, {10, 20});
  for (int y = 0; y < 20; ++y) {
    const int width = y == 0 || y == 19 ? 0 : y <= 9 ? y : 19 - y;
    for (int x = 0; x < 10; ++x) EXPECT_EQ(image.ink(x, y), x < width) << x << "," << y;
  }
}

TEST(Powerline, ChevronIsAStrokeFromTheCornersToTheTip) {
  for (CellSize size : kCellSizes) {
    if (size.height < 4 || !testing::paint(0xE0B1, size)) continue;
    SCOPED_TRACE(size_name(size));
    const Image chevron = paint_image(0xE0B1, size);
    const Image triangle = paint_image(0xE0B0, size);
    // The chevron is the triangle's outline: inside it (but for the stroke crossing over at the
    // tip), and reaching its far column.
    const int s = std::max(static_cast<int>(std::round(size.width * 0.125F)), 1);
    for (int y = 0; y < size.height; ++y) {
      if (std::abs(2 * y - (size.height - 1)) <= 2 * s) continue;
      for (int x = 0; x < size.width; ++x) {
        if (chevron.ink(x, y)) {
          ASSERT_EQ(triangle.at(x, y), 255) << x << "," << y;
        }
      }
    }
    EXPECT_EQ(ink_box(chevron), ink_box(triangle));
  }
}

TEST(Powerline, NoGlyphWhereTheCellIsTooNarrowForTheTip) {
  // (mid - 1) - W >= 2 gives no glyph: at W = 10 a height of 40 (mid 20) is too tall.
  for (char32_t c = 0xE0B0; c <= 0xE0B3; ++c) {
    SCOPED_TRACE(hex(c));
    EXPECT_FALSE(testing::paint(c, {10, 40}).has_value());
    EXPECT_FALSE(testing::paint(c, {10, 25}).has_value());  // mid 13: 12 - 10 = 2
    EXPECT_TRUE(testing::paint(c, {10, 24}).has_value());   // mid 12: 11 - 10 = 1
    EXPECT_TRUE(testing::paint(c, {10, 20}).has_value());
  }
}

}  // namespace
}  // namespace vozizu::renderer::builtin_font
