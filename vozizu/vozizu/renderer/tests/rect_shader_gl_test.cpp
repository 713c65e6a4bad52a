// The rect programs' line styles on a real driver: a quad over the whole target is drawn with each
// program and the pixels of one row are read back.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "vozizu/base/log_capture.h"
#include "vozizu/platform/gl_testing.h"
#include "vozizu/renderer/renderer.h"

namespace vozizu::renderer {
namespace {

using platform::GlClientApi;
using platform::GlContextAttempt;
using platform::GlProfile;

using gl::GL_ARRAY_BUFFER;
using gl::GL_FLOAT;
using gl::GL_STATIC_DRAW;
using gl::GL_TRIANGLES;

// Entry points the tests draw with (the drawing code of the renderer has its own).
struct RectDrawFunctions {
  // Loaded straight from the display by resolve, not through the renderer's table.
  void(VOZIZU_GL_APIENTRY* glGenBuffers)(gl::GLsizei, gl::GLuint*);
  void(VOZIZU_GL_APIENTRY* glDeleteBuffers)(gl::GLsizei, const gl::GLuint*);
  void(VOZIZU_GL_APIENTRY* glBindBuffer)(gl::GLenum, gl::GLuint);
  void(VOZIZU_GL_APIENTRY* glBufferData)(gl::GLenum, gl::GLsizeiptr, const void*, gl::GLenum);
  void(VOZIZU_GL_APIENTRY* glVertexAttribPointer)(gl::GLuint, gl::GLint, gl::GLenum, gl::GLboolean, gl::GLsizei,
                                                  const void*);
  void(VOZIZU_GL_APIENTRY* glEnableVertexAttribArray)(gl::GLuint);
  void(VOZIZU_GL_APIENTRY* glDrawArrays)(gl::GLenum, gl::GLint, gl::GLsizei);
  void(VOZIZU_GL_APIENTRY* glUniform1f)(gl::GLint, gl::GLfloat);
};

// A failed ASSERT_NE returns only from resolve, so SetUp goes on and every missing name is
// reported.
template <typename Function>
void resolve(platform::GlDisplay& display, Function& member, const char* name) {
  member = reinterpret_cast<Function>(platform::load_gl_symbol(display, name));
  ASSERT_NE(member, nullptr) << name;
}

// Twelve bytes per vertex: the colour bytes start at offset 8 and are fed to attribute 1
// normalised.
struct Vertex {
  float x, y;
  std::uint8_t r, g, b, a;
};

// The parameter is true for an OpenGL ES 2.0 context and false for desktop OpenGL 3.3 core.
class RectShaderOnDriver : public ::testing::TestWithParam<bool> {
 protected:
  static constexpr int kWidth = 40;
  // The height equals the cell height, so the target holds one row of cells.
  static constexpr int kHeight = 8;

  // Opens a single context attempt for the parameter, loads the renderer's table and the test's
  // own entry points from the same display, and reads the extension set once for the environment.
  void SetUp() override {
    const bool es = GetParam();
    static constexpr GlContextAttempt kCore33Attempts[] = {{GlClientApi::OpenGl, 3, 3, GlProfile::Core}};
    static constexpr GlContextAttempt kEs20Attempts[] = {{GlClientApi::OpenGlEs, 2, 0, GlProfile::Core}};
    auto opened =
        platform::OffscreenGl::open(kWidth, kHeight, es ? std::span(kEs20Attempts) : std::span(kCore33Attempts));
    ASSERT_TRUE(opened.ok()) << opened.error().message;
    target_ = std::move(opened).value();
    platform::GlDisplay& display = target_->display();
    gl::load_gl_functions(
        gl_,
        [](const char* name, void* context) {
          return platform::load_gl_symbol(*static_cast<platform::GlDisplay*>(context), name);
        },
        &display);
    extensions_ = read_gl_extensions(gl_);
    resolve(display, draw_.glGenBuffers, "glGenBuffers");
    resolve(display, draw_.glDeleteBuffers, "glDeleteBuffers");
    resolve(display, draw_.glBindBuffer, "glBindBuffer");
    resolve(display, draw_.glBufferData, "glBufferData");
    resolve(display, draw_.glVertexAttribPointer, "glVertexAttribPointer");
    resolve(display, draw_.glEnableVertexAttribArray, "glEnableVertexAttribArray");
    resolve(display, draw_.glDrawArrays, "glDrawArrays");
    resolve(display, draw_.glUniform1f, "glUniform1f");

    GlEnvironment environment{&gl_, [this]() -> const ExtensionSet& { return extensions_; },
                              target_->context().is_es()};
    // The ES context takes the default choice, which is ES 2.0 on any ES context, while desktop is
    // forced to the OpenGL 3.3 programs.
    auto created = Renderer::create(environment, es ? std::nullopt : std::optional{RendererPreference::Glsl3});
    ASSERT_TRUE(created.ok()) << created.error().message();
    renderer_ = std::move(created).value();
  }

  // Deletes the renderer's GL objects while the context held by target_ is still open.
  void TearDown() override { renderer_.reset(); }

  // Clears to black, draws the whole target in red with the kind's program, and reads row `y`;
  // true where the pixel is red.
  std::vector<bool> draw_row(RectKind kind, float cell_width, float underline_position, float thickness, int y) {
    // Fields follow the order width, height, cell width, cell height, padding x, padding y, with
    // no padding here.
    const DisplaySize size{kWidth, kHeight, cell_width, kHeight, 0, 0};
    renderer_->clear(terminal::Rgb{0, 0, 0}, 1.0f);
    renderer_->begin_rects(size);

    // rect_programs is indexed by RectKind, so the kind's number must match its program's
    // position.
    const RectShaderProgram& program = renderer_->rect_programs()[static_cast<std::size_t>(kind)];
    gl_.glUseProgram(program.program.id);
    // Uniforms a program variant doesn't use answer -1 and are skipped.
    auto set = [&](RectUniform uniform, float value) {
      const gl::GLint location = program.uniforms[static_cast<std::size_t>(uniform)];
      if (location != -1) draw_.glUniform1f(location, value);
    };
    set(RectUniform::CellWidth, cell_width);
    set(RectUniform::CellHeight, kHeight);
    set(RectUniform::PaddingX, 0);
    set(RectUniform::PaddingY, 0);
    set(RectUniform::UnderlinePosition, underline_position);
    set(RectUniform::UnderlineThickness, thickness);
    set(RectUniform::UndercurlPosition, 2);

    // Two triangles covering clip space from -1 to 1, which is every pixel of the target, all
    // opaque red.
    const Vertex red[6] = {{-1, -1, 255, 0, 0, 255}, {1, -1, 255, 0, 0, 255}, {1, 1, 255, 0, 0, 255},
                           {-1, -1, 255, 0, 0, 255}, {1, 1, 255, 0, 0, 255},  {-1, 1, 255, 0, 0, 255}};
    gl::GLuint vao = 0;
    gl::GLuint vbo = 0;
    gl_.glGenVertexArrays(1, &vao);
    gl_.glBindVertexArray(vao);
    draw_.glGenBuffers(1, &vbo);
    draw_.glBindBuffer(GL_ARRAY_BUFFER, vbo);
    draw_.glBufferData(GL_ARRAY_BUFFER, sizeof(red), red, GL_STATIC_DRAW);
    draw_.glVertexAttribPointer(0, 2, GL_FLOAT, gl::GL_FALSE, sizeof(Vertex), nullptr);
    draw_.glVertexAttribPointer(1, 4, gl::GL_UNSIGNED_BYTE, gl::GL_TRUE, sizeof(Vertex),
                                reinterpret_cast<const void*>(offsetof(Vertex, r)));
    draw_.glEnableVertexAttribArray(0);
    draw_.glEnableVertexAttribArray(1);
    draw_.glDrawArrays(GL_TRIANGLES, 0, 6);
    // Unbinding and deleting here leaves no buffer, vertex array or program bound for end_rects or
    // the next draw_row.
    gl_.glBindVertexArray(0);
    draw_.glBindBuffer(GL_ARRAY_BUFFER, 0);
    draw_.glDeleteBuffers(1, &vbo);
    gl_.glDeleteVertexArrays(1, &vao);
    gl_.glUseProgram(0);
    renderer_->end_rects(size);

    // One row of 40 RGBA pixels; a pack alignment of 1 keeps the row tightly packed.
    std::array<std::uint8_t, kWidth * 4> pixels{};
    gl_.glPixelStorei(gl::GL_PACK_ALIGNMENT, 1);
    // Row y is counted from the bottom of the target, as glReadPixels does.
    gl_.glReadPixels(0, y, kWidth, 1, gl::GL_RGBA, gl::GL_UNSIGNED_BYTE, pixels.data());
    EXPECT_EQ(gl_.glGetError(), gl::GL_NO_ERROR);
    std::vector<bool> red_pixels;
    for (int x = 0; x < kWidth; ++x) {
      const std::uint8_t* p = &pixels[static_cast<std::size_t>(x) * 4];
      // Each pixel must be pure red or black; any blended shade fails here before being classed.
      EXPECT_TRUE((p[0] == 255 || p[0] == 0) && p[1] == 0 && p[2] == 0) << "x " << x << ": " << int(p[0]);
      red_pixels.push_back(p[0] == 255);
    }
    return red_pixels;
  }

  std::unique_ptr<platform::OffscreenGl> target_;
  gl::GlFunctions gl_;
  ExtensionSet extensions_;
  RectDrawFunctions draw_{};
  std::unique_ptr<Renderer> renderer_;
};

std::vector<bool> pattern(int width, bool (*drawn)(int x)) {
  std::vector<bool> out;
  for (int x = 0; x < width; ++x) out.push_back(drawn(x));
  return out;
}

// One renderer per version (building the programs is the slow part), every line style on it.
TEST_P(RectShaderOnDriver, LineStyles) {
  {
    // Row 3 is read for the plain rect, which ignores the underline uniforms.
    SCOPED_TRACE("plain rectangles fill every pixel");
    EXPECT_EQ(draw_row(RectKind::Normal, 10, 2, 1, 3), pattern(kWidth, [](int) { return true; }));
  }
  {
    SCOPED_TRACE("dashes of cell width 10 leave columns 3 to 6 open");
    // Column is x modulo the cell width; for x = 13 the column is 3, which falls in the gap from 3
    // to 6.
    EXPECT_EQ(draw_row(RectKind::DashedUnderline, 10, 2, 1, 3), pattern(kWidth, [](int x) {
                const int column = x % 10;
                return column <= 2 || column >= 7;
              }));
  }
  // With width 9 the second cell starts at the odd x 9, yet dots stay on even x, so the pattern
  // follows pixel x rather than the position in the cell.
  for (float cell_width : {10.0f, 9.0f}) {
    SCOPED_TRACE(::testing::Message() << "thin dots alternate evenly across cells of width " << cell_width);
    // Underline position 2 with thickness 1 puts the dots on row 2.
    EXPECT_EQ(draw_row(RectKind::DottedUnderline, cell_width, 2, 1, 2),
              pattern(kWidth, [](int x) { return x % 2 == 0; }));
    // Only on the underline's own row.
    EXPECT_EQ(draw_row(RectKind::DottedUnderline, cell_width, 2, 1, 4), pattern(kWidth, [](int) { return false; }));
  }
}

// Names the instances after the parameter so each version's failures are told apart.
INSTANTIATE_TEST_SUITE_P(Versions, RectShaderOnDriver, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param_info) {
                           return std::string(param_info.param ? "Gles2" : "Glsl3");
                         });

}  // namespace
}  // namespace vozizu::renderer
