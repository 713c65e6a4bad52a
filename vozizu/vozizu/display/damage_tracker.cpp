/*
 * Records per frame which viewport cells and window areas changed, and turns that into pixel
 * rectangles. Damage reaches the current frame from three places: the terminal's report
 * (`collect_terminal_damage`), vi cursor moves, and selection changes. The last two compare
 * against what was drawn last time. `is_span_damaged` answers whether a highlight still matches
 * its cells. `shape_frame_damage` converts line bounds into merged window rectangles, and
 * `swap_damage` rotates the two frames after drawing.
 */
#include "vozizu/display/damage_tracker.h"

#include <algorithm>
#include <utility>

namespace vozizu::display {

void FrameDamage::damage_line(std::size_t line, std::size_t left, std::size_t right) {
  // Damage for a line beyond the current grid is dropped silently.
  if (line < lines.size()) lines[line].expand(left, right);
}

void FrameDamage::reset(std::size_t screen_lines, std::size_t columns) {
  full = false;
  rects.clear();
  lines.clear();
  lines.reserve(screen_lines);
  // Every line starts undamaged, so later expansions give its exact bounds.
  for (std::size_t line = 0; line < screen_lines; ++line) lines.push_back(LineDamageBounds::undamaged(line, columns));
}

DamageTracker::DamageTracker(std::size_t screen_lines, std::size_t columns) { resize(screen_lines, columns); }

void DamageTracker::resize(std::size_t screen_lines, std::size_t columns) {
  // At least one line, so `lines` is never empty and `last` in `damage_selection` is never
  // negative.
  screen_lines_ = std::max<std::size_t>(screen_lines, 1);
  columns_ = columns;
  for (FrameDamage& frame : frames_) frame.reset(screen_lines_, columns_);
  // Everything is redrawn after a resize, since old bounds no longer match the grid.
  frames_[0].mark_fully_damaged();
}

void DamageTracker::swap_damage() {
  // The current frame is cleared first and then swapped, so the cleared frame becomes the next one
  // and what was recorded for the next frame becomes current.
  frames_[0].reset(screen_lines_, columns_);
  std::swap(frames_[0], frames_[1]);
}

void DamageTracker::damage_vi_cursor(std::optional<ViewportPoint> cursor) {
  // The new position is stored even when the frame is full, so the next call damages the right
  // cell.
  const std::optional<ViewportPoint> old = std::exchange(old_vi_cursor_, cursor);
  if (frames_[0].full) return;
  if (old) frames_[0].damage_point(*old);
  if (cursor) frames_[0].damage_point(*cursor);
}

void DamageTracker::damage_selection(std::optional<terminal::SelectionRange> selection, std::size_t display_offset) {
  const std::optional<terminal::SelectionRange> old = std::exchange(old_selection_, selection);
  // The old selection is also stored when the frame is full; an unchanged selection adds no
  // damage.
  if (frames_[0].full || old == selection) return;

  const std::int64_t offset = static_cast<std::int64_t>(display_offset);
  const std::int64_t last = static_cast<std::int64_t>(screen_lines_) - 1;
  const std::size_t right = columns_ > 0 ? columns_ - 1 : 0;
  for (const auto& range : {selection, old}) {
    if (!range) continue;
    const std::int64_t start = range->start.line.value + offset;
    const std::int64_t end = range->end.line.value + offset;
    if (end < 0 || start > last) continue;  // wholly outside the viewport
    for (std::int64_t line = std::max<std::int64_t>(start, 0); line <= std::min(end, last); ++line) {
      frames_[0].damage_line(static_cast<std::size_t>(line), 0, right);
    }
  }
}

void DamageTracker::collect_terminal_damage(const terminal::TermDamage& damage) {
  if (damage.kind == terminal::TermDamage::Kind::Full) {
    frames_[0].mark_fully_damaged();
    return;
  }
  // In the non-full case only the lines the terminal reports are widened; bounds already in the
  // frame are kept.
  for (const LineDamageBounds& bounds : damage.damaged_lines()) {
    frames_[0].damage_line(bounds.line, bounds.left, bounds.right);
  }
}

bool DamageTracker::is_span_damaged(ViewportPoint start, ViewportPoint end) const {
  const FrameDamage& frame = frames_[0];
  if (frame.full) return true;
  const auto cell_damaged = [&](ViewportPoint point) {
    // A point below the last tracked line counts as undamaged.
    if (point.line >= frame.lines.size()) return false;
    const LineDamageBounds& bounds = frame.lines[point.line];
    return bounds.left <= point.column && point.column <= bounds.right;
  };
  if (cell_damaged(start) || cell_damaged(end)) return true;
  // Lines strictly between the end points count when any of their cells is damaged; on the first
  // and last line only the end cells themselves are checked.
  for (std::size_t line = start.line + 1; line < end.line && line < frame.lines.size(); ++line) {
    if (frame.lines[line].is_damaged()) return true;
  }
  return false;
}

namespace {

bool overlaps(const DamageRect& a, const DamageRect& b) {
  // Touching edges count as overlap.
  return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height && b.y <= a.y + a.height;
}

// With the origin at the bottom, `bottom` is the smaller y and `top` the larger upper edge.
DamageRect bounding_box(const DamageRect& a, const DamageRect& b) {
  const std::int32_t left = std::min(a.x, b.x);
  const std::int32_t bottom = std::min(a.y, b.y);
  const std::int32_t right = std::max(a.x + a.width, b.x + b.width);
  const std::int32_t top = std::max(a.y + a.height, b.y + b.height);
  return {left, bottom, right - left, top - bottom};
}

}  // namespace

std::vector<DamageRect> DamageTracker::shape_frame_damage(const DisplaySize& size) const {
  // Signed 64-bit arithmetic: the first column's margin reaches left of the window (l - 1 < 0).
  const std::int64_t width = static_cast<std::int64_t>(size.width);
  const std::int64_t height = static_cast<std::int64_t>(size.height);
  const std::int64_t cw = static_cast<std::int64_t>(size.cell_width);
  const std::int64_t ch = static_cast<std::int64_t>(size.cell_height);
  const std::int64_t px = static_cast<std::int64_t>(size.padding_x);
  const std::int64_t py = static_cast<std::int64_t>(size.padding_y);

  const FrameDamage& frame = frames_[0];
  if (frame.full) {
    return {DamageRect{0, 0, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)}};
  }

  std::vector<DamageRect> rects;
  std::optional<DamageRect> building;
  for (const LineDamageBounds& bounds : frame.lines) {
    if (!bounds.is_damaged()) continue;
    const std::int64_t l = static_cast<std::int64_t>(bounds.left);
    const std::int64_t r = static_cast<std::int64_t>(bounds.right);
    const std::int64_t line = static_cast<std::int64_t>(bounds.line);
    // The rectangle covers one cell of margin on each side, columns l - 1 to r + 1, which is why
    // the width is r - l + 3 cells. With padding 5, cell width 10, l = 0 and r = 3, x = max(5 -
    // 10, 0) = 0 and w = 60.
    const std::int64_t x = std::max<std::int64_t>(px + (l - 1) * cw, 0);
    const std::int64_t w = std::min((r - l + 3) * cw, std::max<std::int64_t>(width - x, 0));
    const std::int64_t y = std::max<std::int64_t>(height - py - ch / 2 - (line + 1) * ch, 0);
    const std::int64_t h = std::min(2 * ch, std::max<std::int64_t>(height - y, 0));
    const DamageRect rect{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), static_cast<std::int32_t>(w),
                          static_cast<std::int32_t>(h)};
    // Lines are visited from top to bottom, so a rectangle can merge only with the box built just
    // before it.
    if (building && overlaps(*building, rect)) {
      building = bounding_box(*building, rect);
    } else {
      if (building) rects.push_back(*building);
      building = rect;
    }
  }
  if (building) rects.push_back(*building);
  // The frame's extra rectangles are appended as they are, without merging.
  rects.insert(rects.end(), frame.rects.begin(), frame.rects.end());
  return rects;
}

}  // namespace vozizu::display
