/*
 * Maps window pixels to terminal cells, cell halves, the text area and the undecorated window's
 * chrome. viewport_cell underlies grid_point, in_text_area works on the float sizes, and
 * chrome_hit needs only the window's size.
 */
#include "vozizu/mouse/mouse_geometry.h"

#include <algorithm>
#include <optional>

#include "vozizu/display/title_bar.h"

namespace vozizu::mouse {

namespace {

constexpr std::uint32_t kLeftBorder = 9;
constexpr std::uint32_t kBorder = 8;

// Zero and negative values give 0, others are truncated: 10.7 gives 10.
std::uint32_t whole(float value) { return value <= 0.0F ? 0 : static_cast<std::uint32_t>(value); }

std::uint32_t saturating_sub(std::uint32_t a, std::uint32_t b) { return a > b ? a - b : 0; }

}  // namespace

ViewportCell viewport_cell(const MouseGeometry& geometry, std::uint32_t x, std::uint32_t y) {
  // A cell narrower than one whole pixel counts as 1, so the divisions below never divide by zero.
  const std::uint32_t cell_width = std::max<std::uint32_t>(whole(geometry.cell_width), 1);
  const std::uint32_t cell_height = std::max<std::uint32_t>(whole(geometry.cell_height), 1);
  // Example: padding_x 5.9 and cell_width 10.7 become 5 and 10, so x = 37 gives column (37 - 5) /
  // 10 = 3, and any x inside the padding gives column 0.
  const std::uint32_t column = saturating_sub(x, whole(geometry.padding_x)) / cell_width;
  const std::uint32_t line = saturating_sub(y, whole(geometry.padding_y)) / cell_height;
  return {std::min(column, saturating_sub(geometry.columns, 1)),
          std::min(line, saturating_sub(geometry.screen_lines, 1))};
}

terminal::Point grid_point(const MouseGeometry& geometry, std::uint32_t x, std::uint32_t y,
                           std::size_t display_offset) {
  const ViewportCell cell = viewport_cell(geometry, x, y);
  return {terminal::Line(static_cast<std::int32_t>(cell.line) - static_cast<std::int32_t>(display_offset)),
          terminal::Column(cell.column)};
}

bool in_text_area(const MouseGeometry& geometry, std::uint32_t x, std::uint32_t y) {
  const double fx = x;
  const double fy = y;
  const double right = geometry.padding_x + static_cast<double>(geometry.columns) * geometry.cell_width;
  const double bottom = geometry.padding_y + static_cast<double>(geometry.screen_lines) * geometry.cell_height;
  // The left and top padding edges are excluded and the right and bottom edges included, using
  // unrounded sizes.
  return geometry.padding_x < fx && fx <= right && geometry.padding_y < fy && fy <= bottom;
}

terminal::Side cell_side(const MouseGeometry& geometry, std::uint32_t x) {
  const std::uint32_t cell_width = std::max<std::uint32_t>(whole(geometry.cell_width), 1);
  const std::uint32_t padding_x = whole(geometry.padding_x);
  const std::uint32_t cell_x = saturating_sub(x, padding_x) % cell_width;
  const std::uint32_t half_cell = whole(geometry.cell_width / 2.0F);
  // Example: width 100, padding_x 5, cell_width 8 leave a strip of (100 - 10) % 8 = 2, so
  // end_of_grid is 93. Any x from 93 is Right. x = 12 has cell_x 7 > 4, so it is Right; x = 9 has
  // cell_x 4, so it is Left.
  const std::uint32_t additional_padding = saturating_sub(geometry.width, 2 * padding_x) % cell_width;
  const std::uint32_t end_of_grid = saturating_sub(saturating_sub(geometry.width, padding_x), additional_padding);
  return cell_x > half_cell || x >= end_of_grid ? terminal::Side::Right : terminal::Side::Left;
}

ChromeHit chrome_hit(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height) {
  using platform::ResizeDirection;
  if (y < display::kTitleBarHeight) {
    const std::optional<display::TitleButton> button = display::title_button_at(x, y, static_cast<float>(width));
    // A title-bar point off the buttons drags the window.
    if (!button) return chrome::DragWindow{};
    switch (*button) {
      case display::TitleButton::Close: return chrome::Close{};
      case display::TitleButton::Maximize: return chrome::ToggleMaximized{};
      case display::TitleButton::Minimize: return chrome::Minimize{};
    }
    return chrome::DragWindow{};
  }
  const bool left = x < kLeftBorder;
  const bool right = x >= saturating_sub(width, kBorder);
  // The bottom border is tested before the sides, so its two corners resize diagonally; the side
  // borders start below the title bar.
  if (y >= saturating_sub(height, kBorder)) {
    return chrome::Resize{left    ? ResizeDirection::SouthWest
                          : right ? ResizeDirection::SouthEast
                                  : ResizeDirection::South};
  }
  if (left) {
    return chrome::Resize{ResizeDirection::West};
  }
  if (right) {
    return chrome::Resize{ResizeDirection::East};
  }
  return chrome::Content{};
}

}  // namespace vozizu::mouse
