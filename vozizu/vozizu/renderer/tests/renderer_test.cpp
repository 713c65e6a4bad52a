// Renderer creation and its renderer-wide operations against the fake driver: exact log records,
// errors and GL calls.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fake_gl.h"
#include "vozizu/base/log_capture.h"
#include "vozizu/renderer/renderer.h"

namespace vozizu::renderer {
namespace {

using log::CapturedRecord;
using log::Level;
using ::testing::Contains;
using ::testing::ElementsAre;
using testing::FakeGl;
using ::testing::IsEmpty;
using ::testing::Not;
using testing::set_desktop_driver;

// Log targets that records are matched against, one for the renderer and one per text renderer.
constexpr std::string_view kTarget = "vozizu::renderer";
constexpr std::string_view kGles2 = "vozizu::renderer::text::gles2";
constexpr std::string_view kGlsl3 = "vozizu::renderer::text::glsl3";

// Builds an Info record, the level most creation tests capture at.
CapturedRecord info(std::string_view target, std::string text) {
  return CapturedRecord{Level::Info, std::string(target), std::move(text)};
}

// Byte-wise comparison makes "3.3" and "3.30" qualify for the OpenGL 3.3 programs while "3.20",
// "2" and the empty string do not. An explicit preference overrides both the context and the
// version, as Glsl3 on an ES context with "1.00" shows. Dual source blending is allowed in every
// choice except Gles2Pure.
TEST(TextRendererChoice, PreferenceContextAndByteWiseVersionOrder) {
  using enum TextRendererKind;
  struct Case {
    std::optional<RendererPreference> preference;
    bool es;
    std::string_view version;
    TextRendererChoice expected;
  };
  const Case cases[] = {
      {std::nullopt, false, "4.50", {Glsl3, true}},
      {std::nullopt, false, "3.30", {Glsl3, true}},
      {std::nullopt, false, "3.3", {Glsl3, true}},
      {std::nullopt, false, "3.20", {Gles2, true}},
      {std::nullopt, false, "1.20", {Gles2, true}},
      {std::nullopt, false, "2", {Gles2, true}},
      {std::nullopt, false, "", {Gles2, true}},
      {std::nullopt, false, "OpenGL ES GLSL ES 3.20", {Glsl3, true}},  // letters sort after digits
      {std::nullopt, false, "10.0", {Gles2, true}},                    // byte-wise, not numeric
      {std::nullopt, true, "4.50", {Gles2, true}},                     // an ES context always gets ES 2.0
      {RendererPreference::Glsl3, true, "1.00", {Glsl3, true}},
      {RendererPreference::Gles2, false, "4.50", {Gles2, true}},
      {RendererPreference::Gles2Pure, false, "4.50", {Gles2, false}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(choose_text_renderer(c.preference, c.es, c.version), c.expected) << c.version;
  }
}

TEST(RendererCreation, DesktopDriverLogsAndBuildsTheOpenGl33Programs) {
  // Info level captures the creation records in order but nothing logged at Debug.
  log::ScopedCapture capture(Level::Info);
  FakeGl fake;
  set_desktop_driver(fake);
  auto renderer = Renderer::create(fake.environment(), std::nullopt);
  ASSERT_TRUE(renderer.ok()) << renderer.error().message();
  EXPECT_EQ((*renderer)->text_renderer_kind(), TextRendererKind::Glsl3);
  EXPECT_THAT(
      capture.records(),
      ElementsAre(info(kTarget, "Running on llvmpipe (LLVM 15.0.6, 256 bits)"),
                  info(kTarget, "OpenGL version 4.5 (Core Profile) Mesa 22.3.6, shader_version 4.50"),
                  info(kTarget, "GPU reset notifications are disabled"), info(kGlsl3, "Using OpenGL 3.3 renderer")));
  // Every shader is deleted once linked, so only the five programs stay live.
  EXPECT_EQ(fake.live_programs.size(), 5u);  // text and four rect programs
  EXPECT_TRUE(fake.live_shaders.empty());
  // Below Debug no debug callback is installed, though GL_KHR_debug is there.
  EXPECT_EQ(fake.debug_callback, nullptr);
  // Assigning an error destroys the renderer, which must delete all five programs.
  renderer = RendererError::from_text("dropped");
  EXPECT_TRUE(fake.live_programs.empty());
}

TEST(RendererCreation, EsContextWithDualSourceBlending) {
  log::ScopedCapture capture(Level::Info);
  FakeGl fake;
  // The ES version string alone would pass the byte-wise test; the ES context is what selects the
  // ES 2.0 renderer.
  fake.strings[gl::GL_SHADING_LANGUAGE_VERSION] = "OpenGL ES GLSL ES 3.20";
  fake.strings[gl::GL_VERSION] = "OpenGL ES 3.2 Mesa 22.3.6";
  fake.strings[gl::GL_RENDERER] = "llvmpipe";
  fake.strings[gl::GL_EXTENSIONS] = "GL_EXT_blend_func_extended";
  auto renderer = Renderer::create(fake.environment(true), std::nullopt);
  ASSERT_TRUE(renderer.ok()) << renderer.error().message();
  EXPECT_EQ((*renderer)->text_renderer_kind(), TextRendererKind::Gles2);
  // GL_EXT_blend_func_extended is enough for dual source blending on this context.
  EXPECT_TRUE((*renderer)->dual_source_blending());
  EXPECT_THAT(
      capture.records(),
      ElementsAre(info(kTarget, "Running on llvmpipe"),
                  info(kTarget, "OpenGL version OpenGL ES 3.2 Mesa 22.3.6, shader_version OpenGL ES GLSL ES 3.20"),
                  info(kTarget, "GPU reset notifications are disabled"), info(kGles2, "Using OpenGL ES 2.0 renderer"),
                  info(kGles2, "Running on OpenGL ES context"), info(kGles2, "Using dual source blending")));
  // The ES text attributes are bound in declaration order.
  EXPECT_THAT(fake.calls, Contains("glBindAttribLocation(4, backgroundColor)"));
}

TEST(RendererCreation, Gles2PureUsesTheMultiPassFragmentAndNoSrc1Blend) {
  log::ScopedCapture capture(Level::Info);
  FakeGl fake;
  // Both blend extensions are offered so the absence of dual source blending comes from the
  // preference alone.
  set_desktop_driver(fake, "GL_EXT_blend_func_extended GL_ARB_blend_func_extended");
  auto renderer = Renderer::create(fake.environment(), RendererPreference::Gles2Pure);
  ASSERT_TRUE(renderer.ok());
  EXPECT_FALSE((*renderer)->dual_source_blending());
  EXPECT_THAT(capture.records(), Not(Contains(info(kGles2, "Using dual source blending"))));
  EXPECT_THAT(capture.records(), Contains(info(kGles2, "Using OpenGL ES 2.0 renderer")));
  // No compiled shader may require the extension, and the dual-source glBlendFunc is never issued.
  EXPECT_THAT(fake.compiled_sources, Not(Contains(::testing::HasSubstr("GL_EXT_blend_func_extended: require"))));
  EXPECT_THAT(fake.calls, Not(Contains(::testing::HasSubstr("glBlendFunc(0x88F9"))));

  // The rect state is left without restoring SRC1 blending, which this context may not have.
  fake.calls.clear();
  // begin_rects sets the viewport to the whole 800 by 600 window; end_rects restores the padded
  // one, 800 - 2 × 5 = 790 wide and 600 - 2 × 7 = 586 high.
  const DisplaySize size{800, 600, 10, 20, 5, 7};
  (*renderer)->begin_rects(size);
  (*renderer)->end_rects(size);
  EXPECT_THAT(fake.calls, ElementsAre("glViewport(0, 0, 800, 600)", "glBlendFuncSeparate(0x302, 0x303, 0x302, 0x1)",
                                      "glViewport(5, 7, 790, 586)"));
}

TEST(RendererCreation, DualSourceRenderersRestoreTheTextBlendAfterRects) {
  // Both the default OpenGL 3.3 renderer and the ES 2.0 one on desktop use dual source blending
  // with these extensions.
  for (auto preference : {std::optional<RendererPreference>{}, std::optional{RendererPreference::Gles2}}) {
    FakeGl fake;
    set_desktop_driver(fake);
    auto renderer = Renderer::create(fake.environment(), preference);
    ASSERT_TRUE(renderer.ok());
    fake.calls.clear();
    const DisplaySize size{800, 600, 10, 20, 5, 7};
    (*renderer)->begin_rects(size);
    (*renderer)->end_rects(size);
    // Unlike Gles2Pure, the dual-source glBlendFunc comes back between the rect blend and the
    // padded viewport.
    EXPECT_THAT(fake.calls, ElementsAre("glViewport(0, 0, 800, 600)", "glBlendFuncSeparate(0x302, 0x303, 0x302, 0x1)",
                                        "glBlendFunc(0x88F9, 0x88FA)", "glViewport(5, 7, 790, 586)"));
  }
}

// Each case removes one string and sets its error; no record is logged before the failure even at
// Trace, and nothing is built.
TEST(RendererCreation, StringErrorsStopCreationWithTheFirstError) {
  struct Case {
    gl::GLenum missing;
    gl::GLenum error;
    std::string message;
    std::size_t records;
  };
  // A missing string with GL_NO_ERROR still fails, with error 0; GL_INVALID_ENUM is named while
  // GL_OUT_OF_MEMORY shows as its number.
  const Case cases[] = {
      {gl::GL_SHADING_LANGUAGE_VERSION, gl::GL_NO_ERROR, "OpenGL error 0 requesting shader version", 0},
      {gl::GL_VERSION, gl::GL_INVALID_ENUM, "OpenGL error requesting OpenGL version: invalid enum", 0},
      {gl::GL_RENDERER, gl::GL_OUT_OF_MEMORY, "OpenGL error 1285 requesting renderer version", 0},
  };
  for (const Case& c : cases) {
    log::ScopedCapture capture(Level::Trace);
    FakeGl fake;
    set_desktop_driver(fake);
    fake.strings.erase(c.missing);
    fake.string_errors[c.missing] = c.error;
    auto renderer = Renderer::create(fake.environment(), std::nullopt);
    ASSERT_FALSE(renderer.ok());
    EXPECT_EQ(renderer.error(), RendererError::from_text(c.message));
    EXPECT_EQ(capture.records().size(), c.records);
    EXPECT_TRUE(fake.live_programs.empty());
  }
}

TEST(RendererCreation, ShaderFailuresBecomeRendererErrorsAndDeleteWhatWasBuilt) {
  struct Case {
    std::optional<RendererPreference> preference;
    std::string fail_compile;
    std::string missing_uniform;
    std::string message;
  };
  // cellDim breaks the OpenGL 3.3 text program and renderingPass the ES 2.0 one, while a source
  // holding "#define DRAW_DASHED" fails a rect program after the text program was built.
  const Case cases[] = {
      {std::nullopt, "", "cellDim",
       "There was an error initializing the shaders: Failed to get uniform location of \"cellDim\""},
      {RendererPreference::Gles2, "", "renderingPass",
       "There was an error initializing the shaders: Failed to get uniform location of \"renderingPass\""},
      {std::nullopt, "#define DRAW_DASHED", "",
       "There was an error initializing the shaders: Failed compiling shader: 0:1(1): error: syntax error"},
  };
  for (const Case& c : cases) {
    FakeGl fake;
    set_desktop_driver(fake);
    fake.fail_compile_containing = c.fail_compile;
    if (!c.missing_uniform.empty()) fake.missing_uniforms.insert(c.missing_uniform);
    auto renderer = Renderer::create(fake.environment(), c.preference);
    ASSERT_FALSE(renderer.ok());
    EXPECT_EQ(renderer.error().message(), c.message);
    // Whatever was built before the failure, programs and shaders alike, must be deleted.
    EXPECT_TRUE(fake.live_programs.empty()) << c.message;
    EXPECT_TRUE(fake.live_shaders.empty()) << c.message;
  }
}

TEST(RendererCreation, WithoutVertexArrayObjectsCreationFailsInsteadOfCallingMissingEntries) {
  struct Case {
    std::string version;
    std::string extensions;
    bool ok;
  };
  // ES 2.0 needs GL_OES_vertex_array_object, ES 3.0 needs nothing, and desktop 2.1 passes with
  // GL_ARB_vertex_array_object.
  const Case cases[] = {
      {"OpenGL ES 2.0 Mesa", "", false},
      {"OpenGL ES 2.0 Mesa", "GL_OES_vertex_array_object", true},
      {"OpenGL ES 3.0 Mesa", "", true},
      {"2.1 Mesa", "", false},
      {"2.1 Mesa", "GL_ARB_vertex_array_object", true},
  };
  for (const Case& c : cases) {
    FakeGl fake;
    // An empty extension list gives an empty GL_EXTENSIONS string, so only the version can supply
    // vertex array objects.
    set_desktop_driver(fake, c.extensions);
    fake.strings[gl::GL_VERSION] = c.version;
    fake.strings[gl::GL_SHADING_LANGUAGE_VERSION] = "1.00";
    // Every case runs on an ES context so the ES 2.0 renderer is chosen whatever the version.
    auto renderer = Renderer::create(fake.environment(true), std::nullopt);
    EXPECT_EQ(renderer.ok(), c.ok) << c.version << " " << c.extensions;
    if (!c.ok) {
      EXPECT_EQ(renderer.error().message(),
                "OpenGL vertex array objects are not available: the renderer needs OpenGL 3.0, OpenGL ES 3.0 or "
                "GL_OES_vertex_array_object");
      EXPECT_TRUE(fake.live_programs.empty());
    }
  }
}

// Copies the fake's table and clears one required member, leaving the fake's own table intact.
TEST(RendererCreation, AMissingRequiredEntryPointIsAnError) {
  FakeGl fake;
  set_desktop_driver(fake);
  GlEnvironment environment = fake.environment();
  gl::GlFunctions table = *environment.gl;
  table.glBlendFuncSeparate = nullptr;
  environment.gl = &table;
  auto renderer = Renderer::create(environment, std::nullopt);
  ASSERT_FALSE(renderer.ok());
  EXPECT_EQ(renderer.error().message(), "The OpenGL function glBlendFuncSeparate is not available");
}

TEST(RendererCreation, DebugOutputIsEnabledAfterTheProgramsAtDebugLevel) {
  log::ScopedCapture capture(Level::Debug);
  FakeGl fake;
  set_desktop_driver(fake);
  auto renderer = Renderer::create(fake.environment(), std::nullopt);
  ASSERT_TRUE(renderer.ok());
  // Debug output is set up after every program, so its record comes last.
  EXPECT_EQ(capture.records().back(),
            (CapturedRecord{Level::Debug, "vozizu::renderer", "Enabled debug logging for OpenGL"}));
  ASSERT_GE(fake.calls.size(), 3u);
  // The two glEnable calls and the callback are the last three calls made during creation.
  EXPECT_THAT(std::vector(fake.calls.end() - 3, fake.calls.end()),
              ElementsAre("glEnable(0x92E0)", "glEnable(0x8242)", "glDebugMessageCallback"));
  ASSERT_NE(fake.debug_callback, nullptr);

  capture.sink().clear();
  // The length argument of 5 is shorter than the text, yet the whole message is logged, with its
  // bad byte replaced and "[gl_render] " in front.
  fake.debug_callback(0, 0, 0, 0, 5, "shader \xFF warning", nullptr);
  EXPECT_THAT(capture.records(),
              ElementsAre(CapturedRecord{Level::Debug, "vozizu::renderer", "[gl_render] shader \xEF\xBF\xBD warning"}));
}

TEST(RendererCreation, DebugOutputNeedsKhrDebug) {
  log::ScopedCapture capture(Level::Trace);
  FakeGl fake;
  // Even at Trace, without GL_KHR_debug no callback is installed.
  set_desktop_driver(fake, "GL_ARB_blend_func_extended");
  auto renderer = Renderer::create(fake.environment(), std::nullopt);
  ASSERT_TRUE(renderer.ok());
  EXPECT_EQ(fake.debug_callback, nullptr);
}

TEST(ContextReset, WithoutKhrRobustnessTheStatusIsNeverAsked) {
  // Without GL_KHR_robustness the lose-context strategy is set only to show it is never read; with
  // the extension the no-notification strategy still leaves resets disabled.
  for (const char* extensions : {"GL_KHR_debug", "GL_KHR_robustness"}) {
    log::ScopedCapture capture(Level::Info);
    FakeGl fake;
    set_desktop_driver(fake, extensions);
    // Without the extension the strategy is not even asked; with it, no-reset-notification.
    fake.reset_strategy =
        std::string_view(extensions) == "GL_KHR_debug" ? gl::GL_LOSE_CONTEXT_ON_RESET : gl::GL_NO_RESET_NOTIFICATION;
    // A guilty reset is waiting, yet was_context_reset must answer false without asking for it.
    fake.reset_status = gl::GL_GUILTY_CONTEXT_RESET;
    auto renderer = Renderer::create(fake.environment(), std::nullopt);
    ASSERT_TRUE(renderer.ok());
    EXPECT_FALSE((*renderer)->robustness());
    EXPECT_THAT(capture.records(), Contains(info(kTarget, "GPU reset notifications are disabled")));
    EXPECT_FALSE((*renderer)->was_context_reset());
    EXPECT_EQ(fake.reset_status_queries, 0);
  }
}

TEST(ContextReset, StatusesAreReportedByKind) {
  struct Case {
    gl::GLenum status;
    std::optional<std::string> logged;
  };
  // Any status other than the three reset kinds and GL_NO_ERROR is logged as invalid.
  const Case cases[] = {
      {gl::GL_NO_ERROR, std::nullopt},
      {gl::GL_GUILTY_CONTEXT_RESET, "GPU reset (guilty)"},
      {gl::GL_INNOCENT_CONTEXT_RESET, "GPU reset (innocent)"},
      {gl::GL_UNKNOWN_CONTEXT_RESET, "GPU reset (unknown)"},
      {0x1234, "GPU reset (invalid)"},
  };
  for (const Case& c : cases) {
    log::ScopedCapture capture(Level::Info);
    FakeGl fake;
    set_desktop_driver(fake, "GL_KHR_robustness");
    fake.reset_strategy = gl::GL_LOSE_CONTEXT_ON_RESET;
    auto renderer = Renderer::create(fake.environment(), std::nullopt);
    ASSERT_TRUE(renderer.ok());
    EXPECT_TRUE((*renderer)->robustness());
    EXPECT_THAT(capture.records(), Contains(info(kTarget, "GPU reset notifications are enabled")));
    capture.sink().clear();
    fake.reset_status = c.status;
    EXPECT_EQ((*renderer)->was_context_reset(), c.logged.has_value());
    // Each was_context_reset call asks the driver exactly once; creation asks nothing.
    EXPECT_EQ(fake.reset_status_queries, 1);
    if (c.logged) {
      EXPECT_THAT(capture.records(), ElementsAre(info(kTarget, *c.logged)));
    } else {
      EXPECT_THAT(capture.records(), IsEmpty());
    }
  }
}

TEST(RendererOperations, ClearPremultipliesAndResizeSetsViewportAndProjection) {
  FakeGl fake;
  set_desktop_driver(fake);
  auto renderer = Renderer::create(fake.environment(), std::nullopt);
  ASSERT_TRUE(renderer.ok());
  const gl::GLuint program = (*renderer)->text_program().program.id;

  fake.calls.clear();
  (*renderer)->clear(terminal::Rgb{255, 51, 0}, 0.5f);
  // The colour is scaled by its alpha: 255 × 0.5 / 255 = 0.5, 51 × 0.5 / 255 = 0.1, 0 stays 0.
  EXPECT_THAT(fake.calls, ElementsAre("glClearColor(0.5, 0.1, 0, 0.5)", "glClear(0x4000)"));

  fake.calls.clear();
  (*renderer)->resize(DisplaySize{800.9f, 600.2f, 10, 20, 5.5f, 4});
  // The viewport starts at the truncated padding (5, 4) and is 800.9 - 11 = 789.9 → 789 wide and
  // 600.2 - 8 = 592.2 → 592 high. The glUniform4f entry shows the four projection values; the fake
  // does not record the location.
  EXPECT_THAT(fake.calls, ElementsAre("glViewport(5, 4, 789, 592)", fmt::format("glUseProgram({})", program),
                                      "glUniform4f(-1, 1, 0.0025316456, -0.0033783785)", "glUseProgram(0)"));

  // Padding wider than the window: the viewport saturates nothing here, the projection is kept.
  fake.calls.clear();
  (*renderer)->resize(DisplaySize{10, 600, 10, 20, 6, 0});
  // No glUniform4f is issued between the two glUseProgram calls when the width comes out negative.
  EXPECT_THAT(fake.calls,
              ElementsAre("glViewport(6, 0, -2, 600)", fmt::format("glUseProgram({})", program), "glUseProgram(0)"));

  fake.calls.clear();
  (*renderer)->finish();
  EXPECT_THAT(fake.calls, ElementsAre("glFinish"));
}

TEST(RendererOperations, FloatToGlIntTruncatesSaturatesAndMapsNanToZero) {
  // Conversion truncates toward zero: 12.9 gives 12 and -12.9 gives -12.
  EXPECT_EQ(to_gl_int(12.9f), 12);
  EXPECT_EQ(to_gl_int(-12.9f), -12);
  EXPECT_EQ(to_gl_int(std::numeric_limits<float>::quiet_NaN()), 0);
  // Values beyond the GLint range, infinity included, clamp to its ends.
  EXPECT_EQ(to_gl_int(1e20f), std::numeric_limits<gl::GLint>::max());
  EXPECT_EQ(to_gl_int(-1e20f), std::numeric_limits<gl::GLint>::min());
  EXPECT_EQ(to_gl_int(std::numeric_limits<float>::infinity()), std::numeric_limits<gl::GLint>::max());
}

}  // namespace
}  // namespace vozizu::renderer
