#pragma once
// Large blocks of memory whose pages are all mapped before they are first written.
//
// Faulting fresh pages in one at a time, as ordinary heap growth does, costs far more per page than
// asking the system to map a whole range in one call. Callers that know they are about to fill a large
// range (the terminal's cell memory) take it from here. A block is zero-filled, read-write, aligned to
// at least the page size, and lives until it is freed with the same size. Nothing here is a heap: a
// block is one system allocation, so callers carve small pieces out of large blocks themselves.

#include <cstddef>

namespace vozizu::platform {

// Allocates `bytes` (more than 0) of zero-filled memory with every page populated where the system
// supports it (touched one page at a time otherwise). Returns nullptr when the system has no memory.
void* allocate_populated(std::size_t bytes);

// Gives back a block from `allocate_populated`, with the size it was allocated with.
void free_populated(void* block, std::size_t bytes);

// Best effort: maps the whole pages within [start, start + bytes) of memory the caller already owns
// (from any allocator) before they are first written, leaving their contents as they are. Does nothing
// where the system cannot do that in one call.
void populate(void* start, std::size_t bytes);

}  // namespace vozizu::platform
