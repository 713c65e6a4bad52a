#pragma once
// Everything a frame draws over or around the grid besides the cells: the search bar, the line
// indicator, the render timer, the drawn title bar, the message bar, the clipboard notice, the
// input-method preview and the hyperlink previews.
//
// Each takes what it needs as plain values and hands rectangles and strings to an `OverlayRenderer`
// (or returns them), adding the damage it causes to the tracker. Rectangles are in window pixels
// from the top-left corner; strings are placed on grid points. Nothing here touches the terminal.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vozizu/color/colors.h"
#include "vozizu/display/damage_tracker.h"
#include "vozizu/display/display_size.h"
#include "vozizu/display/overlay_renderer.h"
#include "vozizu/display/renderable_content.h"
#include "vozizu/display/title_bar.h"
#include "vozizu/event/message.h"

namespace vozizu::display {

// --- Colours ---------------------------------------------------------------------------------------

// The search bar and the hyperlink previews: `footer_bar`, else the primary colours inverted.
Rgb footer_foreground(const config::Colors& colors);
Rgb footer_background(const config::Colors& colors);
// The line indicator: `line_indicator`, else the primary colours inverted.
Rgb indicator_foreground(const config::Colors& colors);
Rgb indicator_background(const config::Colors& colors);

// --- Damage overlay ------------------------------------------------------------------------------

// The current frame's damage rectangles as half-transparent magenta rectangles from the top-left
// corner, for `debug.highlight_damage`.
std::vector<OverlayRect> damage_highlight_rects(const DamageTracker& damage, const DisplaySize& size);

// --- Search bar ------------------------------------------------------------------------------------

// "Search: " or "Backward Search: " and the search text, its beginning cut to fit the columns, and a
// trailing space where the cursor stands; a window narrower than the label shows the label's start.
std::u32string search_bar_text(std::u32string_view search_text, bool forward, std::size_t columns);

// Draws the bar's text (padded to the columns) on the line below the grid, and returns the underline
// cursor under its last character (none while an input-method preedit is shown).
std::optional<RenderableCursor> draw_search_bar(OverlayRenderer& renderer, std::u32string_view text,
                                                const DisplaySize& size, const config::Colors& colors,
                                                bool preedit_shown);

// --- Line indicator and render timer --------------------------------------------------------------

// "[line/total-1]" in the top-right corner, unless `obstructed_column` (the vi cursor on the top
// line) lies at or right of its first column. Damages its part of line 0 in both frames either way.
void draw_line_indicator(OverlayRenderer& renderer, DamageTracker& damage, std::size_t total_lines,
                         std::optional<std::size_t> obstructed_column, std::size_t line, const DisplaySize& size,
                         const config::Colors& colors);

// "812.500 usec" near the bottom-left in the primary background on red.
void draw_render_timer(OverlayRenderer& renderer, DamageTracker& damage, double average_usec, const DisplaySize& size,
                       const config::Colors& colors);

// --- Title bar -------------------------------------------------------------------------------------

// The button under the mouse (physical pixels from the window's top-left corner), if any
// (`title_button_at`).
std::optional<TitleButton> hovered_title_button(float window_width, std::optional<std::pair<double, double>> mouse);

// The bar, the product word, the three buttons and their icons, in drawing order.
std::vector<OverlayRect> title_bar_rects(float window_width, std::optional<std::pair<double, double>> mouse);

// A word of capital letters in the 5 x 7 bitmap font, 2 x 2 pixels a dot, letters on a 12-pixel
// pitch, appended to `rects`. Letters the font lacks are left blank.
void append_bitmap_word(std::vector<OverlayRect>& rects, std::string_view word, float x0, float y0, Rgb color);

// --- Message bar -----------------------------------------------------------------------------------

// Appends the bar's background to the frame's rectangles and damages its area, draws the whole
// rectangle list (which is emptied), then the message's lines in the primary background.
void draw_message_bar(OverlayRenderer& renderer, std::vector<OverlayRect>& rects, DamageTracker& damage,
                      const event::Message& message, const DisplaySize& size, bool search_active,
                      const config::Colors& colors);

// --- Clipboard notice ------------------------------------------------------------------------------

enum class Toast { Copied, Pasted };

// A box with cut corners near the bottom centre, an accent bar and "COPIED" or "PASTED".
std::vector<OverlayRect> clipboard_notice_rects(Toast toast, float window_width, float window_height);

// --- Input-method preview --------------------------------------------------------------------------

struct Preedit {
  std::string text;
  // Byte offsets of the input method's cursor in `text`.
  std::optional<std::pair<std::size_t, std::size_t>> cursor_byte_offset;
  // Present with the cursor: the display width from the cursor's start to the text's end, and from
  // its end to the text's end.
  std::optional<std::pair<std::size_t, std::size_t>> cursor_end_offset;

  // Offsets past the text or inside a character are clamped back to a character boundary.
  static Preedit make(std::string text, std::optional<std::pair<std::size_t, std::size_t>> cursor_byte_offset);
  friend bool operator==(const Preedit&, const Preedit&) = default;
};

// What the preview drew besides its text.
struct ImePreview {
  // Underlined cells: line and the first and last column.
  std::optional<std::pair<ViewportPoint, std::size_t>> underline;
  // The composition's own cursor (a beam, or a hollow block over the selected part).
  std::optional<RenderableCursor> cursor;
  // Where the input method's candidate window goes.
  ViewportPoint ime_position;
};

// Draws the composition at `point`, shifted left to stay inside the columns and shortened to fit.
// Without a preedit only the input method's position is returned.
ImePreview draw_ime_preview(OverlayRenderer& renderer, DamageTracker& damage, const Preedit* preedit,
                            ViewportPoint point, Rgb fg, Rgb bg, const DisplaySize& size);

// --- Hyperlink previews ----------------------------------------------------------------------------

// The URIs of the highlighted hints, each on its own line from the bottom of the viewport upward,
// avoiding the mouse's and the cursor's lines when there is room. Lines are grid lines.
void draw_hyperlink_previews(OverlayRenderer& renderer, DamageTracker& damage, std::span<const std::string> uris,
                             std::optional<terminal::Line> mouse_line, terminal::Line cursor_line,
                             std::size_t display_offset, const DisplaySize& size, const config::Colors& colors);

}  // namespace vozizu::display
