#include "vozizu/platform/populated_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

// Older C library headers lack the flag; kernels before 5.14 reject it with EINVAL.
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace vozizu::platform {
namespace {

// The usual transparent large-page size. Blocks of at least this size are aligned to it and asked to
// be backed by large pages: populating those costs a fraction of populating small pages, and every
// later first write to them is cheaper too, notably under virtualisation.
constexpr std::size_t kLargePage = std::size_t{2} << 20;

// Maps `bytes` of fresh memory, aligned to a large page when it is at least that long.
void* map_fresh(std::size_t bytes) {
  if (bytes < kLargePage) {
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return block == MAP_FAILED ? nullptr : block;
  }
  // Over-map by one large page and unmap the misaligned head and the tail.
  const std::size_t mapped = bytes + kLargePage;
  void* raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + kLargePage - 1) & ~(std::uintptr_t{kLargePage} - 1);
  const std::size_t head = aligned - start;
  if (head > 0) munmap(raw, head);
  const std::size_t tail = mapped - head - bytes;
  if (tail > 0) munmap(reinterpret_cast<void*>(aligned + bytes), tail);
  void* block = reinterpret_cast<void*>(aligned);
  madvise(block, bytes, MADV_HUGEPAGE);  // a hint: kernels without large pages ignore or refuse it
  return block;
}

}  // namespace

void* allocate_populated(std::size_t bytes) {
  void* block = map_fresh(bytes);
  if (block == nullptr) return nullptr;
  if (madvise(block, bytes, MADV_POPULATE_WRITE) == 0) return block;
  if (errno == ENOMEM) {
    munmap(block, bytes);
    return nullptr;
  }
  // The kernel cannot populate the range in one call: fault the pages in ourselves, which is what the
  // first writes would have done anyway.
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  auto* bytes_of_block = static_cast<volatile unsigned char*>(block);
  for (std::size_t offset = 0; offset < bytes; offset += page) bytes_of_block[offset] = 0;
  return block;
}

void free_populated(void* block, std::size_t bytes) {
  if (block != nullptr) munmap(block, bytes);
}

void populate(void* start, std::size_t bytes) {
  // Only whole pages: the partial ones at either end may belong to memory the caller does not own.
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto first = (reinterpret_cast<std::uintptr_t>(start) + page - 1) & ~(page - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(start) + bytes) & ~(page - 1);
  if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
}

}  // namespace vozizu::platform
