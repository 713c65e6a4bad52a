/*
 * Hands out cell storage in size classes of `kGranule` cells. A pooled request first pops its
 * class's free list, then carves from the newest block, taking a larger block when the rest is too
 * small. Requests above `kLargestPooled` go to `std::allocator`, and `deallocate` tells the two
 * apart by capacity alone. Blocks are returned to the system only in the destructor.
 */
#include "vozizu/terminal/grid/cell_arena.h"

#include <algorithm>
#include <cassert>
#include <memory>
#include <new>

#include "vozizu/platform/populated_memory.h"

#if defined(__SANITIZE_ADDRESS__)
#define VOZIZU_CELL_ARENA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VOZIZU_CELL_ARENA_ASAN 1
#endif
#endif

#ifdef VOZIZU_CELL_ARENA_ASAN
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
#endif

namespace vozizu::terminal {
namespace {

void poison(void* memory, std::size_t bytes) {
#ifdef VOZIZU_CELL_ARENA_ASAN
  ASAN_POISON_MEMORY_REGION(memory, bytes);
#else
  (void)memory;
  (void)bytes;
#endif
}

void unpoison(void* memory, std::size_t bytes) {
#ifdef VOZIZU_CELL_ARENA_ASAN
  ASAN_UNPOISON_MEMORY_REGION(memory, bytes);
#else
  (void)memory;
  (void)bytes;
#endif
}

// One class step in bytes, and the smallest piece: a block rest below this cannot serve any class.
constexpr std::size_t kGranuleBytes = CellArena::kGranule * sizeof(Cell);

}  // namespace

CellArena::~CellArena() {
  for (const Block& block : blocks_) {
    unpoison(block.memory, block.bytes);
#ifdef VOZIZU_CELL_ARENA_ASAN
    __lsan_unregister_root_region(block.memory, block.bytes);
#endif
    platform::free_populated(block.memory, block.bytes);
  }
}

CellArena::Allocation CellArena::allocate(std::size_t count) {
  assert(count > 0);
  // The exact count comes back as the capacity, so `deallocate` sees it above `kLargestPooled` and
  // sends it back to the heap.
  if (count > kLargestPooled) return {std::allocator<Cell>().allocate(count), count};

  // For example, 20 cells give class 3 and a capacity of 24 cells, while 1024 cells give class
  // 128, the last.
  const std::size_t size_class = (count + kGranule - 1) / kGranule;  // 1 .. kClasses
  const std::size_t capacity = size_class * kGranule;
  const std::size_t bytes = capacity * sizeof(Cell);
  if (FreePiece* piece = free_[size_class - 1]) {
    // The whole piece is poisoned while free, so it is unpoisoned before its link is read.
    unpoison(piece, bytes);
    free_[size_class - 1] = piece->next;
    return {reinterpret_cast<Cell*>(piece), capacity};
  }
  // `take_block` sizes the new block to at least `bytes`, so the carve below always fits.
  if (static_cast<std::size_t>(end_ - next_) < bytes) take_block(bytes);
  std::byte* const piece = next_;
  next_ += bytes;
  unpoison(piece, bytes);
  return {reinterpret_cast<Cell*>(piece), capacity};
}

void CellArena::deallocate(Cell* cells, std::size_t capacity) {
  if (capacity > kLargestPooled) {
    std::allocator<Cell>().deallocate(cells, capacity);
    return;
  }
  assert(capacity % kGranule == 0);
  push_free(capacity / kGranule, cells);
}

void CellArena::push_free(std::size_t size_class, void* piece) {
  assert(size_class >= 1 && size_class <= kClasses);
  unpoison(piece, sizeof(FreePiece));  // the uncarved rest of a block is poisoned
  auto* free_piece = ::new (piece) FreePiece{free_[size_class - 1]};
  free_[size_class - 1] = free_piece;
  // The link is poisoned too, which is why `allocate` unpoisons before reading `next`.
  poison(piece, size_class * kGranuleBytes);
}

void CellArena::take_block(std::size_t at_least) {
  blocks_.reserve(blocks_.size() + 1);  // so that a block once taken is always recorded
  const std::size_t doubled = blocks_.empty() ? kFirstBlockBytes : 2 * blocks_.back().bytes;
  // Sizes run 64 KiB, 128 KiB and so on, capped at 2 MiB unless one request needs more.
  const std::size_t bytes = std::max(std::min(doubled, kLargestBlockBytes), at_least);
  void* memory = platform::allocate_populated(bytes);
  // Throwing before `push_back` leaves nothing recorded that the destructor would free.
  if (memory == nullptr) throw std::bad_alloc();
  blocks_.push_back(Block{memory, bytes});
  block_bytes_ += bytes;
#ifdef VOZIZU_CELL_ARENA_ASAN
  __lsan_register_root_region(memory, bytes);
#endif
  poison(memory, bytes);

  // The rest of the previous block still serves smaller requests.
  const auto rest = static_cast<std::size_t>(end_ - next_);
  // On the first call `next_` and `end_` are null, so the rest is 0 and skipped. A rest of 5
  // granules becomes one class-5 piece, and bytes beyond `kClasses` granules are left unused.
  if (rest >= kGranuleBytes) push_free(std::min(rest / kGranuleBytes, kClasses), next_);
  next_ = static_cast<std::byte*>(memory);
  end_ = next_ + bytes;
}

}  // namespace vozizu::terminal
