#pragma once
// The resident set of the benchmark's own process, for benchmarks that report memory.

#include <unistd.h>

#include <cstddef>
#include <fstream>
#include <string>

namespace vozizu::bench {

// The resident set of this process in bytes (Linux: /proc/self/statm).
inline std::size_t resident_bytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  std::size_t resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// Starts a new peak: the kernel's high-water mark of the resident set drops to the set as it is now
// (Linux: "5" written to /proc/self/clear_refs).
inline void reset_peak_resident() { std::ofstream("/proc/self/clear_refs") << "5"; }

// The highest resident set since the process started or the last `reset_peak_resident`, in bytes
// (VmHWM of /proc/self/status).
inline std::size_t peak_resident_bytes() {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word) {
    if (word == "VmHWM:") {
      std::size_t kib = 0;
      status >> kib;
      return kib * 1024;
    }
  }
  return 0;
}

}  // namespace vozizu::bench
