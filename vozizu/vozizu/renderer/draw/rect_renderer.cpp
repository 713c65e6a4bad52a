/*
 * Turns window-pixel rectangles into triangles and draws them grouped by kind.
 * append_rect_vertices converts one rectangle into normalised device coordinates.
 * RectRenderer::draw sorts every rectangle into its kind's list, then for each non-empty list sets
 * the shared uniforms, uploads the list and draws it, and finally empties the caller's vector.
 * draw_rects wraps this in the renderer's begin_rects and end_rects and skips all of it for an
 * empty list.
 */
#include "vozizu/renderer/draw/rect_renderer.h"

#include <algorithm>
#include <cmath>

namespace vozizu::renderer {

void append_rect_vertices(const RenderRect& rect, float width, float height, std::vector<RectVertex>& out) {
  const float half_width = width / 2.0F;
  const float half_height = height / 2.0F;
  // The y axis is flipped: in an 800 x 600 window, x 200 maps to 200/400 - 1 = -0.5 and y 150 maps
  // to 1 - 150/300 = 0.5. Width and height scale by the same halves, and the rectangle extends
  // downward by h.
  const float x = rect.x / half_width - 1.0F;
  const float y = 1.0F - rect.y / half_height;
  const float w = rect.width / half_width;
  const float h = rect.height / half_height;
  const std::uint8_t a = alpha_byte(rect.alpha);
  auto vertex = [&](float vx, float vy) { return RectVertex{vx, vy, rect.color.r, rect.color.g, rect.color.b, a}; };
  // Two unindexed triangles: top-left, bottom-left, top-right, then top-right, bottom-right,
  // bottom-left.
  out.push_back(vertex(x, y));
  out.push_back(vertex(x, y - h));
  out.push_back(vertex(x + w, y));
  out.push_back(vertex(x + w, y));
  out.push_back(vertex(x + w, y - h));
  out.push_back(vertex(x, y - h));
}

RectRenderer::RectRenderer(const gl::GlFunctions& gl, const std::array<RectShaderProgram, kRectKindCount>& programs)
    : gl_(gl), programs_(programs) {
  gl_.glGenVertexArrays(1, &vao_);
  gl_.glGenBuffers(1, &vbo_);
  gl_.glBindVertexArray(vao_);
  gl_.glBindBuffer(gl::GL_ARRAY_BUFFER, vbo_);
  gl_.glVertexAttribPointer(0, 2, gl::GL_FLOAT, gl::GL_FALSE, sizeof(RectVertex), nullptr);
  // The colour bytes are normalised to 0..1 before they reach the shader.
  gl_.glVertexAttribPointer(1, 4, gl::GL_UNSIGNED_BYTE, gl::GL_TRUE, sizeof(RectVertex),
                            reinterpret_cast<const void*>(offsetof(RectVertex, r)));
  gl_.glEnableVertexAttribArray(0);
  gl_.glEnableVertexAttribArray(1);
  gl_.glBindVertexArray(0);
  gl_.glBindBuffer(gl::GL_ARRAY_BUFFER, 0);
}

RectRenderer::~RectRenderer() {
  gl_.glDeleteBuffers(1, &vbo_);
  gl_.glDeleteVertexArrays(1, &vao_);
}

void RectRenderer::draw(const DisplaySize& size, const FontMetrics& metrics, std::vector<RenderRect>& rects) {
  gl_.glBindVertexArray(vao_);
  gl_.glBindBuffer(gl::GL_ARRAY_BUFFER, vbo_);
  for (auto& list : vertices_) list.clear();
  for (const RenderRect& rect : rects) {
    append_rect_vertices(rect, size.width, size.height, vertices_[static_cast<std::size_t>(rect.kind)]);
  }

  const float text_height = size.height - size.padding_y;
  // Distance from the window's bottom edge to the bottom of the lowest cell row: fragment rows count
  // from the bottom.
  const float padding_y =
      size.cell_height > 0 ? text_height - size.cell_height * std::floor(text_height / size.cell_height) : 0.0F;
  // The values follow the programs' uniform slots; a slot a program lacks holds -1 and is skipped
  // below.
  const std::array<float, kRectUniformCount> values{
      size.cell_width,
      size.cell_height,
      size.padding_x,
      padding_y,
      std::abs(metrics.descent) - std::abs(metrics.underline_position),
      metrics.underline_thickness,
      std::abs(metrics.descent * 0.5F),
  };

  for (RectKind kind : {RectKind::DashedUnderline, RectKind::DottedUnderline, RectKind::Undercurl, RectKind::Normal}) {
    const auto index = static_cast<std::size_t>(kind);
    const std::vector<RectVertex>& list = vertices_[index];
    if (list.empty()) continue;
    const RectShaderProgram& program = programs_[index];
    gl_.glUseProgram(program.program.id);
    for (std::size_t u = 0; u < kRectUniformCount; ++u) {
      if (program.uniforms[u] != -1) gl_.glUniform1f(program.uniforms[u], values[u]);
    }
    // Each kind re-specifies the buffer at exactly its list's size before drawing it.
    gl_.glBufferData(gl::GL_ARRAY_BUFFER, static_cast<gl::GLsizeiptr>(list.size() * sizeof(RectVertex)), list.data(),
                     gl::GL_STREAM_DRAW);
    gl_.glDrawArrays(gl::GL_TRIANGLES, 0, static_cast<gl::GLsizei>(list.size()));
  }

  gl_.glUseProgram(0);
  gl_.glBindBuffer(gl::GL_ARRAY_BUFFER, 0);
  gl_.glBindVertexArray(0);
  // The caller's list is emptied, so its next frame starts without these rectangles.
  rects.clear();
}

void draw_rects(Renderer& renderer, RectRenderer& rects, const DisplaySize& size, const FontMetrics& metrics,
                std::vector<RenderRect>& list) {
  if (list.empty()) return;
  renderer.begin_rects(size);
  rects.draw(size, metrics, list);
  renderer.end_rects(size);
}

}  // namespace vozizu::renderer
