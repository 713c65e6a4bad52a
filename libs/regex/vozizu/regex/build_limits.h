#pragma once
// How large a pattern may grow while it is built: exceeding either limit is a build error
// (`ErrorKind::NestingLimit` or `ErrorKind::SizeLimit`), never a slow or huge automaton.

#include <cstddef>
#include <cstdint>

namespace vozizu::regex {

struct BuildLimits {
  // Groups, repetitions and classes nested inside one another.
  std::uint32_t nest_limit = 250;
  // Bytes of compiled program; the parser charges it too, so a pattern sure to exceed it fails early.
  std::size_t size_limit = 2 * 1024 * 1024;
};

}  // namespace vozizu::regex
