#pragma once
// The resident set of the benchmark's own process, for benchmarks that report memory.

#include <unistd.h>

#include <cstddef>
#include <fstream>

namespace vozizu::bench {

// The resident set of this process in bytes (Linux: /proc/self/statm).
inline std::size_t resident_bytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  std::size_t resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

}  // namespace vozizu::bench
