#include "vozizu/terminal/term/hyperlink_id.h"

#include <atomic>
#include <cstdint>

#include <fmt/format.h>

namespace vozizu::terminal {
namespace {

// The one piece of process-wide state of the terminal core: links without an id of their own must get
// ids that no other window's links share. Wraps around after 2^32 links.
std::atomic<std::uint32_t> next_hyperlink_id{0};

}  // namespace

std::string new_hyperlink_id() {
  return fmt::format("{}_vozizu", next_hyperlink_id.fetch_add(1, std::memory_order_relaxed));
}

}  // namespace vozizu::terminal
