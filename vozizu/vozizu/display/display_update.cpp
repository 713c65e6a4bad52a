/*
 * Turns the changes recorded in a DisplayUpdate into new sizes. A new font sets the cell size, the
 * layout derives padding and grid from the window size, and the lines the bars reserve are taken
 * off the grid. The PTY, terminal and damage tracker hear only of grid changes, while GL work is
 * only flagged in renderer_update for the next frame.
 */
#include "vozizu/display/display_update.h"

#include "vozizu/base/log.h"

namespace vozizu::display {
namespace {

// Only lines and columns count, so a pixel change that keeps the grid never reaches the PTY or the
// terminal.
bool grid_differs(const DisplaySize& a, const DisplaySize& b) {
  return a.screen_lines != b.screen_lines || a.columns != b.columns;
}

// Every field counts here, pixels included, so a resize smaller than one cell still queues a GL
// resize.
bool any_differs(const DisplaySize& a, const DisplaySize& b) {
  return grid_differs(a, b) || a.width != b.width || a.height != b.height || a.cell_width != b.cell_width ||
         a.cell_height != b.cell_height || a.padding_x != b.padding_x || a.padding_y != b.padding_y;
}

}  // namespace

DisplaySize handle_display_update(DisplayUpdate update, const DisplayUpdateInput& input, DisplayUpdateTarget& target,
                                  std::optional<RendererUpdate>& renderer_update) {
  // Starts from the current cell size, which the layout reuses when no font was recorded.
  CellSize cell{input.current.cell_width, input.current.cell_height};

  // A cursor change alone also refills the glyph cache. Flags are only ever set, so a resize
  // already queued survives.
  if (update.font || update.cursor_dirty) {
    if (!renderer_update) renderer_update.emplace();
    renderer_update->clear_font_cache = true;
  }

  if (update.font) {
    const platform::FontMetrics metrics = target.update_font(*update.font);
    // update_font returns the previous metrics when loading failed, so a failed load keeps the old
    // cell size.
    cell = cell_size(metrics, update.font->offset);
    log::info("vozizu::display", "Cell size: {} x {}", cell.width, cell.height);
    target.mark_fully_damaged();
  }

  LayoutInput layout;
  // Without recorded dimensions the current window size is kept, so a font change alone re-lays
  // out the same window.
  layout.width = update.dimensions ? static_cast<float>(update.dimensions->width) : input.current.width;
  layout.height = update.dimensions ? static_cast<float>(update.dimensions->height) : input.current.height;
  layout.scale_factor = input.scale_factor;
  layout.cell = cell;
  layout.padding = input.padding;
  layout.dynamic_padding = input.dynamic_padding;
  DisplaySize size = compute_layout(layout);
  // The bars come off after the layout because reserved_lines needs the computed size.
  size.screen_lines = screen_lines_after_bars(size.screen_lines, target.reserved_lines(size));

  if (input.resize_increments) target.set_resize_increments(cell);

  if (grid_differs(size, input.current)) {
    target.resize_pty(pty_window_size(size));
    target.resize_terminal(size);
    target.resize_damage(size.screen_lines, size.columns);
  }

  // Any size change, even pixels only, clears the search's focused match, because its position on
  // screen is stale.
  if (any_differs(size, input.current)) {
    if (!renderer_update) renderer_update.emplace();
    renderer_update->resize = true;
    target.clear_focused_match();
  }
  return size;
}

}  // namespace vozizu::display
