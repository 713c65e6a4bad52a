/*
 * Builds the text renderer that matches the renderer's program, and turns an overlay string into
 * the cells that draw_string draws, one per character that is not skipped.
 */
#include "vozizu/renderer/draw/text_renderer.h"

#include "vozizu/renderer/draw/gles2_renderer.h"
#include "vozizu/renderer/draw/glsl3_renderer.h"
#include "vozizu/unicode/width.h"

namespace vozizu::renderer {

std::unique_ptr<TextRenderer> create_text_renderer(const gl::GlFunctions& gl, const Renderer& renderer) {
  if (renderer.text_renderer_kind() == TextRendererKind::Glsl3) {
    return std::make_unique<Glsl3Renderer>(gl, renderer.text_program());
  }
  // Any kind other than Glsl3 gets the ES 2.0 renderer, which also takes whether dual-source
  // blending is available.
  return std::make_unique<Gles2Renderer>(gl, renderer.text_program(), renderer.dual_source_blending());
}

std::vector<RenderableCell> string_cells(ViewportPoint point, Rgb fg, Rgb bg, std::u32string_view text) {
  std::vector<RenderableCell> cells;
  cells.reserve(text.size());
  bool skip_next = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (skip_next) {
      skip_next = false;
      continue;
    }
    const char32_t c = text[i];
    // Characters below U+00A0 always count as single width. For U"漢xy" at column 5, 漢 is a wide
    // cell at 5, x is skipped, and y lands at 7.
    const bool wide = c >= 0xA0 && unicode::char_width(c) == 2;
    skip_next = wide;
    RenderableCell cell;
    cell.point = ViewportPoint{point.line, point.column + i};
    cell.character = c;
    cell.flags = wide ? CellFlags::WIDE_CHAR : CellFlags::None;
    cell.bg_alpha = 1.0F;
    cell.fg = fg;
    cell.bg = bg;
    cell.underline = fg;
    cells.push_back(std::move(cell));
  }
  return cells;
}

}  // namespace vozizu::renderer
