#pragma once
// The motions of the vi-mode cursor.
//
// `ViModeCursor::motion` (declared with the cursor in term/cursor_style.h, defined in vi_motion.cpp)
// applies one of them. The word and semantic motions are exposed on their own for the application's
// other uses.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "vozizu/terminal/index.h"

namespace vozizu::terminal {

class Term;

enum class ViMotion : std::uint8_t {
  Up,
  Down,
  Left,
  Right,
  First,
  Last,
  FirstOccupied,
  High,
  Middle,
  Low,
  SemanticLeft,
  SemanticRight,
  SemanticLeftEnd,
  SemanticRightEnd,
  WordLeft,
  WordRight,
  WordLeftEnd,
  WordRightEnd,
  Bracket,
  ParagraphUp,
  ParagraphDown,
};

inline constexpr std::size_t kViMotionCount = 21;

// The debug name, which is also the configuration name ("Up", "SemanticLeftEnd", ...).
std::string_view vi_motion_name(ViMotion motion);
// The motion with this configuration name, compared without regard to ASCII case.
std::optional<ViMotion> vi_motion_from_name(std::string_view name);

// The far end, in `direction`, of the semantic word at `point`; an escape character is a word of its
// own.
Point vi_semantic_boundary(const Term& term, Direction direction, Point point);

// Where the vi cursor goes when the viewport scrolls by `lines` (positive: up into the history):
// that many lines up from `line`, clamped into the grid, at the line's first occupied column.
Point first_occupied_column(const Term& term, Line line, std::int32_t lines);

}  // namespace vozizu::terminal
