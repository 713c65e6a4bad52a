#include "vozizu/terminal/selection/selection.h"

#include <algorithm>
#include <utility>

namespace vozizu::terminal {
namespace {

// The right half of one cell touches the left half of the next.
bool touching_halves(const Anchor& left, const Anchor& right) {
  return left.side == Side::Right && right.side == Side::Left && right.point.column == left.point.column + 1;
}

// An anchor moves with the region when it lies in it; with a region starting at line 0 everything
// above the region's end moves too (the history scrolls along).
bool moves_with(Line line, LineRange region) {
  return line < region.end && (region.start == Line(0) || line >= region.start);
}

}  // namespace

bool Selection::is_empty() const {
  switch (kind_) {
    case SelectionKind::Semantic:
    case SelectionKind::Lines: return false;
    case SelectionKind::Simple: {
      const bool ordered = start_.point <= end_.point;
      const Anchor& earlier = ordered ? start_ : end_;
      const Anchor& later = ordered ? end_ : start_;
      if (earlier.point.line != later.point.line) return false;
      return (earlier.point.column == later.point.column && earlier.side == later.side) ||
             touching_halves(earlier, later);
    }
    case SelectionKind::Block:
      return (start_.point.column == end_.point.column && start_.side == end_.side) || touching_halves(start_, end_) ||
             touching_halves(end_, start_);
  }
  return false;
}

void Selection::include_anchor_cells() {
  bool end_first;
  if (kind_ == SelectionKind::Block) {
    end_first = end_.point.column < start_.point.column ||
                (end_.point.column == start_.point.column && end_.point.line < start_.point.line);
  } else {
    end_first = end_.point < start_.point;
  }
  start_.side = end_first ? Side::Right : Side::Left;
  end_.side = end_first ? Side::Left : Side::Right;
}

std::optional<Selection> Selection::rotate(const GridDimensions& dimensions, LineRange region,
                                           std::int32_t delta) const {
  Selection rotated = *this;
  const bool start_first = rotated.start_.point <= rotated.end_.point;
  Anchor& upper = start_first ? rotated.start_ : rotated.end_;
  Anchor& lower = start_first ? rotated.end_ : rotated.start_;
  const Line bottom = dimensions.bottommost_line();
  const bool clamps_at_top = region.start != Line(0);
  const bool lower_moves = moves_with(lower.point.line, region);

  if (moves_with(upper.point.line, region)) {
    const Line moved = std::min(upper.point.line - delta, bottom);
    // The whole selection left the region downwards.
    if (moved >= region.end && lower.point.line < region.end) return std::nullopt;
    upper.point.line = moved;
    if (clamps_at_top && moved < region.start) {
      if (kind_ == SelectionKind::Block) {
        upper.point.line = region.start;
      } else {
        upper = Anchor{Point(region.start, Column(0)), Side::Left};
      }
    }
  }

  if (lower_moves) {
    const Line moved = std::min(lower.point.line - delta, bottom);
    // The whole selection left the region upwards: the lower anchor ends above the (clamped) upper one.
    if (moved < upper.point.line) return std::nullopt;
    lower.point.line = moved;
    if (moved >= region.end) {
      if (kind_ == SelectionKind::Block) {
        lower.point.line = region.end - 1;
      } else {
        lower = Anchor{Point(region.end - 1, dimensions.last_column()), Side::Right};
      }
    }
  }

  return rotated;
}

}  // namespace vozizu::terminal
