#pragma once
// Applying a change of the display's geometry: a new font, a new window size, or a change of the
// lines the message bar and the search bar take.
//
// Event handlers only record what changed (`DisplayUpdate`); the window context applies it once per
// batch of events with `handle_display_update`. One application recomputes the cell size (when the
// font changed), the padding and the grid, then, only when the grid's lines or columns changed, tells
// the pseudoconsole, the terminal and the damage tracker, in that order. The GL side (surface size,
// viewport, glyph-cache reset) is queued as a `RendererUpdate` for the next frame so several updates
// between two frames cost one GL update.

#include <cstddef>
#include <optional>
#include <utility>

#include "vozizu/config/sections/font.h"
#include "vozizu/config/sections/window.h"
#include "vozizu/display/display_size.h"
#include "vozizu/display/layout.h"
#include "vozizu/platform/font_metrics.h"
#include "vozizu/terminal/term/window_size.h"

namespace vozizu::display {

// GL work to do before the next frame.
struct RendererUpdate {
  bool resize = false;            // surface, viewport and projection follow the new size
  bool clear_font_cache = false;  // the glyph cache is refilled

  friend bool operator==(const RendererUpdate&, const RendererUpdate&) = default;
};

// Changes recorded since the last application; a later font or size replaces an earlier one.
struct DisplayUpdate {
  std::optional<config::FontConfig> font;
  std::optional<ClientSize> dimensions;
  bool dirty = false;
  bool cursor_dirty = false;

  void set_font(config::FontConfig new_font) {
    font = std::move(new_font);
    dirty = true;
  }
  // Sizes with a zero side are not recorded: a minimised window keeps its grid.
  void set_dimensions(ClientSize size) {
    if (size.width == 0 || size.height == 0) return;
    dimensions = size;
    dirty = true;
  }
  // Leaves nothing pending.
  DisplayUpdate take() { return std::exchange(*this, DisplayUpdate{}); }
};

// What the update acts on. The display implements it over the glyph cache, the pseudoconsole, the
// terminal (locked by the caller), the damage tracker, the window and the search.
class DisplayUpdateTarget {
 public:
  virtual ~DisplayUpdateTarget() = default;
  // Loads the font at its new size; the metrics afterwards (the previous ones when loading failed).
  virtual platform::FontMetrics update_font(const config::FontConfig& font) = 0;
  // Lines the message bar and the search bar take from a grid of `size`.
  virtual std::size_t reserved_lines(const DisplaySize& size) = 0;
  virtual void mark_fully_damaged() = 0;
  virtual void set_resize_increments(CellSize cell) = 0;
  virtual void resize_pty(terminal::WindowSize size) = 0;
  virtual void resize_terminal(const DisplaySize& size) = 0;
  virtual void resize_damage(std::size_t screen_lines, std::size_t columns) = 0;
  virtual void clear_focused_match() = 0;
};

struct DisplayUpdateInput {
  DisplaySize current;
  float scale_factor = 1;
  config::Delta<std::uint16_t> padding;
  bool dynamic_padding = false;
  bool resize_increments = false;
};

// Applies `update` to the sizes in `input`; the new sizes. `renderer_update` is created or widened
// when GL work is needed.
DisplaySize handle_display_update(DisplayUpdate update, const DisplayUpdateInput& input, DisplayUpdateTarget& target,
                                  std::optional<RendererUpdate>& renderer_update);

}  // namespace vozizu::display
