// Collecting the viewport's hyperlinks: one pass over the viewport's cells in reading order with one
// cell of look-ahead. A run is a stretch of consecutive cells (spacers and line ends included) that
// carry the same link. Each distinct link gives its first run only; whether a link was collected
// before is one lookup in a set keyed by its id and URI, which lives for one call.

#include "vozizu/terminal/search/hyperlinks.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "vozizu/terminal/grid/iterator.h"
#include "vozizu/terminal/term/term.h"

namespace vozizu::terminal {
namespace {

const CellHyperlink* hyperlink_of(const Cell& cell) {
  if (!cell.extra || !cell.extra->hyperlink) return nullptr;
  return &*cell.extra->hyperlink;
}

// The links collected so far, keyed by id and URI. Holds a reference to each link, so the keys stay
// valid while it lives.
class CollectedLinks {
 public:
  bool contains(const CellHyperlink& link) const { return keys_.count(Key{link.id(), link.uri()}) != 0; }
  void insert(const CellHyperlink& link) {
    held_.push_back(link);
    keys_.insert(Key{held_.back().id(), held_.back().uri()});
  }

 private:
  struct Key {
    std::string_view id;
    std::string_view uri;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& key) const {
      const std::size_t h = std::hash<std::string_view>{}(key.id);
      return h ^ (std::hash<std::string_view>{}(key.uri) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
    }
  };

  std::vector<CellHyperlink> held_;  // the strings the keys view are owned by the shared link data
  std::unordered_set<Key, KeyHash> keys_;
};

}  // namespace

void visible_hyperlinks(const Term& term, std::vector<Match>& matches) {
  const Grid& grid = term.grid();
  const auto offset = static_cast<std::int32_t>(grid.display_offset());
  const Line bottom =
      std::min(Line(static_cast<std::int32_t>(grid.screen_lines()) - 1 - offset), grid.bottommost_line());
  // The iterator steps before it yields: starting on the last cell of the line above the viewport,
  // its first step yields the viewport's first cell. That line may lie above the grid; only its
  // point is used.
  GridIterator cells(grid, Point(Line(-offset - 1), grid.last_column()), Point(bottom, grid.last_column()));

  CollectedLinks collected;
  std::optional<IndexedCell> cell = cells.next();
  while (cell) {
    const CellHyperlink* link = hyperlink_of(*cell->cell);
    if (link == nullptr || collected.contains(*link)) {
      cell = cells.next();
      continue;
    }
    collected.insert(*link);
    const CellHyperlink run_link = *link;
    Match run{cell->point, cell->point};
    // Extend over the following cells with the same link; the cell that stops the run is examined
    // as a possible start.
    for (cell = cells.next(); cell; cell = cells.next()) {
      const CellHyperlink* next_link = hyperlink_of(*cell->cell);
      if (next_link == nullptr || !(*next_link == run_link)) break;
      run.end = cell->point;
    }
    matches.push_back(run);
  }
}

}  // namespace vozizu::terminal
