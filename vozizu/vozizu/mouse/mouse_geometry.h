#pragma once
// Where things lie under the mouse: the cell under a position, the half of it, the text area, the
// drawn title bar's buttons and the resize borders of the undecorated window.
//
// Cells: padding and cell sizes are truncated to whole pixels; column and line saturate at 0 and at
// the last column and line. The title bar and its buttons are the drawn ones (display/title_bar.h).
// The resize borders are 8 pixels wide, except the left one, 9.

#include <cstdint>
#include <variant>

#include "vozizu/platform/window_types.h"
#include "vozizu/terminal/index.h"

namespace vozizu::mouse {

struct MouseGeometry {
  std::uint32_t width = 0;  // the window's client area
  std::uint32_t height = 0;
  float cell_width = 1.0F;
  float cell_height = 1.0F;
  float padding_x = 0.0F;
  float padding_y = 0.0F;
  std::uint32_t screen_lines = 1;
  std::uint32_t columns = 1;
};

// The viewport cell under (x, y): line counted from the viewport's top.
struct ViewportCell {
  std::uint32_t column = 0;
  std::uint32_t line = 0;
  bool operator==(const ViewportCell&) const = default;
};
ViewportCell viewport_cell(const MouseGeometry& geometry, std::uint32_t x, std::uint32_t y);

// The grid point of that cell with the viewport scrolled back by `display_offset` lines.
terminal::Point grid_point(const MouseGeometry& geometry, std::uint32_t x, std::uint32_t y, std::size_t display_offset);

// Whether (x, y) lies on the cells (the padding excluded).
bool in_text_area(const MouseGeometry& geometry, std::uint32_t x, std::uint32_t y);

// The half of the cell under x; the strip at the right edge too narrow for a cell counts as Right.
terminal::Side cell_side(const MouseGeometry& geometry, std::uint32_t x);

namespace chrome {
struct Close {
  bool operator==(const Close&) const = default;
};
struct ToggleMaximized {
  bool operator==(const ToggleMaximized&) const = default;
};
struct Minimize {
  bool operator==(const Minimize&) const = default;
};
struct DragWindow {
  bool operator==(const DragWindow&) const = default;
};
struct Resize {
  platform::ResizeDirection direction = platform::ResizeDirection::North;
  bool operator==(const Resize&) const = default;
};
struct Content {
  bool operator==(const Content&) const = default;
};
}  // namespace chrome
using ChromeHit = std::variant<chrome::Content, chrome::Close, chrome::ToggleMaximized, chrome::Minimize,
                               chrome::DragWindow, chrome::Resize>;

// What a left press at (x, y) of a window of `width` by `height` pixels acts on.
ChromeHit chrome_hit(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height);

}  // namespace vozizu::mouse
