#pragma once
// Hyperlinks started by the peer (OSC 8): the request and the ids of links the peer gives none.

#include <cstddef>
#include <optional>
#include <string>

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

// The next id for a link without one: the value of a counter shared by every terminal of the process,
// in decimal, followed by "_vozizu" ("0_vozizu", "1_vozizu", ...); the counter is incremented
// atomically.
std::string new_hyperlink_id();

}  // namespace vozizu::terminal
