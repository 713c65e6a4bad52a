#include <windows.h>

#include "vozizu/platform/populated_memory.h"

namespace vozizu::platform {

// Committed pages are mapped on first touch; zero-page faults are cheap enough on Windows that the
// range is not prefetched.
void* allocate_populated(std::size_t bytes) {
  return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void free_populated(void* block, std::size_t /*bytes*/) {
  if (block != nullptr) VirtualFree(block, 0, MEM_RELEASE);
}

void populate(void* /*start*/, std::size_t /*bytes*/) {}

}  // namespace vozizu::platform
