#pragma once
// Hyperlinks started by the peer (OSC 8).

#include <cstddef>
#include <optional>
#include <string>

#include "vozizu/terminal/term/cell_extra.h"

namespace vozizu::terminal {

// A longer URI is not kept as a link (the text printed under it stays plain): every cell shares its
// link, but a flood of distinct links with huge URIs would otherwise hold gigabytes.
inline constexpr std::size_t kMaxHyperlinkUriBytes = 4096;

// The peer's hyperlink: an optional id and the URI.
struct HyperlinkRequest {
  std::optional<std::string> id;
  std::string uri;

  friend bool operator==(const HyperlinkRequest&, const HyperlinkRequest&) = default;
};

// A new shared hyperlink record. Without an id it gets the next id of the process: the value of a
// counter shared by every terminal of the process, in decimal, followed by "_vozizu" ("0_vozizu",
// "1_vozizu", ...); the counter is incremented atomically.
CellHyperlink new_cell_hyperlink(HyperlinkRequest request);

}  // namespace vozizu::terminal
