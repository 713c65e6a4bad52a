#pragma once
// The OpenGL ES 2.0 text renderer: four vertices per glyph and a prebuilt index buffer, for drivers
// without instancing. With dual-source blending a batch takes two draws; without it, four, whose
// blend functions together stand in for per-channel coverage:
//
// | pass | program writes                 | blend (src rgb, dst rgb, src a, dst a)        |
// |------|--------------------------------|-----------------------------------------------|
// | 0    | premultiplied background       | ONE, ZERO                                     |
// | 1    | coverage (r, g, b, max)        | ZERO, ONE_MINUS_SRC_COLOR, ZERO, ONE          |
// | 2    | background x (max - coverage)  | ONE_MINUS_DST_ALPHA, ONE, ZERO, ONE           |
// | 3    | text colour x coverage         | ONE, ONE, ONE, ONE_MINUS_SRC_ALPHA            |
//
// Pass 1 clears what the glyph covers, per channel; pass 3 adds the text colour in. Colour glyphs
// skip pass 2 and blend by their alpha.

#include <vector>

#include "vozizu/renderer/draw/text_records.h"
#include "vozizu/renderer/draw/text_renderer.h"

namespace vozizu::renderer {

class Gles2Renderer final : public TextRenderer {
 public:
  // 16383 quads: the largest index, 4 x 16383 - 1, fits the 16-bit index type.
  static constexpr std::size_t kBatchQuads = 16383;
  static constexpr std::size_t kBatchVertices = kBatchQuads * 4;

  Gles2Renderer(const gl::GlFunctions& gl, const TextProgram& program, bool dual_source_blending);
  ~Gles2Renderer() override;

  void draw_cells(const DisplaySize& size, GlyphSource& glyphs, std::span<const RenderableCell> cells,
                  const HintContext& hints, RenderLines& lines) override;
  void draw_string(ViewportPoint point, Rgb fg, Rgb bg, std::u32string_view text, const DisplaySize& size,
                   GlyphSource& glyphs) override;

 private:
  void begin();
  void end();
  void draw_cell(const RenderableCell& cell, CellFlags flags, GlyphSource& glyphs, const DisplaySize& size);
  void add_render_item(const RenderableCell& cell, CellFlags flags, const Glyph& glyph, const DisplaySize& size);
  void render_batch();

  const gl::GlFunctions& gl_;
  TextProgram program_;
  bool dual_source_blending_;
  gl::GLuint vao_ = 0;
  gl::GLuint ebo_ = 0;
  gl::GLuint vbo_ = 0;
  gl::GLuint batch_texture_ = 0;
  std::vector<TextVertex> batch_;
};

}  // namespace vozizu::renderer
