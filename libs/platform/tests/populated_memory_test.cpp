#include "vozizu/platform/populated_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vozizu::platform {
namespace {

// Blocks of several sizes, below, at and above a page and a large-page boundary, come back zeroed,
// aligned and writable over their whole length, and independent of each other.
TEST(PopulatedMemoryTest, BlocksAreZeroedAlignedWritableAndDistinct) {
  const std::size_t sizes[] = {1, 4095, 4096, 65536, 2u << 20, (2u << 20) + 1};
  for (const std::size_t size : sizes) {
    SCOPED_TRACE(size);
    auto* first = static_cast<unsigned char*>(allocate_populated(size));
    auto* second = static_cast<unsigned char*>(allocate_populated(size));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(first) % 4096, 0u);
    EXPECT_TRUE(std::all_of(first, first + size, [](unsigned char b) { return b == 0; }));
    std::fill(first, first + size, static_cast<unsigned char>(0xA5));
    EXPECT_TRUE(std::all_of(second, second + size, [](unsigned char b) { return b == 0; }));
    EXPECT_EQ(first[size - 1], 0xA5);
    free_populated(first, size);
    free_populated(second, size);
  }
}

TEST(PopulatedMemoryTest, FreeingNothingIsHarmless) { free_populated(nullptr, 4096); }

// Populating memory that is in use, at any alignment and length, leaves every byte as it was.
TEST(PopulatedMemoryTest, PopulatingKeepsTheContents) {
  const std::size_t size = 5 * 4096 + 123;
  std::vector<unsigned char> buffer(size);
  for (std::size_t i = 0; i < size; ++i) buffer[i] = static_cast<unsigned char>(i * 7 + 1);
  const std::vector<unsigned char> before = buffer;
  const std::size_t ranges[][2] = {{0, size}, {1, 4096}, {4095, 2 * 4096 + 2}, {100, 0}, {size - 1, 1}};
  for (const auto& range : ranges) {
    populate(buffer.data() + range[0], range[1]);
    EXPECT_EQ(buffer, before) << range[0] << "+" << range[1];
  }
}

}  // namespace
}  // namespace vozizu::platform
