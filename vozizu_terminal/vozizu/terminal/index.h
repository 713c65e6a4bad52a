#pragma once
// Positions in a terminal grid.
//
// `Line` is signed: 0 is the top screen line, screen lines - 1 the bottom one, and -1, -2, ... go back
// into the scrollback history, the most recent first. `Column` is unsigned, 0 at the left. Both are
// distinct types so that a line is never silently mixed up with a column or with an unsigned count;
// conversions are spelled out with `Line(n)` / `Column(n)` and `.value`.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <fmt/format.h>

namespace vozizu::terminal {

struct Line {
  std::int32_t value = 0;

  constexpr Line() = default;
  constexpr explicit Line(std::int32_t v) : value(v) {}

  friend constexpr auto operator<=>(Line, Line) = default;

  constexpr Line operator+(std::int32_t n) const { return Line(value + n); }
  constexpr Line operator-(std::int32_t n) const { return Line(value - n); }
  // The signed distance between two lines.
  constexpr std::int32_t operator-(Line other) const { return value - other.value; }
  constexpr Line& operator+=(std::int32_t n) {
    value += n;
    return *this;
  }
  constexpr Line& operator-=(std::int32_t n) {
    value -= n;
    return *this;
  }
  constexpr Line& operator++() {
    ++value;
    return *this;
  }
  constexpr Line& operator--() {
    --value;
    return *this;
  }
};

struct Column {
  std::size_t value = 0;

  constexpr Column() = default;
  constexpr explicit Column(std::size_t v) : value(v) {}

  friend constexpr auto operator<=>(Column, Column) = default;

  constexpr Column operator+(std::size_t n) const { return Column(value + n); }
  constexpr Column operator-(std::size_t n) const { return Column(value - n); }
  constexpr std::size_t operator-(Column other) const { return value - other.value; }
  constexpr Column& operator+=(std::size_t n) {
    value += n;
    return *this;
  }
  constexpr Column& operator-=(std::size_t n) {
    value -= n;
    return *this;
  }
  constexpr Column& operator++() {
    ++value;
    return *this;
  }
  constexpr Column& operator--() {
    --value;
    return *this;
  }
};

// A half-open range of lines [start, end), such as a scrolling region.
struct LineRange {
  Line start;
  Line end;

  constexpr std::int32_t height() const { return end - start; }
  constexpr bool contains(Line line) const { return start <= line && line < end; }
  friend constexpr bool operator==(LineRange, LineRange) = default;
};

// The extent of a grid as point arithmetic sees it: `total_lines` counts screen and history lines.
struct GridDimensions {
  std::size_t columns = 0;
  std::size_t screen_lines = 0;
  std::size_t total_lines = 0;

  constexpr std::size_t history_size() const { return total_lines > screen_lines ? total_lines - screen_lines : 0; }
  constexpr Line topmost_line() const { return Line(-static_cast<std::int32_t>(history_size())); }
  constexpr Line bottommost_line() const { return Line(static_cast<std::int32_t>(screen_lines) - 1); }
  constexpr Column last_column() const { return Column(columns - 1); }
};

// A cell position; points are ordered in reading order (by line, then by column).
struct Point {
  Line line;
  Column column;

  constexpr Point() = default;
  constexpr Point(Line l, Column c) : line(l), column(c) {}

  friend constexpr auto operator<=>(const Point&, const Point&) = default;

  // The next cell in reading order. After the last cell of the bottom screen line comes the first cell
  // of the topmost history line: the walk wraps around the whole grid.
  Point grid_add(const GridDimensions& dimensions) const;
  // The previous cell in reading order; before the first cell of the topmost line comes the last cell
  // of the bottom screen line.
  Point grid_sub(const GridDimensions& dimensions) const;
};

// A horizontal direction, for searches, walks and the wide-character step.
enum class Direction : std::uint8_t { Left = 0, Right = 1 };

// Which half of a cell a selection anchor or a search boundary lies on.
enum class Side : std::uint8_t { Left = 0, Right = 1 };

// "Left" or "Right".
std::string_view direction_name(Direction direction);

}  // namespace vozizu::terminal

// Lines and columns print as their plain numbers.
template <>
struct fmt::formatter<vozizu::terminal::Line> : fmt::formatter<std::int32_t> {
  template <typename Context>
  auto format(vozizu::terminal::Line line, Context& ctx) const {
    return fmt::formatter<std::int32_t>::format(line.value, ctx);
  }
};

template <>
struct fmt::formatter<vozizu::terminal::Column> : fmt::formatter<std::size_t> {
  template <typename Context>
  auto format(vozizu::terminal::Column column, Context& ctx) const {
    return fmt::formatter<std::size_t>::format(column.value, ctx);
  }
};

template <>
struct fmt::formatter<vozizu::terminal::Direction> : fmt::formatter<std::string_view> {
  template <typename Context>
  auto format(vozizu::terminal::Direction direction, Context& ctx) const {
    return fmt::formatter<std::string_view>::format(vozizu::terminal::direction_name(direction), ctx);
  }
};
