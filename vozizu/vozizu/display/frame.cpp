/*
 * Draws one frame onto a FrameCanvas from prepared FrameContents, and makes the damage and timing
 * decisions around it. draw_frame clears the canvas and draws the cells, timing them in the meter.
 * It then batches overlay rectangles (cursor, bell, search-bar and IME cursors, title bar) and
 * draws them itself or passes them to the message bar. After that come the render timer, clipboard
 * notice, hyperlink previews, damage highlight and the buffer swap. age_hint_highlight and
 * force_full_damage add damage before drawing, and frame_line_indicator and next_frame_timeout
 * derive the line indicator and the wait for the next frame.
 */
#include "vozizu/display/frame.h"

#include <algorithm>

#include "vozizu/base/log.h"

namespace vozizu::display {
namespace {

// A grid point in the viewport, or `outside` when its line is not shown.
ViewportPoint to_viewport(terminal::Point point, std::size_t display_offset, const DamageTracker& damage,
                          ViewportPoint outside) {
  const std::int64_t line = static_cast<std::int64_t>(point.line.value) + static_cast<std::int64_t>(display_offset);
  // A line off either edge of the viewport takes the caller's fallback point.
  if (line < 0 || line >= static_cast<std::int64_t>(damage.screen_lines())) return outside;
  return ViewportPoint{static_cast<std::size_t>(line), point.column.value};
}

void append(std::vector<OverlayRect>& rects, std::vector<OverlayRect> more) {
  rects.insert(rects.end(), more.begin(), more.end());
}

}  // namespace

bool age_hint_highlight(std::size_t& age, const terminal::Match& bounds, std::size_t display_offset,
                        const DamageTracker& damage) {
  // Counts this frame and checks the old age, so a highlight in its first frame (age 0) never
  // reports damage.
  const std::size_t previous = age++;
  if (previous == 0) return false;
  // Guarded so an empty tracker gives 0 instead of wrapping below zero.
  const std::size_t last_line = damage.screen_lines() > 0 ? damage.screen_lines() - 1 : 0;
  const std::size_t last_column = damage.columns() > 0 ? damage.columns() - 1 : 0;
  // An off-screen start becomes the top-left cell and an off-screen end the bottom-right one, so
  // the check spans at most the whole viewport.
  const ViewportPoint start = to_viewport(bounds.start, display_offset, damage, ViewportPoint{0, 0});
  const ViewportPoint end = to_viewport(bounds.end, display_offset, damage, ViewportPoint{last_line, last_column});
  return damage.is_span_damaged(start, end);
}

void force_full_damage(DamageTracker& damage, double bell_intensity, bool hint_selection, bool search_active) {
  // These overlays are drawn outside the cells' own damage, so both this frame and the next are
  // marked fully damaged.
  if (bell_intensity != 0 || hint_selection || search_active) {
    damage.frame().mark_fully_damaged();
    damage.next_frame().mark_fully_damaged();
  }
}

FrameOutcome draw_frame(FrameCanvas& canvas, DamageTracker& damage, Meter& meter, const FrameContents& contents,
                        const FrameClock& now) {
  FrameOutcome outcome;
  const config::UiConfig& config = *contents.config;
  const DisplaySize& size = contents.size;

  canvas.clear(contents.background, config.window.opacity);

  // Only cell drawing is timed. The meter's average is what the render timer shows further down.
  const FrameTimer::TimePoint cells_start = now();
  canvas.draw_cells(contents.cells, damage.frame());
  meter.record(now() - cells_start);

  if (contents.line_indicator) {
    const LineIndicator& indicator = *contents.line_indicator;
    draw_line_indicator(canvas, damage, indicator.total_lines, indicator.obstructed_column, indicator.line, size,
                        config.colors);
  }

  // Overlay rectangles are collected into one batch and drawn together after the title bar.
  std::vector<OverlayRect> rects = canvas.cursor_rects(contents.cursor, size, config.cursor.thickness);

  if (contents.bell_intensity != 0) {
    // The bell covers the whole window, with the intensity as its alpha.
    rects.push_back(
        OverlayRect{0, 0, size.width, size.height, config.bell.color, static_cast<float>(contents.bell_intensity)});
  }

  // The composition draws at the search bar's cursor while searching, else where the caller says.
  std::optional<ImeDraw> ime = contents.ime;
  if (contents.search_bar) {
    const std::optional<RenderableCursor> bar_cursor =
        draw_search_bar(canvas, *contents.search_bar, size, config.colors, contents.preedit_shown);
    if (bar_cursor) append(rects, canvas.cursor_rects(*bar_cursor, size, config.cursor.thickness));
    if (ime) {
      const std::size_t length = contents.search_bar->size();
      // The composition goes on the line just below the grid, at the bar's last character. A bar
      // of length 5 gives column 4, and an empty bar gives column 0.
      ime->point = ViewportPoint{size.screen_lines, length > 0 ? length - 1 : 0};
      ime->fg = footer_foreground(config.colors);
      ime->bg = footer_background(config.colors);
    }
  }
  if (ime) {
    const ImePreview preview = draw_ime_preview(canvas, damage, ime->preedit, ime->point, ime->fg, ime->bg, size);
    if (preview.underline) {
      append(rects, canvas.underline_rects(preview.underline->first, preview.underline->second, ime->fg, size));
    }
    if (preview.cursor) append(rects, canvas.cursor_rects(*preview.cursor, size, config.cursor.thickness));
    outcome.ime_position = preview.ime_position;
  }

  append(rects, title_bar_rects(size.width, contents.mouse));

  // With a message shown, the batch is handed to draw_message_bar instead of being drawn here.
  if (contents.message != nullptr) {
    draw_message_bar(canvas, rects, damage, *contents.message, size, contents.search_bar.has_value(), config.colors);
  } else {
    canvas.draw_rects(std::move(rects));
  }

  if (config.debug.render_timer) draw_render_timer(canvas, damage, meter.average_us(), size, config.colors);

  if (contents.toast) canvas.draw_rects(clipboard_notice_rects(*contents.toast, size.width, size.height));

  if (contents.hyperlinks) {
    const HyperlinkPreviews& links = *contents.hyperlinks;
    draw_hyperlink_previews(canvas, damage, links.uris, links.mouse_line, links.cursor_line, links.display_offset, size,
                            config.colors);
  }

  canvas.notify_before_present();

  if (config.debug.highlight_damage) canvas.draw_rects(damage_highlight_rects(damage, size));

  // A failed swap is only logged at debug level, and the outcome is still returned.
  if (const Result<void> swapped = canvas.swap_buffers(); !swapped) {
    log::debug("vozizu::display", "error calling swap_buffers: {}", swapped.error().message);
  }
  return outcome;
}

std::optional<LineIndicator> frame_line_indicator(bool vi_mode, bool search_active, terminal::Point vi_cursor,
                                                  std::size_t display_offset, std::size_t screen_lines,
                                                  std::size_t total_lines) {
  if (vi_mode) {
    const std::int64_t line = static_cast<std::int64_t>(vi_cursor.line.value);
    LineIndicator indicator;
    indicator.line =
        static_cast<std::size_t>(std::max<std::int64_t>(static_cast<std::int64_t>(screen_lines) - 1 - line, 0));
    // The column is marked obstructed only when the vi cursor is on the viewport's top line, where
    // line plus offset is 0.
    if (line + static_cast<std::int64_t>(display_offset) == 0) indicator.obstructed_column = vi_cursor.column.value;
    indicator.total_lines = total_lines;
    return indicator;
  }
  // In search mode the indicator shows the display offset itself, with no obstructed column.
  if (search_active) return LineIndicator{display_offset, std::nullopt, total_lines};
  return std::nullopt;
}

std::chrono::microseconds next_frame_timeout(FrameTimer& timer, std::uint32_t refresh_millihertz,
                                             FrameTimer::TimePoint now) {
  // The refresh rate arrives in millihertz, so 60000 means 60 Hz, and refresh_interval turns it
  // into the interval the timer schedules against.
  return timer.compute_timeout(refresh_interval(refresh_millihertz), now);
}

}  // namespace vozizu::display
