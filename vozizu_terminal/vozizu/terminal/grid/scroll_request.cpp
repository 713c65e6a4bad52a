/*
 * Renders a scroll request as diagnostic text, with the Delta variant carrying its line count.
 */
#include "vozizu/terminal/grid/scroll_request.h"

namespace vozizu::terminal {

std::string to_string(const ScrollRequest& request) {
  switch (request.kind) {
    case ScrollRequest::Kind::Delta: return fmt::format("Delta({})", request.lines);
    case ScrollRequest::Kind::PageUp: return "PageUp";
    case ScrollRequest::Kind::PageDown: return "PageDown";
    case ScrollRequest::Kind::Top: return "Top";
    case ScrollRequest::Kind::Bottom: return "Bottom";
  }
  // Reached only for a kind outside the five enumerators, and yields an empty string.
  return {};
}

}  // namespace vozizu::terminal
