#pragma once
// The OpenGL 3.3 text renderer: one instance per glyph, instanced draws of a quad, dual-source
// blending (per-channel coverage in one pass).

#include <vector>

#include "vozizu/renderer/draw/text_records.h"
#include "vozizu/renderer/draw/text_renderer.h"

namespace vozizu::renderer {

class Glsl3Renderer final : public TextRenderer {
 public:
  static constexpr std::size_t kBatchLimit = 65536;

  // Creates the buffers and vertex array for `program` (context current).
  Glsl3Renderer(const gl::GlFunctions& gl, const TextProgram& program);
  ~Glsl3Renderer() override;

  void draw_cells(const DisplaySize& size, GlyphSource& glyphs, std::span<const RenderableCell> cells,
                  const HintContext& hints, RenderLines& lines) override;
  void draw_string(ViewportPoint point, Rgb fg, Rgb bg, std::u32string_view text, const DisplaySize& size,
                   GlyphSource& glyphs) override;

 private:
  void begin(const DisplaySize& size);
  void end();
  void draw_cell(const RenderableCell& cell, CellFlags flags, GlyphSource& glyphs);
  void add_render_item(const RenderableCell& cell, CellFlags flags, const Glyph& glyph);
  void render_batch();

  const gl::GlFunctions& gl_;
  TextProgram program_;
  gl::GLuint vao_ = 0;
  gl::GLuint ebo_ = 0;
  gl::GLuint vbo_ = 0;
  gl::GLuint batch_texture_ = 0;
  std::vector<InstanceData> batch_;
};

}  // namespace vozizu::renderer
