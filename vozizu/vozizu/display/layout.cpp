/*
 * Computes window geometry as plain arithmetic: cell size from font metrics, padding and grid
 * counts for a client size, the client size for a cell count, and the 16-bit pseudoconsole size.
 * Paddings are floored to whole pixels before output, the title bar height joins the vertical
 * padding, and grids never drop below 2 columns and 1 line.
 */
#include "vozizu/display/layout.h"

#include <algorithm>
#include <cmath>

namespace vozizu::display {
namespace {

// trunc(space / cell) with a negative quotient counted as 0, then at least `minimum`.
std::size_t cells_in(double space, double cell, std::size_t minimum) {
  // E.g. 783 px over 9 px cells gives 87; a negative space gives 0, which is then raised to
  // `minimum`.
  const double quotient = std::trunc(space / cell);
  const std::size_t count = quotient > 0 ? static_cast<std::size_t>(quotient) : 0;
  return std::max(count, minimum);
}

float base_padding(float scale_factor, std::uint16_t padding) {
  return std::floor(scale_factor * static_cast<float>(padding));
}

std::uint16_t clamp_to_u16(float value) { return static_cast<std::uint16_t>(std::clamp(value, 0.0f, 65535.0f)); }

}  // namespace

CellSize cell_size(const platform::FontMetrics& metrics, config::Delta<std::int8_t> offset) {
  // E.g. an advance of 8.6 with offset 1 gives floor(9.6) = 9.
  const double width = std::max(std::floor(metrics.average_advance + offset.x), 1.0);
  const double height = std::max(std::floor(metrics.line_height + offset.y), 1.0);
  return {static_cast<float>(width), static_cast<float>(height)};
}

DisplaySize compute_layout(const LayoutInput& input) {
  const float width = input.width;
  const float height = input.height;
  const CellSize cell = input.cell;

  float px = base_padding(input.scale_factor, input.padding.x);
  float py = base_padding(input.scale_factor, input.padding.y) + kTitleBarHeight;
  if (input.dynamic_padding) {
    // E.g. width 800, px 5, cell 9: 790 mod 9 = 7, so px becomes 8.5 and trunc(783 / 9) gives 87
    // columns; the stored padding is floored to 8.
    px += std::fmod(width - 2 * px, cell.width) / 2;
    py = std::floor(py) + std::fmod(height - 2 * std::floor(py), cell.height) / 2;
  }

  DisplaySize size;
  size.width = width;
  size.height = height;
  size.cell_width = cell.width;
  size.cell_height = cell.height;
  size.columns = cells_in(static_cast<double>(width - 2 * px), cell.width, 2);
  size.screen_lines = cells_in(static_cast<double>(height - 2 * py), cell.height, 1);
  size.padding_x = std::floor(px);
  size.padding_y = std::floor(py);
  return size;
}

std::size_t screen_lines_after_bars(std::size_t lines, std::size_t reserved) {
  // Reserving as many lines as the grid has, or more, still leaves one line.
  return reserved >= lines ? 1 : lines - reserved;
}

ClientSize window_size_for_cells(std::uint64_t columns, std::uint64_t lines, CellSize cell,
                                 config::Delta<std::uint16_t> padding, float scale_factor) {
  const double px = base_padding(scale_factor, padding.x);
  const double py = static_cast<double>(base_padding(scale_factor, padding.y)) + kTitleBarHeight;
  const double width =
      std::floor(2 * px + static_cast<double>(cell.width) * static_cast<double>(std::max<std::uint64_t>(columns, 2)));
  const double height =
      std::floor(2 * py + static_cast<double>(cell.height) * static_cast<double>(std::max<std::uint64_t>(lines, 1)));
  constexpr double kMax = 4294967295.0;
  // Sizes beyond the 32-bit range are clamped to its maximum.
  return {static_cast<std::uint32_t>(std::min(width, kMax)), static_cast<std::uint32_t>(std::min(height, kMax))};
}

terminal::WindowSize pty_window_size(const DisplaySize& size) {
  terminal::WindowSize out;
  // Grid sizes wrap like a 16-bit truncation; a real grid is far below that.
  out.num_lines = static_cast<std::uint16_t>(size.screen_lines);
  out.num_cols = static_cast<std::uint16_t>(size.columns);
  out.cell_width = clamp_to_u16(size.cell_width);
  out.cell_height = clamp_to_u16(size.cell_height);
  return out;
}

}  // namespace vozizu::display
