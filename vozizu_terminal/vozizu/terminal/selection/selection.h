#pragma once
// The selection value: two anchors in grid coordinates and a kind.
//
// The anchors stay in the order the user made them (`start` where the selection began, `end` where it
// was last extended to); nothing keeps `start` before `end`. Turning a selection into cells and text is
// the job of the selection range code; this value only knows whether it covers any cell, how to make
// both anchor cells part of it, and how it moves when lines scroll.

#include <cstdint>
#include <optional>

#include "vozizu/terminal/index.h"
#include "vozizu/terminal/selection/selection_range.h"

namespace vozizu::terminal {

class Term;

enum class SelectionKind : std::uint8_t { Simple = 0, Block = 1, Semantic = 2, Lines = 3 };

struct Anchor {
  Point point;
  Side side = Side::Left;

  friend constexpr bool operator==(const Anchor&, const Anchor&) = default;
};

class Selection {
 public:
  // A selection whose two anchors are both (point, side).
  Selection(SelectionKind kind, Point point, Side side) : start_{point, side}, end_{point, side}, kind_(kind) {}

  const Anchor& start() const { return start_; }
  const Anchor& end() const { return end_; }
  SelectionKind kind() const { return kind_; }
  void set_kind(SelectionKind kind) { kind_ = kind; }

  // Extends the selection: `end` becomes (point, side).
  void update(Point point, Side side) { end_ = Anchor{point, side}; }

  // The selection covers no cell. Semantic and line selections never are empty; simple and block ones
  // are when both anchors are on the same half of one cell or on the touching halves of two adjacent
  // cells (block selections compare columns only).
  bool is_empty() const;

  // Sets both sides so that both anchor cells are inside the selection.
  void include_anchor_cells();

  // The selection after the lines [region.start, region.end) moved up by `delta` lines (down when
  // negative), or none when it left the region. Anchors are clamped to the region's edges when the
  // region does not start at line 0; with a region starting at line 0 they move into the history
  // freely. `dimensions` gives the bottom line and the last column.
  std::optional<Selection> rotate(const GridDimensions& dimensions, LineRange region, std::int32_t delta) const;

  // The cells the selection covers in the terminal's active grid, ordered and clamped into it, or
  // none when it is empty or lies wholly in history that no longer exists (selection_range.cpp).
  std::optional<SelectionRange> to_range(const Term& term) const;

  friend constexpr bool operator==(const Selection&, const Selection&) = default;

 private:
  Anchor start_;
  Anchor end_;
  SelectionKind kind_;
};

}  // namespace vozizu::terminal
