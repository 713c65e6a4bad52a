#pragma once
// One frame of a window after the terminal lock is released: which damage the frame forces, which
// hint highlights went stale, and the drawing itself in its fixed order over a `FrameCanvas`.
//
// Every frame clears the whole window and draws everything again. Damage is still collected: it
// decides when a hint highlight no longer matches the cells under it, and the damage overlay
// (`debug.highlight_damage`) shows it. Drawing order, bottom to top: background, cells, then one batch
// of rectangles (underlines and strikeouts, cursor, bell flash, title bar, message-bar background),
// the strings of the line indicator, search bar and message bar, the render timer, the clipboard
// notice, the hyperlink previews and the damage overlay. Then the buffers are swapped, the next frame
// is scheduled on the frame timer's tick grid and the damage frames are swapped.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "vozizu/base/result.h"
#include "vozizu/config/sections/ui_config.h"
#include "vozizu/display/damage_tracker.h"
#include "vozizu/display/display_size.h"
#include "vozizu/display/frame_timer.h"
#include "vozizu/display/meter.h"
#include "vozizu/display/overlay_renderer.h"
#include "vozizu/display/overlays.h"
#include "vozizu/display/renderable_content.h"
#include "vozizu/event/message.h"
#include "vozizu/terminal/search/match.h"

namespace vozizu::display {

// --- Damage before drawing ---------------------------------------------------------------------------

// Ages a hint highlight by one frame; whether it is stale and must be removed. A highlight set since
// the last frame (age 0) survives unchecked; afterwards it is stale when the current frame's damage
// touches its cells. `bounds` are grid points; parts outside the viewport count from its top-left or
// to its bottom-right corner.
bool age_hint_highlight(std::size_t& age, const terminal::Match& bounds, std::size_t display_offset,
                        const DamageTracker& damage);

// The bell flash, hint selection and an edited search redraw everything for two frames.
void force_full_damage(DamageTracker& damage, double bell_intensity, bool hint_selection, bool search_active);

// --- Drawing -----------------------------------------------------------------------------------------

// The GL side of a frame. The display implements it over its renderer; tests record the calls.
class FrameCanvas : public OverlayRenderer {
 public:
  // Clears the window to `color` premultiplied by `alpha`.
  virtual void clear(Rgb color, float alpha) = 0;
  // Draws the cells through the text renderer (which damages highlighted hint cells). The underline
  // and strikeout lines the cells need are drawn at the start of the frame's first rectangle batch.
  virtual void draw_cells(std::span<const RenderableCell> cells, FrameDamage& damage) = 0;
  virtual std::vector<OverlayRect> cursor_rects(const RenderableCursor& cursor, const DisplaySize& size,
                                                float thickness) = 0;
  // The underline of the cells from `start` to `end_column` on its line, placed as the font places it.
  virtual std::vector<OverlayRect> underline_rects(ViewportPoint start, std::size_t end_column, Rgb color,
                                                   const DisplaySize& size) = 0;
  virtual void notify_before_present() = 0;
  virtual Result<void> swap_buffers() = 0;
};

struct LineIndicator {
  std::size_t line = 0;
  std::optional<std::size_t> obstructed_column;
  std::size_t total_lines = 0;

  friend bool operator==(const LineIndicator&, const LineIndicator&) = default;
};

// The input method's composition drawn over the grid at `point` (an enabled input method without a
// composition only moves its candidate window there).
struct ImeDraw {
  const Preedit* preedit = nullptr;
  ViewportPoint point;
  Rgb fg;
  Rgb bg;
};

struct HyperlinkPreviews {
  std::vector<std::string> uris;
  std::optional<terminal::Line> mouse_line;
  terminal::Line cursor_line;
  std::size_t display_offset = 0;
};

// The line indicator of a frame, if it shows one: in vi mode the vi cursor's grid line counted up from
// the last screen line (hidden under the vi cursor when that sits on the top viewport line); otherwise,
// while a search is edited, the display offset.
std::optional<LineIndicator> frame_line_indicator(bool vi_mode, bool search_active, terminal::Point vi_cursor,
                                                  std::size_t display_offset, std::size_t screen_lines,
                                                  std::size_t total_lines);

// Everything a frame draws, collected before drawing.
struct FrameContents {
  const config::UiConfig* config = nullptr;
  DisplaySize size;
  // The clear colour: the terminal's background override, else the colour list's background.
  Rgb background;
  std::vector<RenderableCell> cells;
  RenderableCursor cursor;
  double bell_intensity = 0;
  std::optional<LineIndicator> line_indicator;
  // The search bar's text while a search is edited.
  std::optional<std::u32string> search_bar;
  bool preedit_shown = false;
  // Present while the input method is enabled; with a search bar the composition goes to its cursor.
  std::optional<ImeDraw> ime;
  const event::Message* message = nullptr;
  std::optional<Toast> toast;
  // Present when a hint highlight is shown.
  std::optional<HyperlinkPreviews> hyperlinks;
  // The mouse in window pixels, for the title bar's hovered button.
  std::optional<std::pair<double, double>> mouse;
};

using FrameClock = std::function<FrameTimer::TimePoint()>;

// What drawing a frame leaves for the window.
struct FrameOutcome {
  // Where the input method's candidate window belongs (with an enabled input method).
  std::optional<ViewportPoint> ime_position;
};

// Draws and presents `contents`, recording the cells' drawing time in `meter`. A failed swap is
// logged and the frame goes on.
FrameOutcome draw_frame(FrameCanvas& canvas, DamageTracker& damage, Meter& meter, const FrameContents& contents,
                        const FrameClock& now);

// After a frame: the delay until the next one may be drawn on a monitor of `refresh_millihertz`
// (0 when unknown).
std::chrono::microseconds next_frame_timeout(FrameTimer& timer, std::uint32_t refresh_millihertz,
                                             FrameTimer::TimePoint now);

}  // namespace vozizu::display
