/*
 * Answers whether a name is one of a fixed list of pointer-shape keywords, by binary search over a
 * constexpr array whose sort order is proven at compile time.
 */
#include "vozizu/terminal/escape/cursor_icon.h"

#include <algorithm>
#include <array>

namespace vozizu::terminal::escape {
namespace {

// Sorted, for the binary search.
constexpr std::array<std::string_view, 35> kCursorIconNames = {
    "alias",     "all-scroll",  "cell",          "col-resize", "context-menu", "copy",        "crosshair",
    "default",   "e-resize",    "ew-resize",     "grab",       "grabbing",     "help",        "move",
    "n-resize",  "ne-resize",   "nesw-resize",   "no-drop",    "none",         "not-allowed", "ns-resize",
    "nw-resize", "nwse-resize", "pointer",       "progress",   "row-resize",   "s-resize",    "se-resize",
    "sw-resize", "text",        "vertical-text", "w-resize",   "wait",         "zoom-in",     "zoom-out",
};

// Requires strictly ascending order, so a duplicate fails as well as a misplaced name; the
// static_assert below then stops the build rather than letting binary_search silently miss
// entries.
constexpr bool is_sorted() {
  for (std::size_t i = 1; i < kCursorIconNames.size(); ++i) {
    if (!(kCursorIconNames[i - 1] < kCursorIconNames[i])) return false;
  }
  return true;
}
static_assert(is_sorted());

}  // namespace

// The match is exact and case-sensitive: "Pointer" is rejected.
bool is_cursor_icon_name(std::string_view name) {
  return std::binary_search(kCursorIconNames.begin(), kCursorIconNames.end(), name);
}

}  // namespace vozizu::terminal::escape
