#pragma once
// What changed on the screen since the display last drew it.
//
// Each screen line has a damaged column interval [left, right]; an undamaged line has left = columns
// and right = 0, so widening it with min/max needs no special case. Operations that move many lines set
// the single `full` flag instead of widening every line.

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

#include "vozizu/terminal/index.h"

namespace vozizu::terminal {

// The damaged columns of one screen line; damaged when left <= right.
struct LineDamageBounds {
  std::size_t line = 0;
  std::size_t left = 0;
  std::size_t right = 0;

  static constexpr LineDamageBounds undamaged(std::size_t line, std::size_t columns) { return {line, columns, 0}; }

  constexpr bool is_damaged() const { return left <= right; }
  constexpr void expand(std::size_t from, std::size_t to) {
    left = std::min(left, from);
    right = std::max(right, to);
  }
  friend constexpr bool operator==(const LineDamageBounds&, const LineDamageBounds&) = default;
};

// The damage report of one frame.
struct TermDamage {
  enum class Kind { Full, Partial };

  Kind kind = Kind::Full;
  // For Partial: the entries of screen lines 0 .. lines - display_offset - 1.
  std::span<const LineDamageBounds> lines;
  std::size_t display_offset = 0;

  // For Partial: the damaged entries, each moved down by the display offset (the viewport line it is
  // drawn on).
  std::vector<LineDamageBounds> damaged_lines() const;
};

// The damage record the terminal keeps between frames.
class TermDamageState {
 public:
  TermDamageState(std::size_t lines, std::size_t columns);

  // Widens a screen line's interval; lines outside the screen are ignored.
  void damage_line(std::size_t line, std::size_t left, std::size_t right);
  // Damages one cell of a screen line.
  void damage_point(Point point);
  // Every line undamaged, `full` cleared; `last_cursor` stays.
  void reset(std::size_t columns);

  std::span<const LineDamageBounds> lines() const { return lines_; }
  Point last_cursor = Point(Line(0), Column(0));
  bool full = true;

 private:
  std::vector<LineDamageBounds> lines_;
};

}  // namespace vozizu::terminal
