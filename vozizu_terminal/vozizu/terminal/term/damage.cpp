/*
 * Keeps one damaged column interval per screen line. The constructor starts every line undamaged,
 * damage_line and damage_point widen intervals, reset empties them between frames, and
 * damaged_lines lists what a frame must redraw.
 */
#include "vozizu/terminal/term/damage.h"

namespace vozizu::terminal {

std::vector<LineDamageBounds> TermDamage::damaged_lines() const {
  std::vector<LineDamageBounds> damaged;
  for (LineDamageBounds bounds : lines) {
    if (!bounds.is_damaged()) continue;
    bounds.line += display_offset;
    damaged.push_back(bounds);
  }
  return damaged;
}

TermDamageState::TermDamageState(std::size_t lines, std::size_t columns) {
  lines_.reserve(lines);
  // Entry i holds screen line i, so damage_line can index by screen line directly.
  for (std::size_t line = 0; line < lines; ++line) lines_.push_back(LineDamageBounds::undamaged(line, columns));
}

void TermDamageState::damage_line(std::size_t line, std::size_t left, std::size_t right) {
  if (line >= lines_.size()) return;
  lines_[line].expand(left, right);
}

void TermDamageState::damage_point(Point point) {
  // Lines below 0 lie in the history and have no entry here.
  if (point.line < Line(0)) return;
  damage_line(static_cast<std::size_t>(point.line.value), point.column.value, point.column.value);
}

void TermDamageState::reset(std::size_t columns) {
  for (LineDamageBounds& bounds : lines_) {
    bounds.left = columns;
    bounds.right = 0;
  }
  full = false;
}

}  // namespace vozizu::terminal
