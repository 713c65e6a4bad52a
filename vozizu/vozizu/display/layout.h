#pragma once
// The display's geometry as plain arithmetic: the cell size from the font's metrics, the padding and
// grid size for a window size, the window size that shows a configured number of cells, the font size
// scaled to the monitor and the size the pseudoconsole is told.
//
// Layout of a window of W x H physical pixels at scale factor s:
//   px = floor(s * padding.x), py = floor(s * padding.y) + kTitleBarHeight
// and, with dynamic padding, each padding grows by half the space left over by whole cells so the
// grid sits centred. The grid takes trunc((W - 2 px) / cell_width) columns (at least 2) and
// trunc((H - 2 py) / cell_height) lines (at least 1). The same padding lies at the right and at the
// bottom, so the drawn title bar's height counts twice in the vertical space it takes.
//
// `window_size_for_cells` is the inverse: the client size whose layout (without dynamic padding)
// gives exactly the requested columns and lines.

#include <cstddef>
#include <cstdint>

#include "vozizu/config/core/delta.h"
#include "vozizu/config/sections/font.h"
#include "vozizu/display/display_size.h"
#include "vozizu/platform/font_metrics.h"
#include "vozizu/terminal/term/window_size.h"

namespace vozizu::display {

struct CellSize {
  float width = 1;
  float height = 1;

  friend bool operator==(const CellSize&, const CellSize&) = default;
};

// Cell size: the face's advance and line height plus the configured offset, floored, at least 1.
CellSize cell_size(const platform::FontMetrics& metrics, config::Delta<std::int8_t> offset);

struct LayoutInput {
  float width = 0;   // window client width
  float height = 0;  // window client height
  float scale_factor = 1;
  CellSize cell;
  config::Delta<std::uint16_t> padding;  // configured, in logical pixels
  bool dynamic_padding = false;
};

// The padding and grid of a window. `screen_lines` is the whole grid: the caller takes the lines of
// the message bar and the search bar off it (`screen_lines_after_bars`).
DisplaySize compute_layout(const LayoutInput& input);

// Lines left to the terminal when `reserved` lines go to the message bar and the search bar; at
// least 1.
std::size_t screen_lines_after_bars(std::size_t lines, std::size_t reserved);

struct ClientSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;

  friend bool operator==(const ClientSize&, const ClientSize&) = default;
};

// The client size that shows exactly `columns` x `lines` cells (columns at least 2, lines at least
// 1), the paddings and the title bar included.
ClientSize window_size_for_cells(std::uint64_t columns, std::uint64_t lines, CellSize cell,
                                 config::Delta<std::uint16_t> padding, float scale_factor);

// What the pseudoconsole is told: grid lines and columns truncated to 16 bits, cell sizes clamped.
terminal::WindowSize pty_window_size(const DisplaySize& size);

}  // namespace vozizu::display
