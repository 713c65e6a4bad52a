/*
 * Implements the frame canvas over the GL renderer parts: `draw_cells` draws the text and holds
 * back the cells' underline and strikeout rectangles, and the next `draw_rects` puts them ahead of
 * its own rectangles so they are drawn beneath them. Cursor, underline and overlay rectangles are
 * converted between the overlay and renderer rectangle types, whose fields come in a different
 * order.
 */
#include "vozizu/display/gl_frame_canvas.h"

#include "vozizu/renderer/draw/cursor_rects.h"
#include "vozizu/renderer/draw/render_lines.h"

namespace vozizu::display {

renderer::DisplaySize renderer_size(const DisplaySize& size) {
  // Copies the pixel sizes and the paddings only.
  return renderer::DisplaySize{size.width,       size.height,    size.cell_width,
                               size.cell_height, size.padding_x, size.padding_y};
}

void GlFrameCanvas::clear(Rgb color, float alpha) { parts_.renderer->clear(color, alpha); }

void GlFrameCanvas::draw_cells(std::span<const RenderableCell> cells, FrameDamage& damage) {
  // The callback holds a reference to this frame's damage, so it is cleared right after drawing;
  // left set, a later draw would write through a dangling reference.
  hints_.damage = [&damage](ViewportPoint point) { damage.damage_point(point); };
  renderer::RenderLines lines;
  parts_.text->draw_cells(size_, *parts_.glyphs, cells, hints_, lines);
  hints_.damage = nullptr;
  pending_lines_ = lines.rects(parts_.metrics, size_);
}

std::vector<OverlayRect> GlFrameCanvas::cursor_rects(const RenderableCursor& cursor, const DisplaySize& size,
                                                     float thickness) {
  // Cursor rectangles are plain fills; their kind is always the normal one.
  std::vector<OverlayRect> out;
  // Uses the `size` argument, not the canvas's own size.
  for (const renderer::RenderRect& rect : renderer::cursor_rects(cursor, renderer_size(size), thickness)) {
    out.push_back(OverlayRect{rect.x, rect.y, rect.width, rect.height, rect.color, rect.alpha});
  }
  return out;
}

std::vector<OverlayRect> GlFrameCanvas::underline_rects(ViewportPoint start, std::size_t end_column, Rgb color,
                                                        const DisplaySize& size) {
  std::vector<renderer::RenderRect> rects;
  renderer::line_rects(renderer::RenderLine{start, ViewportPoint{start.line, end_column}, color},
                       terminal::CellFlags::UNDERLINE, parts_.metrics, renderer_size(size), rects);
  std::vector<OverlayRect> out;
  for (const renderer::RenderRect& rect : rects) {
    out.push_back(OverlayRect{rect.x, rect.y, rect.width, rect.height, rect.color, rect.alpha});
  }
  return out;
}

void GlFrameCanvas::draw_rects(std::vector<OverlayRect> rects) {
  std::vector<renderer::RenderRect> list = std::move(pending_lines_);
  // A moved-from vector has an unspecified state; clearing it makes sure this batch alone draws
  // the held lines.
  pending_lines_.clear();
  list.reserve(list.size() + rects.size());
  for (const OverlayRect& rect : rects) {
    // Overlay rectangles give colour before alpha, renderer rectangles alpha before colour.
    list.push_back(renderer::RenderRect{rect.x, rect.y, rect.width, rect.height, rect.alpha, rect.color,
                                        renderer::RectKind::Normal});
  }
  renderer::draw_rects(*parts_.renderer, *parts_.rects, size_, parts_.metrics, list);
}

void GlFrameCanvas::draw_string(TextRun run) {
  parts_.text->draw_string(ViewportPoint{run.line, run.column}, run.fg, run.bg, run.text, size_, *parts_.glyphs);
}

void GlFrameCanvas::notify_before_present() {
  // Both hooks are optional; without a swap hook the swap counts as successful.
  if (parts_.notify_before_present) parts_.notify_before_present();
}

Result<void> GlFrameCanvas::swap_buffers() {
  if (parts_.swap_buffers) return parts_.swap_buffers();
  return {};
}

}  // namespace vozizu::display
