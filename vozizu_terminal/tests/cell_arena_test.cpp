#include "vozizu/terminal/grid/cell_arena.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace vozizu::terminal {
namespace {

TEST(CellArena, RoundsRequestsUpToTheirClassAndServesLargeOnesFromTheHeap) {
  struct Case {
    std::size_t count, capacity;
  };
  const Case cases[] = {{1, 8},     {8, 8},       {9, 16},      {80, 80},     {81, 88},
                        {200, 200}, {1023, 1024}, {1024, 1024}, {1025, 1025}, {5000, 5000}};
  CellArena arena;
  for (const Case& c : cases) {
    const CellArena::Allocation memory = arena.allocate(c.count);
    EXPECT_EQ(memory.capacity, c.capacity) << c.count;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(memory.cells) % alignof(Cell), 0u) << c.count;
    // Every cell of the capacity is usable.
    std::uninitialized_fill(memory.cells, memory.cells + memory.capacity, Cell{});
    std::destroy(memory.cells, memory.cells + memory.capacity);
    arena.deallocate(memory.cells, memory.capacity);
  }
  // Only pooled sizes took blocks: one first block.
  EXPECT_EQ(arena.block_bytes(), CellArena::kFirstBlockBytes);
}

TEST(CellArena, GivenBackMemoryServesTheSameClassFirst) {
  CellArena arena;
  const CellArena::Allocation first = arena.allocate(80);
  const CellArena::Allocation second = arena.allocate(80);
  arena.deallocate(first.cells, first.capacity);
  // Another class does not take it; the same class does, the last one given back first.
  const CellArena::Allocation other = arena.allocate(16);
  EXPECT_NE(other.cells, first.cells);
  arena.deallocate(second.cells, second.capacity);
  EXPECT_EQ(arena.allocate(73).cells, second.cells);
  EXPECT_EQ(arena.allocate(80).cells, first.cells);
  EXPECT_NE(arena.allocate(80).cells, first.cells);
}

TEST(CellArena, TheRestOfAFullBlockServesSmallerRequests) {
  CellArena arena;
  // Two of the largest pooled pieces fit in the first block; the third needs a new block.
  const std::size_t largest = CellArena::kLargestPooled;
  const Cell* const start = arena.allocate(largest).cells;
  arena.allocate(largest);
  arena.allocate(largest);
  EXPECT_EQ(arena.block_bytes(), CellArena::kFirstBlockBytes + 2 * CellArena::kFirstBlockBytes);
  // What was left of the first block, rounded down to a class, comes back for a request that fits it.
  const std::size_t rest_cells = CellArena::kFirstBlockBytes / sizeof(Cell) - 2 * largest;
  const std::size_t rest_class = rest_cells / CellArena::kGranule * CellArena::kGranule;
  EXPECT_EQ(arena.allocate(rest_class).cells, start + 2 * largest);
}

// Pieces from many blocks never overlap, and block sizes double up to their limit.
TEST(CellArena, PiecesAreDistinctAcrossBlocks) {
  CellArena arena;
  std::vector<CellArena::Allocation> pieces;
  std::size_t cells = 0;
  for (std::size_t i = 0; cells * sizeof(Cell) < 3 * CellArena::kLargestBlockBytes; ++i) {
    pieces.push_back(arena.allocate(1 + (i * 37) % 300));
    cells += pieces.back().capacity;
  }
  std::sort(pieces.begin(), pieces.end(), [](const auto& a, const auto& b) { return a.cells < b.cells; });
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    ASSERT_LE(pieces[i - 1].cells + pieces[i - 1].capacity, pieces[i].cells);
  }
  // 64 KiB, 128 KiB, ... 1 MiB, then 2 MiB blocks.
  std::size_t expected = 0;
  std::size_t block = CellArena::kFirstBlockBytes;
  while (expected < arena.block_bytes()) {
    expected += block;
    block = std::min(2 * block, CellArena::kLargestBlockBytes);
  }
  EXPECT_EQ(arena.block_bytes(), expected);
  EXPECT_LT(arena.block_bytes(), cells * sizeof(Cell) + 2 * CellArena::kLargestBlockBytes);
}

}  // namespace
}  // namespace vozizu::terminal
