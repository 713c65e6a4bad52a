// Building programs: the source pieces, the errors and what is deleted on failure.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fake_gl.h"
#include "vozizu/base/log_capture.h"
#include "vozizu/renderer/rect_programs.h"
#include "vozizu/renderer/shader_program.h"

namespace vozizu::renderer {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using testing::FakeGl;

// The GLES2 header puts its own GLES2_RENDERER define between the version line and the caller's
// defines. The Glsl3 program with no defines gets only its version line, so its vertex source (the
// third compiled, after the first program's vertex and fragment sources) is "#version 330
// core\nVS".
TEST(ShaderProgram, SourcesGetTheVersionHeaderThenTheDefinesThenTheBody) {
  FakeGl fake;
  const gl::GlFunctions table = fake.table();
  // The defines text goes in verbatim, carrying its own trailing newline, and the shader body
  // follows it directly.
  auto program = ShaderProgram::create(table, ShaderVersion::Gles2, "#define DRAW_DASHED\n", "VS", "FS");
  ASSERT_TRUE(program.ok());
  EXPECT_THAT(fake.compiled_sources, ElementsAre("#version 100\n#define GLES2_RENDERER\n#define DRAW_DASHED\nVS",
                                                 "#version 100\n#define GLES2_RENDERER\n#define DRAW_DASHED\nFS"));
  auto plain = ShaderProgram::create(table, ShaderVersion::Glsl3, std::nullopt, "VS", "FS");
  ASSERT_TRUE(plain.ok());
  EXPECT_EQ(fake.compiled_sources[2], "#version 330 core\nVS");
  // The shaders go once linked; the programs stay.
  EXPECT_TRUE(fake.live_shaders.empty());
  // Comparing against a set of exactly these two ids shows that no other program object was
  // created or left alive.
  EXPECT_EQ(fake.live_programs, (std::set<gl::GLuint>{program->id, plain->id}));
}

// Each case uses a fresh FakeGl, so the live sets reflect only that one create call.
TEST(ShaderProgram, FailuresCarryTheDriverLogAndLeaveNothingBehind) {
  struct Case {
    std::string fail_compile;
    std::string fail_link;
    ShaderError expected;
    std::string message;
  };
  // The first two cases fail the vertex or the fragment compile, and the third compiles both but
  // fails the link. message() prefixes the driver's log with "Failed compiling shader: " or
  // "Failed linking shader: ".
  const Case cases[] = {
      {"VS", "", ShaderError::compile("0:1(1): error: syntax error"),
       "Failed compiling shader: 0:1(1): error: syntax error"},
      {"FS", "", ShaderError::compile("0:1(1): error: syntax error"),
       "Failed compiling shader: 0:1(1): error: syntax error"},
      {"", "FS", ShaderError::link("error: linking failed"), "Failed linking shader: error: linking failed"},
  };
  for (const Case& c : cases) {
    FakeGl fake;
    fake.fail_compile_containing = c.fail_compile;
    fake.fail_link_containing = c.fail_link;
    const gl::GlFunctions table = fake.table();
    auto program = ShaderProgram::create(table, ShaderVersion::Glsl3, std::nullopt, "VS", "FS");
    ASSERT_FALSE(program.ok());
    EXPECT_EQ(program.error(), c.expected);
    EXPECT_EQ(program.error().message(), c.message);
    // Even when the vertex shader compiled before the fragment one failed, or both compiled before
    // linking failed, no shader or program object is left.
    EXPECT_TRUE(fake.live_shaders.empty());
    EXPECT_TRUE(fake.live_programs.empty());
  }
}

// Quotes and backslashes get a backslash and a newline becomes the two characters \n, as in a C
// literal: a"b\c followed by a newline prints as "a\"b\\c\n".
TEST(ShaderError, UniformNamesAreQuotedWithCEscapes) {
  EXPECT_EQ(ShaderError::uniform("projection").message(), "Failed to get uniform location of \"projection\"");
  EXPECT_EQ(ShaderError::uniform("a\"b\\c\n").message(), "Failed to get uniform location of \"a\\\"b\\\\c\\n\"");
  // RendererError::from adds the shader-initialisation prefix to a shader error, while from_text
  // keeps its text unchanged.
  EXPECT_EQ(RendererError::from(ShaderError::uniform("cellDim")).message(),
            "There was an error initializing the shaders: Failed to get uniform location of \"cellDim\"");
  EXPECT_EQ(RendererError::from_text("OpenGL error 0 requesting renderer version").message(),
            "OpenGL error 0 requesting renderer version");
}

// The fake reports location -1 for a missing uniform. Creation still succeeds and keeps -1 in that
// slot, so UndercurlPosition is optional, while CellWidth resolves normally.
TEST(RectPrograms, OnePerKindWithItsDefinesAndOptionalUniforms) {
  FakeGl fake;
  fake.missing_uniforms = {"undercurlPosition"};
  const gl::GlFunctions table = fake.table();
  auto programs = create_rect_programs(table, ShaderVersion::Gles2);
  ASSERT_TRUE(programs.ok());
  // There are four programs with two sources each, eight in all. The vertex sources sit at even
  // indices: plain with no DRAW_ define, then undercurl, dotted and dashed.
  EXPECT_EQ(fake.live_programs.size(), 4u);
  EXPECT_EQ((*programs)[0].uniforms[static_cast<int>(RectUniform::UndercurlPosition)], -1);
  EXPECT_NE((*programs)[0].uniforms[static_cast<int>(RectUniform::CellWidth)], -1);
  ASSERT_EQ(fake.compiled_sources.size(), 8u);
  EXPECT_EQ(fake.compiled_sources[0].find("#define DRAW_"), std::string::npos);
  EXPECT_NE(fake.compiled_sources[2].find("#define DRAW_UNDERCURL\n"), std::string::npos);
  EXPECT_NE(fake.compiled_sources[4].find("#define DRAW_DOTTED\n"), std::string::npos);
  EXPECT_NE(fake.compiled_sources[6].find("#define DRAW_DASHED\n"), std::string::npos);
  // ES sources declare attributes without locations: bound in declaration order before linking.
  EXPECT_THAT(fake.calls, Contains("glBindAttribLocation(0, aPos)"));
  EXPECT_THAT(fake.calls, Contains("glBindAttribLocation(1, aColor)"));
}

// The dotted failure is logged once at Info under the rects target and then replaced, so the
// result is still ok with four live programs. The failed attempt leaves no extra program alive.
TEST(RectPrograms, ADottedProgramThatFailsFallsBackToAPlainOne) {
  log::ScopedCapture capture(log::Level::Info);
  FakeGl fake;
  fake.fail_compile_containing = "#define DRAW_DOTTED";
  const gl::GlFunctions table = fake.table();
  auto programs = create_rect_programs(table, ShaderVersion::Glsl3);
  ASSERT_TRUE(programs.ok());
  EXPECT_EQ(fake.live_programs.size(), 4u);
  EXPECT_THAT(capture.records(),
              ElementsAre(log::CapturedRecord{log::Level::Info, "vozizu::renderer::rects",
                                              "Error compiling dotted shader: Failed compiling shader: 0:1(1): error: "
                                              "syntax error\n  falling back to underline"}));
}

// Undercurl is the second program built and dashed the fourth. A failure at either point has to
// delete the programs already made, plus the shaders of the failed one, and the error kind stays
// Compile.
TEST(RectPrograms, AnyOtherFailureDeletesTheProgramsBuiltSoFar) {
  for (const char* failing : {"#define DRAW_UNDERCURL", "#define DRAW_DASHED"}) {
    FakeGl fake;
    fake.fail_compile_containing = failing;
    const gl::GlFunctions table = fake.table();
    auto programs = create_rect_programs(table, ShaderVersion::Glsl3);
    ASSERT_FALSE(programs.ok());
    EXPECT_EQ(programs.error().kind, ShaderError::Kind::Compile);
    EXPECT_TRUE(fake.live_programs.empty()) << failing;
    EXPECT_TRUE(fake.live_shaders.empty()) << failing;
  }
}

}  // namespace
}  // namespace vozizu::renderer
