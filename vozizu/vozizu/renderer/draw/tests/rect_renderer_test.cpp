// The rect renderer's vertices and draw calls: normalised device coordinates of the whole window,
// one upload and one draw per kind that has rectangles, in the order dashed, dotted, undercurl,
// plain, and the per-frame uniforms.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "recording_gl.h"
#include "vozizu/renderer/draw/rect_renderer.h"

namespace vozizu::renderer {
namespace {

using terminal::Rgb;
using testing::calls_starting;
using ::testing::ElementsAre;
using testing::RecordingGl;

std::array<RectShaderProgram, kRectKindCount> programs() {
  std::array<RectShaderProgram, kRectKindCount> out{};
  for (std::size_t i = 0; i < kRectKindCount; ++i) {
    out[i].program.id = static_cast<gl::GLuint>(10 + i);
    out[i].uniforms.fill(-1);
  }
  return out;
}

RenderRect rect(float x, float y, RectKind kind) { return RenderRect{x, y, 10, 20, 1.0F, Rgb{1, 2, 3}, kind}; }

const DisplaySize kSize{200, 100, 10, 20, 0, 0};

TEST(RectVertices, NormalisedOverTheWholeWindow) {
  std::vector<RectVertex> vertices;
  append_rect_vertices(RenderRect{50, 25, 100, 50, 0.5F, Rgb{10, 20, 30}, RectKind::Normal}, 200, 100, vertices);
  ASSERT_EQ(vertices.size(), 6u);
  const std::array<std::array<float, 2>, 6> corners{
      {{-0.5F, 0.5F}, {-0.5F, -0.5F}, {0.5F, 0.5F}, {0.5F, 0.5F}, {0.5F, -0.5F}, {-0.5F, -0.5F}}};
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(vertices[i].x, corners[i][0]) << i;
    EXPECT_EQ(vertices[i].y, corners[i][1]) << i;
    EXPECT_EQ((std::array{vertices[i].r, vertices[i].g, vertices[i].b, vertices[i].a}),
              (std::array<std::uint8_t, 4>{10, 20, 30, 127}));
  }
}

TEST(RectRendererDraws, OneDrawPerKindInItsOrder) {
  RecordingGl gl;
  RectRenderer renderer(gl.table(), programs());
  std::vector<RenderRect> rects{rect(0, 0, RectKind::Normal), rect(10, 0, RectKind::Normal),
                                rect(0, 20, RectKind::Normal)};
  renderer.draw(kSize, FontMetrics{}, rects);
  EXPECT_THAT(calls_starting(gl, "draw_arrays"), ElementsAre("draw_arrays 18"));
  EXPECT_TRUE(rects.empty());

  gl.calls.clear();
  rects = {rect(0, 0, RectKind::Normal), rect(0, 0, RectKind::Undercurl), rect(0, 0, RectKind::DashedUnderline),
           rect(0, 0, RectKind::DottedUnderline), rect(0, 0, RectKind::Undercurl)};
  renderer.draw(kSize, FontMetrics{}, rects);
  EXPECT_THAT(calls_starting(gl, "use_program"),
              ElementsAre("use_program 13", "use_program 12", "use_program 11", "use_program 10", "use_program 0"));
  EXPECT_THAT(calls_starting(gl, "draw_arrays"),
              ElementsAre("draw_arrays 6", "draw_arrays 6", "draw_arrays 12", "draw_arrays 6"));
  // The lists are rebuilt each frame.
  EXPECT_EQ(renderer.vertices(RectKind::Normal).size(), 6u);
}

TEST(RectRendererDraws, UniformsOfTheFrame) {
  RecordingGl gl;
  auto with_uniforms = programs();
  for (std::size_t i = 0; i < kRectUniformCount; ++i) with_uniforms[0].uniforms[i] = static_cast<gl::GLint>(i);
  static std::vector<std::pair<gl::GLint, float>> set;
  set.clear();
  gl::GlFunctions table = gl.table();
  table.glUniform1f = [](gl::GLint location, gl::GLfloat value) { set.emplace_back(location, value); };
  RectRenderer renderer(table, with_uniforms);
  std::vector<RenderRect> rects{rect(0, 0, RectKind::Normal), rect(0, 0, RectKind::Undercurl)};
  // 107 pixels tall, padding 5: the lowest cell row ends (107 - 5) - 20 x 5 = 2 pixels above the bottom.
  const DisplaySize size{200, 107, 10, 20, 3, 5};
  renderer.draw(size, FontMetrics{10, 20, -6, -2, 1.5F, 5, 1}, rects);
  // Only the plain program has locations; the undercurl program's are all missing and not set.
  EXPECT_THAT(set, ElementsAre(std::pair{0, 10.0F}, std::pair{1, 20.0F}, std::pair{2, 3.0F}, std::pair{3, 2.0F},
                               std::pair{4, 4.0F}, std::pair{5, 1.5F}, std::pair{6, 3.0F}));
}

}  // namespace
}  // namespace vozizu::renderer
