#pragma once
// Draws the rectangles of a frame: one vertex list per rectangle kind, each uploaded and drawn with
// its own program in one call (dashed, dotted, undercurl, then plain rectangles so that cursors and
// overlay boxes come last). The lists keep their memory from frame to frame.
//
// Positions arrive in window pixels and become normalised device coordinates of the whole window;
// the programs place underline patterns by the pixel's row and column inside its cell, rows counted
// from the window's bottom edge.

#include <array>
#include <cstdint>
#include <vector>

#include "vozizu/platform/gl_api.h"
#include "vozizu/renderer/builtin/font_metrics.h"
#include "vozizu/renderer/draw/render_rect.h"
#include "vozizu/renderer/renderer.h"

namespace vozizu::renderer {

// One corner of a rectangle: the position in normalised device coordinates and a normalised colour.
struct RectVertex {
  float x = 0;
  float y = 0;
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 0;
};
static_assert(sizeof(RectVertex) == 12);

// Appends the two triangles of `rect` for a window of `width` x `height` pixels.
void append_rect_vertices(const RenderRect& rect, float width, float height, std::vector<RectVertex>& out);

class RectRenderer {
 public:
  // Creates the vertex array and buffer (context current). The programs stay the renderer's.
  RectRenderer(const gl::GlFunctions& gl, const std::array<RectShaderProgram, kRectKindCount>& programs);
  ~RectRenderer();
  RectRenderer(const RectRenderer&) = delete;
  RectRenderer& operator=(const RectRenderer&) = delete;

  // Draws and consumes `rects`. The caller sets the whole-window viewport and the alpha blend
  // function around it (see `draw_rects`).
  void draw(const DisplaySize& size, const FontMetrics& metrics, std::vector<RenderRect>& rects);

  // The vertices of one kind from the last draw (tests and benchmarks).
  const std::vector<RectVertex>& vertices(RectKind kind) const { return vertices_[static_cast<std::size_t>(kind)]; }

 private:
  const gl::GlFunctions& gl_;
  std::array<RectShaderProgram, kRectKindCount> programs_;
  gl::GLuint vao_ = 0;
  gl::GLuint vbo_ = 0;
  std::array<std::vector<RectVertex>, kRectKindCount> vertices_;
};

// A frame's rectangles with the renderer's blend and viewport set around them; an empty list draws
// nothing.
void draw_rects(Renderer& renderer, RectRenderer& rects, const DisplaySize& size, const FontMetrics& metrics,
                std::vector<RenderRect>& list);

}  // namespace vozizu::renderer
