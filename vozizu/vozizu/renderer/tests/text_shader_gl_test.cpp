// The text programs' background pass on a real driver: backgrounds land in their cells through the
// projection that `Renderer::resize` sets, a wide character's background covers two cells, and a
// background of alpha 0 is discarded.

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
using gl::GL_SHORT;
using gl::GL_STATIC_DRAW;
using gl::GL_TRIANGLE_FAN;
using gl::GL_TRIANGLES;

// These are entry points the test resolves itself through load_gl_symbol, so it can feed the
// background pass by hand.
struct TextDrawFunctions {
  void(VOZIZU_GL_APIENTRY* glGenBuffers)(gl::GLsizei, gl::GLuint*);
  void(VOZIZU_GL_APIENTRY* glDeleteBuffers)(gl::GLsizei, const gl::GLuint*);
  void(VOZIZU_GL_APIENTRY* glBindBuffer)(gl::GLenum, gl::GLuint);
  void(VOZIZU_GL_APIENTRY* glBufferData)(gl::GLenum, gl::GLsizeiptr, const void*, gl::GLenum);
  void(VOZIZU_GL_APIENTRY* glVertexAttribPointer)(gl::GLuint, gl::GLint, gl::GLenum, gl::GLboolean, gl::GLsizei,
                                                  const void*);
  void(VOZIZU_GL_APIENTRY* glEnableVertexAttribArray)(gl::GLuint);
  // The divisor and instanced draw are used only on the Glsl3 path; the GLES2 path draws plain
  // triangles.
  void(VOZIZU_GL_APIENTRY* glVertexAttribDivisor)(gl::GLuint, gl::GLuint);
  void(VOZIZU_GL_APIENTRY* glDrawArrays)(gl::GLenum, gl::GLint, gl::GLsizei);
  void(VOZIZU_GL_APIENTRY* glDrawArraysInstanced)(gl::GLenum, gl::GLint, gl::GLsizei, gl::GLsizei);
  void(VOZIZU_GL_APIENTRY* glUniform1i)(gl::GLint, gl::GLint);
  void(VOZIZU_GL_APIENTRY* glUniform2f)(gl::GLint, gl::GLfloat, gl::GLfloat);
};

// Casts the untyped symbol to the member's function-pointer type. Nothing checks that the name
// matches the member's signature.
template <typename Function>
void resolve_entry(platform::GlDisplay& display, Function& member, const char* name) {
  member = reinterpret_cast<Function>(platform::load_gl_symbol(display, name));
}

// One background: a cell, its colour, whether its character is wide.
struct Background {
  int column;
  std::array<std::uint8_t, 4> rgba;
  bool wide;
};

// The instance record of the OpenGL 3.3 program (floats here; the renderer packs its own).
struct Instance {
  // Fields map to attributes 0 through 4 in order. Colours are floats on the 0–255 scale and are
  // passed unnormalised (GL_FALSE).
  float grid[2];
  float glyph[4];
  float uv[4];
  float text_color[4];
  float background[4];
};

// The vertex record of the ES 2.0 program.
struct Gles2Vertex {
  // cell and glyph are pixel positions as shorts, uv is float, and both colours are unnormalised
  // bytes.
  std::int16_t cell[2];
  std::int16_t glyph[2];
  float uv[2];
  std::uint8_t text_color[4];
  std::uint8_t background[4];
};

struct ShaderCase {
  const char* name;
  GlContextAttempt attempt;
  std::optional<RendererPreference> preference;
  TextRendererKind kind;
};

// The target is one row of five 8-pixel cells, 40 by 8 pixels.
constexpr int kCell = 8;
constexpr int kWidth = 5 * kCell;
constexpr int kHeight = kCell;

class TextShaderOnDriver : public ::testing::TestWithParam<ShaderCase> {};

TEST_P(TextShaderOnDriver, BackgroundPass) {
  const ShaderCase& c = GetParam();
  const GlContextAttempt attempts[] = {c.attempt};
  // Only this case's one context attempt is offered, so an unavailable API fails the test instead
  // of falling back to another context.
  auto target = platform::OffscreenGl::open(kWidth, kHeight, attempts);
  ASSERT_TRUE(target.ok()) << target.error().message;
  platform::GlDisplay& display = (*target)->display();
  gl::GlFunctions gl;
  gl::load_gl_functions(
      gl,
      [](const char* name, void* context) {
        return platform::load_gl_symbol(*static_cast<platform::GlDisplay*>(context), name);
      },
      &display);
  const ExtensionSet extensions = read_gl_extensions(gl);
  TextDrawFunctions draw{};
  resolve_entry(display, draw.glGenBuffers, "glGenBuffers");
  resolve_entry(display, draw.glDeleteBuffers, "glDeleteBuffers");
  resolve_entry(display, draw.glBindBuffer, "glBindBuffer");
  resolve_entry(display, draw.glBufferData, "glBufferData");
  resolve_entry(display, draw.glVertexAttribPointer, "glVertexAttribPointer");
  resolve_entry(display, draw.glEnableVertexAttribArray, "glEnableVertexAttribArray");
  resolve_entry(display, draw.glVertexAttribDivisor, "glVertexAttribDivisor");
  resolve_entry(display, draw.glDrawArrays, "glDrawArrays");
  resolve_entry(display, draw.glDrawArraysInstanced, "glDrawArraysInstanced");
  resolve_entry(display, draw.glUniform1i, "glUniform1i");
  resolve_entry(display, draw.glUniform2f, "glUniform2f");

  // The extension callback returns a reference to the local set, which outlives the renderer
  // inside this test.
  GlEnvironment environment{&gl, [&]() -> const ExtensionSet& { return extensions; }, (*target)->context().is_es()};
  auto renderer = Renderer::create(environment, c.preference);
  ASSERT_TRUE(renderer.ok()) << renderer.error().message();
  // Confirms that the context and preference chose the kind, since the vertex format below is
  // picked from c.kind.
  ASSERT_EQ((*renderer)->text_renderer_kind(), c.kind);

  // resize sets the projection through which the shaders map the cell and pixel positions below.
  const DisplaySize size{kWidth, kHeight, kCell, kCell, 0, 0};
  (*renderer)->resize(size);
  (*renderer)->clear(terminal::Rgb{0, 0, 0}, 1.0f);
  // The blend is set to match the renderer. Dual-source blending takes its factors from the
  // shader's second output, while ONE/ZERO writes background fragments unblended.
  if ((*renderer)->dual_source_blending()) {
    gl.glBlendFunc(gl::GL_SRC1_COLOR, gl::GL_ONE_MINUS_SRC1_COLOR);
  } else {
    gl.glBlendFunc(gl::GL_ONE, gl::GL_ZERO);  // the multi-pass renderer's background pass
  }

  // Expected result: cell 0 blue, cells 1–2 green, and cells 3–4 black. Cell 3's fragments are
  // discarded and cell 4 is never drawn.
  const Background backgrounds[] = {
      {0, {0, 0, 255, 255}, false},
      {1, {0, 255, 0, 255}, true},  // covers columns 1 and 2
      {3, {255, 0, 0, 0}, false},   // transparent: discarded, the clear colour stays
  };

  const TextProgram& program = (*renderer)->text_program();
  gl.glUseProgram(program.program.id);
  // Pass 0 selects the background pass.
  draw.glUniform1i(program.rendering_pass, 0);
  gl::GLuint vao = 0;
  gl::GLuint vbo = 0;
  gl.glGenVertexArrays(1, &vao);
  gl.glBindVertexArray(vao);
  draw.glGenBuffers(1, &vbo);
  draw.glBindBuffer(GL_ARRAY_BUFFER, vbo);
  // There is one instance per background. The shader builds the quad's corners from vertex ids 0–3
  // of a triangle fan, and divisor 1 steps each attribute once per instance.
  if (c.kind == TextRendererKind::Glsl3) {
    draw.glUniform2f(program.cell_dim, kCell, kCell);
    std::vector<Instance> instances;
    for (const Background& b : backgrounds) {
      // The wide flag travels in the text colour's fourth component.
      const float flags = b.wide ? float{WIDE_CHAR} : 0.0f;
      instances.push_back(Instance{{float(b.column), 0},
                                   {0, 0, 0, 0},
                                   {0, 0, 0, 0},
                                   {255, 255, 255, flags},
                                   {float(b.rgba[0]), float(b.rgba[1]), float(b.rgba[2]), float(b.rgba[3])}});
    }
    draw.glBufferData(GL_ARRAY_BUFFER, static_cast<gl::GLsizeiptr>(instances.size() * sizeof(Instance)),
                      instances.data(), GL_STATIC_DRAW);
    const std::size_t offsets[] = {offsetof(Instance, grid), offsetof(Instance, glyph), offsetof(Instance, uv),
                                   offsetof(Instance, text_color), offsetof(Instance, background)};
    const int components[] = {2, 4, 4, 4, 4};
    for (gl::GLuint i = 0; i < 5; ++i) {
      draw.glVertexAttribPointer(i, components[i], GL_FLOAT, gl::GL_FALSE, sizeof(Instance),
                                 reinterpret_cast<const void*>(offsets[i]));
      draw.glEnableVertexAttribArray(i);
      draw.glVertexAttribDivisor(i, 1);
    }
    // Draws four fan vertices for each of the three instances.
    draw.glDrawArraysInstanced(GL_TRIANGLE_FAN, 0, 4, static_cast<gl::GLsizei>(instances.size()));
  } else {
    // There is no instancing here: each background becomes two triangles of six pixel-space
    // vertices. The wide one at column 1 runs from left 8 to right 24.
    std::vector<Gles2Vertex> vertices;
    for (const Background& b : backgrounds) {
      const auto left = static_cast<std::int16_t>(b.column * kCell);
      const auto right = static_cast<std::int16_t>(left + (b.wide ? 2 : 1) * kCell);
      const std::int16_t corners[6][2] = {{left, 0}, {right, 0},     {right, kCell},
                                          {left, 0}, {right, kCell}, {left, kCell}};
      for (const auto& corner : corners) {
        // glyph repeats the corner, uv is zero and the text alpha is 0; only the background colour
        // matters in this pass.
        vertices.push_back(Gles2Vertex{{corner[0], corner[1]},
                                       {corner[0], corner[1]},
                                       {0, 0},
                                       {255, 255, 255, 0},
                                       {b.rgba[0], b.rgba[1], b.rgba[2], b.rgba[3]}});
      }
    }
    draw.glBufferData(GL_ARRAY_BUFFER, static_cast<gl::GLsizeiptr>(vertices.size() * sizeof(Gles2Vertex)),
                      vertices.data(), GL_STATIC_DRAW);
    const std::size_t offsets[] = {offsetof(Gles2Vertex, cell), offsetof(Gles2Vertex, glyph), offsetof(Gles2Vertex, uv),
                                   offsetof(Gles2Vertex, text_color), offsetof(Gles2Vertex, background)};
    const gl::GLenum types[] = {GL_SHORT, GL_SHORT, GL_FLOAT, gl::GL_UNSIGNED_BYTE, gl::GL_UNSIGNED_BYTE};
    const int components[] = {2, 2, 2, 4, 4};
    for (gl::GLuint i = 0; i < 5; ++i) {
      draw.glVertexAttribPointer(i, components[i], types[i], gl::GL_FALSE, sizeof(Gles2Vertex),
                                 reinterpret_cast<const void*>(offsets[i]));
      draw.glEnableVertexAttribArray(i);
    }
    // Draws 3 backgrounds of 6 vertices each, 18 in all.
    draw.glDrawArrays(GL_TRIANGLES, 0, static_cast<gl::GLsizei>(vertices.size()));
  }
  gl.glBindVertexArray(0);
  draw.glBindBuffer(GL_ARRAY_BUFFER, 0);
  draw.glDeleteBuffers(1, &vbo);
  gl.glDeleteVertexArrays(1, &vao);
  gl.glUseProgram(0);

  // Holds 40 RGBA pixels. Pack alignment 1 keeps the read tightly packed.
  std::array<std::uint8_t, kWidth * 4> row{};
  gl.glPixelStorei(gl::GL_PACK_ALIGNMENT, 1);
  // Reads the middle row, y = 4, across the full width.
  gl.glReadPixels(0, kHeight / 2, kWidth, 1, gl::GL_RGBA, gl::GL_UNSIGNED_BYTE, row.data());
  EXPECT_EQ(gl.glGetError(), gl::GL_NO_ERROR);

  // Pixels 0–7 should be blue, 8–23 green and 24–39 the black clear colour.
  auto expected = [](int x) -> std::array<std::uint8_t, 3> {
    const int column = x / kCell;
    if (column == 0) return {0, 0, 255};
    if (column == 1 || column == 2) return {0, 255, 0};
    return {0, 0, 0};
  };
  for (int x = 0; x < kWidth; ++x) {
    // Alpha is ignored; only RGB is compared.
    const std::array<std::uint8_t, 3> got{row[x * 4], row[x * 4 + 1], row[x * 4 + 2]};
    EXPECT_EQ(got, expected(x)) << "x " << x;
  }
}

// Gles2Pure asks for the GLES2 program on a desktop 3.3 core context, so that kind runs on both
// kinds of context.
INSTANTIATE_TEST_SUITE_P(
    Kinds, TextShaderOnDriver,
    ::testing::Values(
        ShaderCase{"Glsl3", {GlClientApi::OpenGl, 3, 3, GlProfile::Core}, std::nullopt, TextRendererKind::Glsl3},
        ShaderCase{
            "Gles2OnEsContext", {GlClientApi::OpenGlEs, 2, 0, GlProfile::Core}, std::nullopt, TextRendererKind::Gles2},
        ShaderCase{"Gles2Pure",
                   {GlClientApi::OpenGl, 3, 3, GlProfile::Core},
                   RendererPreference::Gles2Pure,
                   TextRendererKind::Gles2}),
    [](const ::testing::TestParamInfo<ShaderCase>& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace vozizu::renderer
