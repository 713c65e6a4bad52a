// Properties of the line glyphs: light and heavy lines, dashes, double lines, rounded corners and
// diagonals. The arms of a glyph are found from the glyph itself (ink at a cell edge), so the tests
// do not restate the painter's tables: they check that the arms are the ones the character names
// state, that they reach their edges and the centre, that joints close, that heavy is twice light,
// and that mirror pairs are mirror images where the cell lets a stroke sit centred.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <queue>
#include <set>
#include <utility>

#include "glyph_image.h"

namespace vozizu::renderer::builtin_font {
namespace {

using testing::CellSize;
using testing::hex;
using testing::Image;
using testing::kCellSizes;
using testing::paint_image;

using testing::light_stroke;

using testing::size_name;

std::vector<char32_t> light_heavy_characters() {
  std::vector<char32_t> out;
  for (char32_t c = 0x2500; c <= 0x2503; ++c) out.push_back(c);
  for (char32_t c = 0x250C; c <= 0x254B; ++c) out.push_back(c);
  for (char32_t c = 0x2574; c <= 0x257F; ++c) out.push_back(c);
  return out;
}

// Half-open runs of ink along one edge or line of pixels.
using Runs = std::vector<std::pair<int, int>>;

Runs runs_of(const std::vector<bool>& ink) {
  Runs runs;
  for (int i = 0; i < static_cast<int>(ink.size()); ++i) {
    if (ink[i] && (i == 0 || !ink[i - 1])) runs.push_back({i, i + 1});
    if (ink[i] && i > 0 && ink[i - 1]) runs.back().second = i + 1;
  }
  return runs;
}

Runs column_runs(const Image& image, int x) {
  std::vector<bool> ink(image.height);
  for (int y = 0; y < image.height; ++y) ink[y] = image.ink(x, y);
  return runs_of(ink);
}

Runs row_runs(const Image& image, int y) {
  std::vector<bool> ink(image.width);
  for (int x = 0; x < image.width; ++x) ink[x] = image.ink(x, y);
  return runs_of(ink);
}

int extent(const Runs& runs) {
  int total = 0;
  for (auto [begin, end] : runs) total += end - begin;
  return total;
}

// The strokes met at the four edges: thickness of the ink at column 0, column W-1, row 0, row H-1.
struct Edges {
  Runs left, right, up, down;
};

Edges edges_of(const Image& image) {
  return {column_runs(image, 0), column_runs(image, image.width - 1), row_runs(image, 0),
          row_runs(image, image.height - 1)};
}

// Arm weights (0 absent, 1 light, 2 heavy) read from the edges; only meaningful in a cell with room
// around the strokes (see has_room).
std::array<int, 4> arm_weights(const Image& image, int stroke) {
  const Edges e = edges_of(image);
  return {extent(e.left) / stroke, extent(e.right) / stroke, extent(e.up) / stroke, extent(e.down) / stroke};
}

// A heavy stroke leaves at least one clear pixel on either side.
bool has_room(CellSize size) {
  const int s = light_stroke(size.width);
  return size.width >= 2 * s + 2 && size.height >= 2 * s + 2 && s != 2 * s;
}

// The number of 4-connected components of full ink.
int components(const Image& image) {
  std::vector<bool> seen(image.pixels.size());
  int count = 0;
  for (int y0 = 0; y0 < image.height; ++y0) {
    for (int x0 = 0; x0 < image.width; ++x0) {
      if (!image.ink(x0, y0) || seen[static_cast<std::size_t>(y0) * image.width + x0]) continue;
      ++count;
      std::queue<std::pair<int, int>> todo;
      todo.push({x0, y0});
      seen[static_cast<std::size_t>(y0) * image.width + x0] = true;
      while (!todo.empty()) {
        auto [x, y] = todo.front();
        todo.pop();
        const int dx[] = {1, -1, 0, 0};
        const int dy[] = {0, 0, 1, -1};
        for (int k = 0; k < 4; ++k) {
          const int nx = x + dx[k];
          const int ny = y + dy[k];
          if (nx < 0 || ny < 0 || nx >= image.width || ny >= image.height || !image.ink(nx, ny)) continue;
          if (seen[static_cast<std::size_t>(ny) * image.width + nx]) continue;
          seen[static_cast<std::size_t>(ny) * image.width + nx] = true;
          todo.push({nx, ny});
        }
      }
    }
  }
  return count;
}

// ---- light and heavy lines -------------------------------------------------------------------------

TEST(LightHeavyLines, ArmsAreTheOnesTheCharacterNamesState) {
  struct Case {
    char32_t c;
    std::array<int, 4> arms;  // left, right, up, down
  };
  const Case cases[] = {
      {0x2500, {1, 1, 0, 0}},  // light horizontal
      {0x2501, {2, 2, 0, 0}},  // heavy horizontal
      {0x2503, {0, 0, 2, 2}},  // heavy vertical
      {0x250D, {0, 2, 0, 1}},  // down light and right heavy
      {0x2512, {1, 0, 0, 2}},  // down heavy and left light
      {0x251E, {0, 1, 2, 1}},  // up heavy and right down light
      {0x252D, {2, 1, 0, 1}},  // left heavy and right down light
      {0x2533, {2, 2, 0, 2}},  // heavy down and horizontal
      {0x2543, {2, 1, 2, 1}},  // left up heavy and right down light
      {0x254A, {1, 2, 2, 2}},  // left light and right vertical heavy
      {0x254B, {2, 2, 2, 2}},  // heavy vertical and horizontal
      {0x2574, {1, 0, 0, 0}},  // light left
      {0x257C, {1, 2, 0, 0}},  // light left and heavy right
      {0x257F, {0, 0, 2, 1}},  // heavy up and light down
  };
  for (CellSize size : {CellSize{10, 20}, CellSize{16, 32}, CellSize{9, 19}, CellSize{20, 40}}) {
    for (const Case& test : cases) {
      SCOPED_TRACE(hex(test.c) + " at " + size_name(size));
      EXPECT_EQ(arm_weights(paint_image(test.c, size), light_stroke(size.width)), test.arms);
    }
  }
}

TEST(LightHeavyLines, EveryCombinationOfArmsOccursExactlyOnce) {
  // The 80 characters are the 3^4 - 1 combinations of absent, light and heavy arms.
  for (CellSize size : kCellSizes) {
    if (!has_room(size)) continue;
    SCOPED_TRACE(size_name(size));
    std::set<std::array<int, 4>> seen;
    for (char32_t c : light_heavy_characters()) {
      const auto arms = arm_weights(paint_image(c, size), light_stroke(size.width));
      for (int weight : arms) EXPECT_LE(weight, 2) << hex(c);
      EXPECT_NE(arms, (std::array<int, 4>{0, 0, 0, 0})) << hex(c);
      EXPECT_TRUE(seen.insert(arms).second) << hex(c) << " repeats another character's arms";
    }
  }
}

TEST(LightHeavyLines, ArmsRunFromTheirEdgeToTheCentreAndJointsClose) {
  for (CellSize size : kCellSizes) {
    const int centre_x = size.width / 2;  // trunc(W / 2): the first column right of the centre line
    const int centre_y = size.height / 2;
    for (char32_t c : light_heavy_characters()) {
      SCOPED_TRACE(hex(c) + " at " + size_name(size));
      const Image image = paint_image(c, size);
      const Edges e = edges_of(image);
      // Each arm is one solid band, full from its edge to the centre line.
      for (const Runs* runs : {&e.left, &e.right, &e.up, &e.down}) EXPECT_LE(runs->size(), 1U);
      for (auto [begin, end] : e.left)
        for (int y = begin; y < end; ++y)
          for (int x = 0; x < centre_x; ++x) ASSERT_EQ(image.at(x, y), 255) << x << "," << y;
      for (auto [begin, end] : e.right)
        for (int y = begin; y < end; ++y)
          for (int x = centre_x; x < size.width; ++x) ASSERT_EQ(image.at(x, y), 255) << x << "," << y;
      for (auto [begin, end] : e.up)
        for (int x = begin; x < end; ++x)
          for (int y = 0; y < centre_y; ++y) ASSERT_EQ(image.at(x, y), 255) << x << "," << y;
      for (auto [begin, end] : e.down)
        for (int x = begin; x < end; ++x)
          for (int y = centre_y; y < size.height; ++y) ASSERT_EQ(image.at(x, y), 255) << x << "," << y;
      // The arms meet: one connected shape, every pixel fully on or off. (A half line has no room
      // in a cell one pixel across.)
      EXPECT_EQ(components(image), size.width < 2 || size.height < 2 ? components(image) : 1);
      EXPECT_LE(components(image), 1);
      for (std::uint8_t v : image.pixels) ASSERT_TRUE(v == 0 || v == 255);
    }
  }
}

TEST(LightHeavyLines, ArmsJoinTheStraightLinesOfNeighbouringCells) {
  // Where an arm leaves the cell it covers exactly the pixels of the straight line of its weight, so
  // it continues without a step into the next cell.
  const CellSize room{16, 32};
  std::vector<std::pair<char32_t, std::array<int, 4>>> arms;
  for (char32_t c : light_heavy_characters()) arms.emplace_back(c, arm_weights(paint_image(c, room), 2));
  for (CellSize size : kCellSizes) {
    if (!has_room(size)) continue;
    const Image light_h = paint_image(0x2500, size);
    const Image heavy_h = paint_image(0x2501, size);
    const Image light_v = paint_image(0x2502, size);
    const Image heavy_v = paint_image(0x2503, size);
    for (const auto& [c, weights] : arms) {
      SCOPED_TRACE(hex(c) + " at " + size_name(size));
      const Edges e = edges_of(paint_image(c, size));
      const int last_x = size.width - 1;
      const int last_y = size.height - 1;
      auto expected = [](int weight, const Runs& light, const Runs& heavy) {
        return weight == 0 ? Runs{} : weight == 1 ? light : heavy;
      };
      EXPECT_EQ(e.left, expected(weights[0], column_runs(light_h, 0), column_runs(heavy_h, 0)));
      EXPECT_EQ(e.right, expected(weights[1], column_runs(light_h, last_x), column_runs(heavy_h, last_x)));
      EXPECT_EQ(e.up, expected(weights[2], row_runs(light_v, 0), row_runs(heavy_v, 0)));
      EXPECT_EQ(e.down, expected(weights[3], row_runs(light_v, last_y), row_runs(heavy_v, last_y)));
    }
  }
}

TEST(LightHeavyLines, HeavyStrokesAreTwiceAsThickAsLightOnes) {
  for (CellSize size : kCellSizes) {
    const int s = light_stroke(size.width);
    SCOPED_TRACE(size_name(size));
    if (2 * s <= size.height) {
      EXPECT_EQ(extent(column_runs(paint_image(0x2500, size), 0)), s);
      EXPECT_EQ(extent(column_runs(paint_image(0x2501, size), 0)), 2 * s);
    }
    if (2 * s <= size.width) {
      EXPECT_EQ(extent(row_runs(paint_image(0x2502, size), 0)), s);
      EXPECT_EQ(extent(row_runs(paint_image(0x2503, size), 0)), 2 * s);
    }
  }
}

// Whether every stroke of `weights` that crosses the mirror axis sits centred in `extent` pixels: a
// stroke of t pixels is centred when t and the extent have the same parity. With no crossing stroke
// the arms meet at the centre line, which is a pixel boundary only in an even extent.
bool centred(int extent_pixels, int stroke, std::initializer_list<int> crossing_weights) {
  bool any = false;
  for (int weight : crossing_weights) {
    if (weight == 0) continue;
    any = true;
    if ((weight * stroke) % 2 != extent_pixels % 2) return false;
  }
  return any || extent_pixels % 2 == 0;
}

TEST(LightHeavyLines, MirrorPairsAreMirrorImagesWhereTheStrokesAreCentred) {
  const CellSize room{16, 32};
  std::map<std::array<int, 4>, char32_t> by_arms;
  for (char32_t c : light_heavy_characters()) by_arms[arm_weights(paint_image(c, room), 2)] = c;
  ASSERT_EQ(by_arms.size(), 80U);

  int compared = 0;
  for (CellSize size : {CellSize{16, 32}, CellSize{32, 64}, CellSize{9, 19}, CellSize{7, 15}, CellSize{8, 16},
                        CellSize{24, 48}, CellSize{9, 18}, CellSize{8, 17}}) {
    const int s = light_stroke(size.width);
    for (auto [arms, c] : by_arms) {
      const auto [l, r, u, d] = arms;
      SCOPED_TRACE(hex(c) + " at " + size_name(size));
      const Image image = paint_image(c, size);
      if (centred(size.width, s, {u, d})) {
        EXPECT_EQ(testing::mirror_left_right(image), paint_image(by_arms.at({r, l, u, d}), size));
        ++compared;
      }
      if (centred(size.height, s, {l, r})) {
        EXPECT_EQ(testing::mirror_top_bottom(image), paint_image(by_arms.at({l, r, d, u}), size));
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 600);
}

// ---- dashed lines ----------------------------------------------------------------------------------

struct Dashed {
  char32_t c;
  char32_t solid;  // the solid line it follows
  bool horizontal;
  int dashes;
};

constexpr Dashed kDashed[] = {
    {0x2504, 0x2500, true, 3}, {0x2505, 0x2501, true, 3}, {0x2506, 0x2502, false, 3}, {0x2507, 0x2503, false, 3},
    {0x2508, 0x2500, true, 4}, {0x2509, 0x2501, true, 4}, {0x250A, 0x2502, false, 4}, {0x250B, 0x2503, false, 4},
    {0x254C, 0x2500, true, 2}, {0x254D, 0x2501, true, 2}, {0x254E, 0x2502, false, 2}, {0x254F, 0x2503, false, 2},
};

TEST(DashedLines, DashesOfEqualLengthFollowTheSolidLineFromItsStart) {
  for (CellSize size : kCellSizes) {
    for (const Dashed& dashed : kDashed) {
      SCOPED_TRACE(hex(dashed.c) + " at " + size_name(size));
      const Image image = paint_image(dashed.c, size);
      const Image solid = paint_image(dashed.solid, size);
      // Inside the solid line's band, and as thick as it.
      for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
          if (image.ink(x, y)) {
            ASSERT_TRUE(solid.ink(x, y)) << x << "," << y;
          }
      // Along the line: the dashes, counted on the band's middle.
      const int length = dashed.horizontal ? size.width : size.height;
      int band_middle = 0;
      if (dashed.horizontal) {
        const Runs band = column_runs(solid, 0);
        band_middle = (band.front().first + band.front().second - 1) / 2;
      } else {
        const Runs band = row_runs(solid, 0);
        band_middle = (band.front().first + band.front().second - 1) / 2;
      }
      const Runs along = dashed.horizontal ? row_runs(image, band_middle) : column_runs(image, band_middle);
      ASSERT_FALSE(along.empty());
      EXPECT_EQ(along.front().first, 0);
      if (length >= 2 * dashed.dashes) {
        ASSERT_EQ(static_cast<int>(along.size()), dashed.dashes);
        const int dash = along.front().second - along.front().first;
        for (auto [begin, end] : along) EXPECT_EQ(end - begin, dash);
        // The gaps are an eighth of the length (at least one pixel), and the dashes share the rest.
        EXPECT_EQ(along[1].first - along[0].second, std::max(length / 8, 1));
        EXPECT_LE(along.back().second, length);
      }
    }
  }
}

// ---- double lines ----------------------------------------------------------------------------------

struct DoubleLine {
  char32_t c;
  std::array<int, 4> strokes;  // strokes met at the left, right, top and bottom edges
};

// From the character names: "double" gives two strokes, "single" one.
constexpr DoubleLine kDoubleLines[] = {
    {0x2550, {2, 2, 0, 0}}, {0x2551, {0, 0, 2, 2}}, {0x2552, {0, 2, 0, 1}}, {0x2553, {0, 1, 0, 2}},
    {0x2554, {0, 2, 0, 2}}, {0x2555, {2, 0, 0, 1}}, {0x2556, {1, 0, 0, 2}}, {0x2557, {2, 0, 0, 2}},
    {0x2558, {0, 2, 1, 0}}, {0x2559, {0, 1, 2, 0}}, {0x255A, {0, 2, 2, 0}}, {0x255B, {2, 0, 1, 0}},
    {0x255C, {1, 0, 2, 0}}, {0x255D, {2, 0, 2, 0}}, {0x255E, {0, 2, 1, 1}}, {0x255F, {0, 1, 2, 2}},
    {0x2560, {0, 2, 2, 2}}, {0x2561, {2, 0, 1, 1}}, {0x2562, {1, 0, 2, 2}}, {0x2563, {2, 0, 2, 2}},
    {0x2564, {2, 2, 0, 1}}, {0x2565, {1, 1, 0, 2}}, {0x2566, {2, 2, 0, 2}}, {0x2567, {2, 2, 1, 0}},
    {0x2568, {1, 1, 2, 0}}, {0x2569, {2, 2, 2, 0}}, {0x256A, {2, 2, 1, 1}}, {0x256B, {1, 1, 2, 2}},
    {0x256C, {2, 2, 2, 2}},
};

TEST(DoubleLines, EdgesMeetTheStrokesTheCharacterNamesState) {
  for (CellSize size : kCellSizes) {
    const int s = light_stroke(size.width);
    if (size.width < 5 * s + 2 || size.height < 5 * s + 2) continue;  // room for two strokes a side
    const Runs light_rows = column_runs(paint_image(0x2500, size), 0);
    const Runs light_columns = row_runs(paint_image(0x2502, size), 0);
    for (const DoubleLine& line : kDoubleLines) {
      SCOPED_TRACE(hex(line.c) + " at " + size_name(size));
      const Image image = paint_image(line.c, size);
      const Edges e = edges_of(image);
      const Runs* edges[] = {&e.left, &e.right, &e.up, &e.down};
      for (int k = 0; k < 4; ++k) {
        ASSERT_EQ(static_cast<int>(edges[k]->size()), line.strokes[k]) << "edge " << k;
        for (auto [begin, end] : *edges[k]) EXPECT_EQ(end - begin, s);
        // A single stroke lies where the light line lies, so that it joins a neighbouring light line.
        if (line.strokes[k] == 1) {
          EXPECT_EQ(*edges[k], k < 2 ? light_rows : light_columns);
        }
      }
      for (std::uint8_t v : image.pixels) ASSERT_TRUE(v == 0 || v == 255);
    }
  }
}

TEST(DoubleLines, MirrorPairsAreMirrorImagesWhereTheStrokesAreCentred) {
  std::map<std::array<int, 4>, char32_t> by_strokes;
  for (const DoubleLine& line : kDoubleLines) by_strokes[line.strokes] = line.c;
  int compared = 0;
  // With an odd stroke the pair of strokes sits half a pixel off the single stroke's centre, so the
  // mirror images match only with an even stroke in an even extent.
  for (CellSize size : {CellSize{12, 24}, CellSize{16, 32}, CellSize{16, 33}, CellSize{32, 64}, CellSize{48, 96}}) {
    const int s = light_stroke(size.width);
    if (s % 2 != 0) {
      ADD_FAILURE() << "pick sizes with an even stroke";
    }
    for (const DoubleLine& line : kDoubleLines) {
      const auto [l, r, u, d] = line.strokes;
      SCOPED_TRACE(hex(line.c) + " at " + size_name(size));
      const Image image = paint_image(line.c, size);
      if (s % 2 == size.width % 2) {
        EXPECT_EQ(testing::mirror_left_right(image), paint_image(by_strokes.at({r, l, u, d}), size));
        ++compared;
      }
      if (s % 2 == size.height % 2) {
        EXPECT_EQ(testing::mirror_top_bottom(image), paint_image(by_strokes.at({l, r, d, u}), size));
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 200);
}

// ---- rounded corners -------------------------------------------------------------------------------

struct Corner {
  char32_t c;
  bool left;  // the arc's horizontal arm goes to the left edge (else the right)
  bool up;    // its vertical arm goes to the top edge (else the bottom)
};

constexpr Corner kCorners[] = {
    {0x256D, false, false},  // arc down and right
    {0x256E, true, false},   // arc down and left
    {0x256F, true, true},    // arc up and left
    {0x2570, false, true},   // arc up and right
};

TEST(RoundedCorners, ArcsMeetTheStraightLinesAtTheirTwoEdgesOnly) {
  for (CellSize size : kCellSizes) {
    if (size.width < 4 || size.height < 4) continue;
    const Image horizontal = paint_image(0x2500, size);
    const Image vertical = paint_image(0x2502, size);
    for (const Corner& corner : kCorners) {
      SCOPED_TRACE(hex(corner.c) + " at " + size_name(size));
      const Image image = paint_image(corner.c, size);
      const int side_x = corner.left ? 0 : size.width - 1;
      const int far_x = corner.left ? size.width - 1 : 0;
      const int side_y = corner.up ? 0 : size.height - 1;
      const int far_y = corner.up ? size.height - 1 : 0;
      // The edge pixels in full ink are exactly those of the straight line there.
      for (int y = 0; y < size.height; ++y) {
        EXPECT_EQ(image.at(side_x, y) == 255, horizontal.ink(side_x, y)) << "row " << y;
        EXPECT_EQ(image.ink(far_x, y), false) << "row " << y;
      }
      for (int x = 0; x < size.width; ++x) {
        EXPECT_EQ(image.at(x, side_y) == 255, vertical.ink(x, side_y)) << "column " << x;
        EXPECT_EQ(image.ink(x, far_y), false) << "column " << x;
      }
    }
  }
}

TEST(RoundedCorners, CornersAreMirrorImagesWhereTheStrokeIsCentred) {
  int compared = 0;
  for (CellSize size : kCellSizes) {
    const int s = light_stroke(size.width);
    SCOPED_TRACE(size_name(size));
    const Image up_left = paint_image(0x256F, size);
    if (s % 2 == size.width % 2) {
      EXPECT_EQ(testing::mirror_left_right(up_left), paint_image(0x2570, size));
      ++compared;
    }
    if (s % 2 == size.height % 2) {
      EXPECT_EQ(testing::mirror_top_bottom(up_left), paint_image(0x256E, size));
      ++compared;
    }
    if (s % 2 == size.width % 2 && s % 2 == size.height % 2) {
      EXPECT_EQ(testing::mirror_top_bottom(testing::mirror_left_right(up_left)), paint_image(0x256D, size));
      ++compared;
    }
  }
  EXPECT_GT(compared, 20);
}

// ---- diagonals -------------------------------------------------------------------------------------

TEST(Diagonals, CrossIsBothDiagonalsAndEachRunsCornerToCorner) {
  for (CellSize size : kCellSizes) {
    SCOPED_TRACE(size_name(size));
    const int s = light_stroke(size.width);
    const Image rising = paint_image(0x2571, size);   // upper right to lower left
    const Image falling = paint_image(0x2572, size);  // upper left to lower right
    const Image cross = paint_image(0x2573, size);
    ASSERT_EQ(cross.height, size.height + 2 * s);
    for (std::size_t i = 0; i < cross.pixels.size(); ++i)
      ASSERT_EQ(cross.pixels[i], std::max(rising.pixels[i], falling.pixels[i])) << i;
    // The cell spans rows [s, s + H) of the bitmap; each diagonal touches the cell's corners, with
    // the overhang rows letting it run on into the cells above and below.
    auto ink_near = [](const Image& image, int x, int y0, int y1) {
      for (int y = std::max(y0, 0); y < std::min(y1, image.height); ++y)
        if (image.ink(x, y)) return true;
      return false;
    };
    const int w = size.width;
    const int h = size.height;
    EXPECT_TRUE(ink_near(falling, 0, 0, 2 * s + 1));
    EXPECT_TRUE(ink_near(falling, w - 1, h - 1, h + 2 * s));
    EXPECT_TRUE(ink_near(rising, w - 1, 0, 2 * s + 1));
    EXPECT_TRUE(ink_near(rising, 0, h - 1, h + 2 * s));
  }
}

TEST(Diagonals, RisingAndFallingAreMirrorImagesUpToAntiAliasing) {
  // Anti-aliasing splits coverage between neighbouring pixels differently in the two directions, so
  // the mirror image is compared by where the ink lies across each step along the line: the
  // coverage-weighted centre of each row (or of each column, for a line flatter than 45 degrees).
  // The falling line's band hangs below its anchor and the rising one's above, so the two may also
  // sit half a stroke apart.
  for (CellSize size : kCellSizes) {
    if (size.width < 4) continue;
    SCOPED_TRACE(size_name(size));
    const Image rising = testing::mirror_left_right(paint_image(0x2571, size));
    const Image falling = paint_image(0x2572, size);
    const bool steep = falling.height >= falling.width;
    const int steps = steep ? falling.height : falling.width;
    const int across = steep ? falling.width : falling.height;
    auto centre = [&](const Image& image, int step) {
      double sum = 0;
      double weighted = 0;
      for (int i = 0; i < across; ++i) {
        const int v = steep ? image.at(i, step) : image.at(step, i);
        sum += v;
        weighted += v * (i + 0.5);
      }
      return sum == 0 ? -1.0 : weighted / sum;
    };
    int compared = 0;
    for (int step = 0; step < steps; ++step) {
      const double a = centre(rising, step);
      const double b = centre(falling, step);
      if (a < 0 || b < 0) continue;
      ++compared;
      EXPECT_NEAR(a, b, 1.0 + light_stroke(size.width) / 2.0) << "step " << step;
    }
    EXPECT_GE(compared, steps - 2 * light_stroke(size.width) - 2);  // all but the overhang
  }
}

}  // namespace
}  // namespace vozizu::renderer::builtin_font
