#pragma once
// Cell memory for the rows of one grid.
//
// Why
// ---
// Filling a long history writes a few kilobytes of fresh cells per line. Taken from the heap, every
// new page of them is faulted in by its first write, one page at a time, and that fault costs more than
// everything else a line feed does. The arena instead takes its memory from the system in large blocks
// whose pages are all mapped by one call (platform/populated_memory.h), and hands rows their cells out
// of those blocks.
//
// Layout
// ------
// Requests are rounded up to a multiple of `kGranule` cells; each such size is a class. Blocks are
// carved from their start, each piece exactly the size of its class. A piece given back goes onto its
// class's free list (a singly linked list threaded through the free pieces themselves) and serves the
// next request of that class before anything new is carved. When a request does not fit in the rest
// of the current block, that rest goes onto the free list of the largest class it holds and a new
// block is taken; blocks double in size from `kFirstBlockBytes` up to `kLargestBlockBytes`.
// Requests above `kLargestPooled` cells (rows wider than anything on a screen) go to the heap.
//
// Invariants: every piece handed out lies inside one block and is handed out once until given back
// with its capacity; a free piece is on exactly one free list; blocks live until the arena dies, so
// memory given back is reused by the arena's later rows, never returned to the system early. Rows
// must not outlive the arena they took their cells from: the arena belongs to the storage that holds
// those rows (grid/storage.h), and the rows give their cells back before it goes.
//
// Under AddressSanitizer free pieces and the uncarved rest of a block are poisoned, so a row reading
// cells it gave back is caught, and blocks are leak-checker roots, so what cells point to (their
// extras) is seen as reachable.

#include <array>
#include <cstddef>
#include <vector>

#include "vozizu/terminal/term/cell.h"

namespace vozizu::terminal {

class CellArena {
 public:
  static constexpr std::size_t kGranule = 8;
  static constexpr std::size_t kLargestPooled = 1024;
  static constexpr std::size_t kFirstBlockBytes = std::size_t{64} << 10;
  static constexpr std::size_t kLargestBlockBytes = std::size_t{2} << 20;

  struct Allocation {
    Cell* cells = nullptr;
    std::size_t capacity = 0;
  };

  CellArena() = default;
  CellArena(const CellArena&) = delete;
  CellArena& operator=(const CellArena&) = delete;
  ~CellArena();

  // Uninitialized memory for at least `count` cells (more than 0); `capacity` says how many fit.
  Allocation allocate(std::size_t count);
  // Gives back memory from `allocate` (its cells already destroyed) with the capacity it came with.
  void deallocate(Cell* cells, std::size_t capacity);

  // The bytes of all blocks taken from the system.
  std::size_t block_bytes() const { return block_bytes_; }

 private:
  struct FreePiece {
    FreePiece* next;
  };
  struct Block {
    void* memory;
    std::size_t bytes;
  };
  static constexpr std::size_t kClasses = kLargestPooled / kGranule;

  void push_free(std::size_t size_class, void* piece);
  void take_block(std::size_t at_least);

  std::array<FreePiece*, kClasses> free_{};
  std::vector<Block> blocks_;
  std::byte* next_ = nullptr;  // the uncarved rest of the newest block
  std::byte* end_ = nullptr;
  std::size_t block_bytes_ = 0;
};

}  // namespace vozizu::terminal
