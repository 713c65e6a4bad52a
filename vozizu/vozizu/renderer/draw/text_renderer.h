#pragma once
// The text renderers: glyph cells drawn from atlas textures, backgrounds first, then glyphs.
//
// Both variants share the per-cell work (`for_each_cell_glyph`): the face from BOLD and ITALIC, a
// hidden cell or a tab drawn as a space, the cell's zero-width characters drawn over it (unless it
// is hidden), the hint underline and the frame's line runs. They differ in what a glyph becomes and
// where a batch ends:
//
// | renderer | per glyph                | batch ends at        | draw calls per batch          |
// |----------|--------------------------|----------------------|-------------------------------|
// | Glsl3    | one 36-byte instance     | 65536 instances      | 2 (backgrounds, glyphs)       |
// | Gles2    | four 32-byte vertices    | 16383 glyphs         | 2 dual-source, 4 multi-pass   |
//
// A batch also ends before a glyph from another atlas texture. Every drawing call renders what is
// left, so no batch outlives a call.

#include <cstddef>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "vozizu/platform/gl_api.h"
#include "vozizu/renderer/draw/glyph_source.h"
#include "vozizu/renderer/draw/hint_highlight.h"
#include "vozizu/renderer/draw/render_lines.h"
#include "vozizu/renderer/draw/renderable.h"
#include "vozizu/renderer/renderer.h"

namespace vozizu::renderer {

class TextRenderer {
 public:
  virtual ~TextRenderer() = default;

  // The frame's cells in order; fills `lines` with their underline and strikeout runs.
  virtual void draw_cells(const DisplaySize& size, GlyphSource& glyphs, std::span<const RenderableCell> cells,
                          const HintContext& hints, RenderLines& lines) = 0;
  // A line of text at `point` (an overlay): the character after a double-width one is skipped, as
  // the caller puts a spacer there; no lines are drawn.
  virtual void draw_string(ViewportPoint point, Rgb fg, Rgb bg, std::u32string_view text, const DisplaySize& size,
                           GlyphSource& glyphs) = 0;

  // The texture believed bound to GL_TEXTURE_2D; atlas uploads forget it.
  BoundTexture& bound_texture() { return bound_; }
  // Batches rendered since creation (tests and benchmarks).
  std::size_t batches_rendered() const { return batches_rendered_; }

 protected:
  BoundTexture bound_;
  std::size_t batches_rendered_ = 0;
};

// The text renderer the renderer's program belongs to (its context current).
std::unique_ptr<TextRenderer> create_text_renderer(const gl::GlFunctions& gl, const Renderer& renderer);

// The cells `draw_string` draws for `text` at `point`.
std::vector<RenderableCell> string_cells(ViewportPoint point, Rgb fg, Rgb bg, std::u32string_view text);

// Calls `add(glyph)` for the glyph of `cell` and each of its zero-width characters.
template <typename Add>
void for_each_cell_glyph(const RenderableCell& cell, CellFlags flags, GlyphSource& glyphs, BoundTexture& bound,
                         Add&& add) {
  const CellFlags face = flags & CellFlags::BOLD_ITALIC;
  const bool hidden = terminal::contains(flags, CellFlags::HIDDEN);
  const char32_t character = hidden || cell.character == U'\t' ? U' ' : cell.character;
  add(glyphs.glyph(character, face, true, bound));
  if (hidden || !cell.extra) return;
  for (char32_t zerowidth : cell.extra->zerowidth) add(glyphs.glyph(zerowidth, face, false, bound));
}

}  // namespace vozizu::renderer
