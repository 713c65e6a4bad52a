// The renderer on a real driver (Mesa llvmpipe): every renderer kind builds all its programs
// without a GL error, and the clear colour reads back exactly, premultiplied.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <vector>

#include "vozizu/base/log_capture.h"
#include "vozizu/platform/gl_testing.h"
#include "vozizu/renderer/renderer.h"

namespace vozizu::renderer {
namespace {

using platform::GlClientApi;
using platform::GlContextAttempt;
using platform::GlProfile;

constexpr GlContextAttempt kCore33{GlClientApi::OpenGl, 3, 3, GlProfile::Core};
constexpr GlContextAttempt kEs20{GlClientApi::OpenGlEs, 2, 0, GlProfile::Core};
constexpr GlContextAttempt kCompat21{GlClientApi::OpenGl, 2, 1, GlProfile::Compatibility};

// A renderer's view of the current context, with its own function table and extension set (the
// process-wide ones are loaded once, with whichever context comes first).
struct Driver {
  explicit Driver(platform::OffscreenGl& target) {
    gl::load_gl_functions(
        table,
        [](const char* name, void* display) {
          return platform::load_gl_symbol(*static_cast<platform::GlDisplay*>(display), name);
        },
        &target.display());
    extensions = read_gl_extensions(table);
    es_context = target.context().is_es();
  }
  GlEnvironment environment() {
    return GlEnvironment{&table, [this]() -> const ExtensionSet& { return extensions; }, es_context};
  }
  std::array<std::uint8_t, 4> pixel(int x, int y) const {
    std::array<std::uint8_t, 4> rgba{};
    table.glPixelStorei(gl::GL_PACK_ALIGNMENT, 1);
    table.glReadPixels(x, y, 1, 1, gl::GL_RGBA, gl::GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
  }

  gl::GlFunctions table;
  ExtensionSet extensions;
  bool es_context = false;
};

struct Case {
  const char* name;
  std::vector<GlContextAttempt> attempts;
  std::optional<RendererPreference> preference;
  bool es_context;
  TextRendererKind kind;
  std::optional<bool> dual_source;  // none: whatever the driver offers
};

class RendererOnDriver : public ::testing::TestWithParam<Case> {};

TEST_P(RendererOnDriver, BuildsAllProgramsWithoutErrorAndClearsExactly) {
  const Case& c = GetParam();
  log::ScopedCapture capture(log::Level::Info);
  auto target = platform::OffscreenGl::open(64, 32, c.attempts);
  ASSERT_TRUE(target.ok()) << target.error().message;
  Driver driver(**target);
  ASSERT_EQ(driver.es_context, c.es_context);

  auto renderer = Renderer::create(driver.environment(), c.preference);
  ASSERT_TRUE(renderer.ok()) << renderer.error().message();
  EXPECT_EQ(driver.table.glGetError(), gl::GL_NO_ERROR);
  EXPECT_EQ((*renderer)->text_renderer_kind(), c.kind);
  if (c.dual_source) {
    EXPECT_EQ((*renderer)->dual_source_blending(), *c.dual_source);
  }
  EXPECT_NE((*renderer)->text_program().program.id, 0u);
  for (const RectShaderProgram& rect : (*renderer)->rect_programs()) EXPECT_NE(rect.program.id, 0u);
  EXPECT_THAT(capture.records(), ::testing::Not(::testing::Contains(::testing::Field(
                                     &log::CapturedRecord::text, ::testing::HasSubstr("falling back")))));

  const DisplaySize size{64, 32, 8, 16, 2, 1};
  (*renderer)->resize(size);
  (*renderer)->clear(terminal::Rgb{200, 100, 50}, 1.0f);
  EXPECT_EQ(driver.pixel(0, 0), (std::array<std::uint8_t, 4>{200, 100, 50, 255}));
  (*renderer)->clear(terminal::Rgb{200, 100, 50}, 0.6f);
  EXPECT_EQ(driver.pixel(63, 31), (std::array<std::uint8_t, 4>{120, 60, 30, 153}));
  (*renderer)->begin_rects(size);
  (*renderer)->end_rects(size);
  (*renderer)->finish();
  EXPECT_EQ(driver.table.glGetError(), gl::GL_NO_ERROR);
  EXPECT_FALSE((*renderer)->was_context_reset());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RendererOnDriver,
    ::testing::Values(
        Case{"Glsl3", {kCore33}, std::nullopt, false, TextRendererKind::Glsl3, true},
        Case{"Gles2", {kCore33}, RendererPreference::Gles2, false, TextRendererKind::Gles2, true},
        Case{"Gles2Pure", {kCore33}, RendererPreference::Gles2Pure, false, TextRendererKind::Gles2, false},
        Case{"EsContext", {kEs20}, std::nullopt, true, TextRendererKind::Gles2, std::nullopt},
        Case{"EsContextPure", {kEs20}, RendererPreference::Gles2Pure, true, TextRendererKind::Gles2, false},
        Case{"Compatibility", {kCompat21}, RendererPreference::Gles2Pure, false, TextRendererKind::Gles2, false}),
    [](const ::testing::TestParamInfo<Case>& param_info) { return std::string(param_info.param.name); });

// The program's own path: the process-wide function table and extension set, the default context
// attempts, and driver debug output at level Debug.
TEST(RendererOnDriverDefaults, ProcessWideTableAndDebugOutput) {
  log::ScopedCapture capture(log::Level::Debug);
  auto target = platform::OffscreenGl::open(16, 16);
  ASSERT_TRUE(target.ok()) << target.error().message;
  auto renderer = Renderer::create((*target)->context(), std::nullopt);
  ASSERT_TRUE(renderer.ok()) << renderer.error().message();
  const gl::GlFunctions& gl = process_gl_functions((*target)->display());
  EXPECT_EQ(gl.glGetError(), gl::GL_NO_ERROR);
  if (process_gl_extensions(gl).contains("GL_KHR_debug")) {
    EXPECT_THAT(capture.records(), ::testing::Contains(log::CapturedRecord{log::Level::Debug, "vozizu::renderer",
                                                                           "Enabled debug logging for OpenGL"}));
  }
  // A display that supports robustness gets a robust context, whose resets are then reported.
  EXPECT_EQ((*renderer)->robustness(), (*target)->display().supports_robustness());
  EXPECT_FALSE((*renderer)->was_context_reset());
  // A second renderer on the same context reuses the table.
  auto second = Renderer::create((*target)->context(), RendererPreference::Gles2Pure);
  ASSERT_TRUE(second.ok()) << second.error().message();
  EXPECT_EQ(&process_gl_functions((*target)->display()), &gl);
}

#if defined(_WIN32)
// Without an EGL library (as under Wine) `prefer_egl` falls back to WGL.
TEST(GlDisplayOnDriver, PreferEglFallsBackToWglWithoutAnEglLibrary) {
  log::ScopedCapture capture(log::Level::Info);
  auto target = platform::OffscreenGl::open(16, 16, platform::kGlContextAttempts, true);
  ASSERT_TRUE(target.ok()) << target.error().message;
  EXPECT_EQ((*target)->display().api(), platform::GlDisplayApi::Wgl);
  EXPECT_THAT(capture.records(),
              ::testing::Contains(log::CapturedRecord{log::Level::Info, "vozizu::renderer::platform", "Using WGL"}));
}
#endif

}  // namespace
}  // namespace vozizu::renderer
