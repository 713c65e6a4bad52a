#include "vozizu/terminal/term/hyperlink_id.h"

#include <atomic>
#include <cstdint>
#include <utility>

#include <fmt/format.h>

namespace vozizu::terminal {
namespace {

// The one piece of process-wide state of the terminal core: links without an id of their own must get
// ids that no other window's links share. Wraps around after 2^32 links.
std::atomic<std::uint32_t> next_hyperlink_id{0};

}  // namespace

CellHyperlink new_cell_hyperlink(HyperlinkRequest request) {
  std::string id = request.id ? std::move(*request.id)
                              : fmt::format("{}_vozizu", next_hyperlink_id.fetch_add(1, std::memory_order_relaxed));
  return CellHyperlink(std::move(id), std::move(request.uri));
}

}  // namespace vozizu::terminal
