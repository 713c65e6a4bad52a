// Golden bitmaps for glyphs whose exact shape the property tests do not pin down: the anti-aliased
// arcs and diagonals, the double-line joints, the separators and the dashes, at small odd and even
// cells. Text art: '#' full coverage, '.' none, '1'..'9' partial coverage in tenths. Embedded here
// so that the Windows build's tests need no data files.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "glyph_image.h"

namespace vozizu::renderer::builtin_font {
namespace {

struct Golden {
  char32_t c;
  testing::CellSize size;
  std::vector<std::string> rows;
};

const Golden kGoldens[] = {
    // light horizontal, one row at trunc(cy - s/2)
    {0x2500, {10, 20}, {
         "..........",
         "..........",
         "..........",
         "..........",
         "..........",
         "..........",
         "..........",
         "..........",
         "..........",
         "##########",
         "..........",
         "..........",
         "..........",
         "..........",
         "..........",
         "..........",
         "..........",
         "..........",
         "..........",
         "..........",
     }},
    // arc down and right, odd stroke in an even cell
    {0x256D, {10, 20}, {
         "..........",
         "..........",
         "..........",
         "..........",
         "..........",
         "..........",
         "..........",
         "..........",
         "..........",
         "......58##",
         ".....761..",
         "....56....",
         "....81....",
         "....#.....",
         "....#.....",
         "....#.....",
         "....#.....",
         "....#.....",
         "....#.....",
         "....#.....",
     }},
    // arc up and left in an odd square
    {0x256F, {9, 9}, {
         "....#....",
         "...18....",
         "...65....",
         ".167.....",
         "#85......",
         ".........",
         ".........",
         ".........",
         ".........",
     }},
    // arc down and left, even stroke
    {0x256E, {12, 12}, {
         "............",
         "............",
         "............",
         "............",
         "............",
         "#962........",
         "####5.......",
         ".14##5......",
         "...2##2.....",
         "....4#6.....",
         "....1#9.....",
         ".....##.....",
     }},
    // diagonal, one pixel of overhang above and below
    {0x2571, {8, 12}, {
         "........",
         ".......3",
         ".......9",
         "......57",
         ".....181",
         ".....75.",
         "....39..",
         "....93..",
         "...66...",
         "..291...",
         "..84....",
         ".48.....",
         "192.....",
         "66......",
     }},
    // diagonal cross
    {0x2573, {8, 12}, {
         "........",
         "4......3",
         "66.....9",
         "192...57",
         ".48..181",
         "..84.75.",
         "..2939..",
         "...693..",
         "...6#3..",
         "..2939..",
         "..84.75.",
         ".48..181",
         "192...57",
         "66.....9",
     }},
    // right-pointing chevron
    {0xE0B1, {8, 12}, {
         "........",
         "#.......",
         ".#......",
         "..#.....",
         "...#....",
         "....#...",
         "....#...",
         "...#....",
         "..#.....",
         ".#......",
         "#.......",
         "........",
     }},
    // right-pointing triangle
    {0xE0B0, {5, 9}, {
         ".....",
         "#....",
         "##...",
         "###..",
         "####.",
         "###..",
         "##...",
         "#....",
         ".....",
     }},
    // double down and right
    {0x2554, {9, 9}, {
         ".........",
         ".........",
         "..#######",
         "..#......",
         "..#......",
         "..#..####",
         "..#..#...",
         "..#..#...",
         "..#..#...",
     }},
    // double vertical and horizontal
    {0x256C, {9, 9}, {
         "..#..#...",
         "..#..#...",
         "###..####",
         ".........",
         ".........",
         "###..####",
         "..#..#...",
         "..#..#...",
         "..#..#...",
     }},
    // down single and horizontal double
    {0x2564, {9, 9}, {
         ".........",
         ".........",
         "#########",
         ".........",
         ".........",
         "#########",
         "....#....",
         "....#....",
         "....#....",
     }},
    // up single and horizontal double
    {0x2567, {9, 9}, {
         "....#....",
         "....#....",
         "#########",
         ".........",
         ".........",
         "#########",
         ".........",
         ".........",
         ".........",
     }},
    // light quadruple dash horizontal
    {0x2508, {11, 5}, {
         "...........",
         "...........",
         "##.##.##.##",
         "...........",
         "...........",
     }},
};

TEST(GoldenGlyphs, MatchTheirTextArt) {
  for (const Golden& golden : kGoldens) {
    SCOPED_TRACE(testing::hex(golden.c) + " at " + std::to_string(golden.size.width) + "x" +
                 std::to_string(golden.size.height));
    EXPECT_EQ(testing::text_art(testing::paint_image(golden.c, golden.size)), golden.rows);
  }
}

}  // namespace
}  // namespace vozizu::renderer::builtin_font
