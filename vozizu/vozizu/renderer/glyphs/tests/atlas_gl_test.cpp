// Atlases on a real driver (Mesa llvmpipe natively, WGL under Wine): creating textures, uploading
// RGB bitmaps of odd widths and RGBA bitmaps, on desktop and ES contexts, raises no GL error.

#include <gtest/gtest.h>

#include <array>

#include "vozizu/platform/gl_testing.h"
#include "vozizu/renderer/glyphs/load_glyph.h"

namespace vozizu::renderer {
namespace {

using platform::GlClientApi;
using platform::GlContextAttempt;
using platform::GlProfile;

GlyphBitmap bitmap(std::int32_t width, std::int32_t height, GlyphPixels::Format format) {
  GlyphBitmap result;
  result.width = width;
  result.height = height;
  result.buffer.format = format;
  const std::size_t channels = format == GlyphPixels::Format::Rgb ? 3 : 4;
  result.buffer.bytes.assign(static_cast<std::size_t>(width * height) * channels, 0xA0);
  return result;
}

TEST(AtlasGl, UploadsWithoutErrorsOnDesktopAndEsContexts) {
  for (const GlContextAttempt attempt : {GlContextAttempt{GlClientApi::OpenGl, 3, 3, GlProfile::Core},
                                         GlContextAttempt{GlClientApi::OpenGlEs, 2, 0, GlProfile::Core}}) {
    SCOPED_TRACE(attempt.api == GlClientApi::OpenGl ? "OpenGL 3.3" : "OpenGL ES 2.0");
    auto target = platform::OffscreenGl::open(16, 16, std::array{attempt});
    if (!target.ok()) {
      // A driver without ES contexts (WGL without the ES profile extension) tests the other only.
      ASSERT_EQ(attempt.api, GlClientApi::OpenGlEs) << target.error().message;
      continue;
    }
    gl::GlFunctions table;
    gl::load_gl_functions(
        table,
        [](const char* name, void* display) {
          return platform::load_gl_symbol(*static_cast<platform::GlDisplay*>(display), name);
        },
        &target.value()->display());
    const bool es = target.value()->context().is_es();
    while (table.glGetError() != gl::GL_NO_ERROR) {}
    {
      AtlasList atlases(table, es);
      gl::GLuint active_tex = 0;
      for (const auto& [width, height] : {std::pair{3, 5}, std::pair{7, 11}, std::pair{1, 1}, std::pair{0, 0}}) {
        const Glyph glyph = atlases.load_glyph(bitmap(width, height, GlyphPixels::Format::Rgb), active_tex);
        EXPECT_EQ(glyph.width, width);
      }
      EXPECT_TRUE(atlases.load_glyph(bitmap(9, 9, GlyphPixels::Format::Rgba), active_tex).multicolor);
      // Fill the first atlas: the next glyph goes to a second texture.
      (void)atlases.load_glyph(bitmap(1024, 1000, GlyphPixels::Format::Rgb), active_tex);
      const Glyph second = atlases.load_glyph(bitmap(1024, 100, GlyphPixels::Format::Rgb), active_tex);
      ASSERT_EQ(atlases.atlases().size(), 2U);
      EXPECT_EQ(second.tex_id, atlases.atlases()[1].id());
      EXPECT_NE(atlases.atlases()[0].id(), atlases.atlases()[1].id());
      EXPECT_EQ(table.glGetError(), gl::GL_NO_ERROR);
    }
    EXPECT_EQ(table.glGetError(), gl::GL_NO_ERROR);  // deleting the textures
  }
}

}  // namespace
}  // namespace vozizu::renderer
