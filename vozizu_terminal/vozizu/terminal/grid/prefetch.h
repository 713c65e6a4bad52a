#pragma once
// Hints that bring memory into the cache before it is used.
//
// A line feed with a long history recycles the oldest row, whose cells were last touched a whole
// history ago: without a hint every cache line of them is fetched only when the first write stalls on
// it. Asking for them a step ahead lets the fetches overlap with other work. The hints change nothing
// but timing; where the compiler has no prefetch built-in they do nothing.

#include <cstddef>
#include <cstdint>

namespace vozizu::terminal {

inline constexpr std::size_t kCacheLineBytes = 64;

// Asks for the cache lines of [begin, begin + bytes), to be written.
inline void prefetch_for_write(const void* begin, std::size_t bytes) {
#if defined(__GNUC__) || defined(__clang__)
  // One hint per cache line, from the line holding `begin` (GCC drops a separate hint for the last
  // line together with the loop).
  const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(begin) + bytes;
  for (std::uintptr_t line = reinterpret_cast<std::uintptr_t>(begin) & ~std::uintptr_t{kCacheLineBytes - 1}; line < end;
       line += kCacheLineBytes) {
    __builtin_prefetch(reinterpret_cast<const void*>(line), 1);
  }
#else
  (void)begin;
  (void)bytes;
#endif
}

}  // namespace vozizu::terminal
