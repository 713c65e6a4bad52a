/*
 * Opens an off-screen GL target for one variant, loads GL functions through that target's display,
 * then builds the renderer, its text and rect renderers and an AtlasGlyphs, and sizes the renderer
 * to the window. Each draw clears to kClear, draws the cells, then their lines and any extra
 * rectangles, finishes, and reads the whole frame back into a byte buffer that at() indexes from
 * the top-left corner. The free helpers build, blend, compare and print pixels, and build cells
 * with common defaults.
 */
#pragma once
// Test support for frames drawn on a real driver (Mesa llvmpipe through headless EGL natively, WGL
// under Wine) and read back: an off-screen target with the renderer, one text renderer variant, the
// rect renderer and glyphs placed in small textures; pixel helpers.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "vozizu/platform/gl_testing.h"
#include "vozizu/renderer/draw/rect_renderer.h"
#include "vozizu/renderer/draw/testing/atlas_glyphs.h"
#include "vozizu/renderer/draw/text_renderer.h"

namespace vozizu::renderer::testing {

using platform::GlClientApi;
using platform::GlContextAttempt;
using platform::GlProfile;

inline constexpr GlContextAttempt kCore33{GlClientApi::OpenGl, 3, 3, GlProfile::Core};
inline constexpr GlContextAttempt kEs20{GlClientApi::OpenGlEs, 2, 0, GlProfile::Core};

// The name doubles as the test name through PrintTo; the preference goes to Renderer::create as it
// is.
struct Variant {
  const char* name;
  GlContextAttempt attempt;
  std::optional<RendererPreference> preference;
};

inline void PrintTo(const Variant& variant, std::ostream* out) { *out << variant.name; }

// Tests pick entries by index: the first three share the 3.3 core context and differ only in
// preference, and the fourth asks for an ES 2.0 context.
inline const Variant kVariants[] = {
    {"Glsl3", kCore33, std::nullopt},
    {"Gles2", kCore33, RendererPreference::Gles2},
    {"Gles2Pure", kCore33, RendererPreference::Gles2Pure},
    {"EsContext", kEs20, std::nullopt},
};

using Pixel = std::array<int, 3>;

// One window's drawing: an off-screen target, the renderer, its text and rect renderers and glyphs.
class Scene {
 public:
  static std::unique_ptr<Scene> open(const Variant& variant, const DisplaySize& size, const FontMetrics& metrics,
                                     int texture_size) {
    // Only the variant's own attempt is offered, so a driver without that context fails the test
    // with the target's error.
    const GlContextAttempt attempts[] = {variant.attempt};
    auto target = platform::OffscreenGl::open(static_cast<std::uint32_t>(size.width),
                                              static_cast<std::uint32_t>(size.height), attempts);
    if (!target.ok()) {
      ADD_FAILURE() << target.error().message;
      return nullptr;
    }
    std::unique_ptr<Scene> scene(new Scene);
    scene->target_ = std::move(*target);
    scene->size = size;
    scene->metrics = metrics;
    platform::GlDisplay& display = scene->target_->display();
    gl::load_gl_functions(
        scene->gl,
        [](const char* name, void* context) {
          return platform::load_gl_symbol(*static_cast<platform::GlDisplay*>(context), name);
        },
        &display);
    scene->extensions_ = read_gl_extensions(scene->gl);
    // The extension callback keeps this raw pointer; the Scene lives on the heap behind a
    // unique_ptr, so the address stays valid as long as the renderer that holds the callback.
    Scene* self = scene.get();
    GlEnvironment environment{&scene->gl, [self]() -> const ExtensionSet& { return self->extensions_; },
                              scene->target_->context().is_es()};
    auto renderer = Renderer::create(environment, variant.preference);
    if (!renderer.ok()) {
      ADD_FAILURE() << renderer.error().message();
      return nullptr;
    }
    scene->renderer = std::move(*renderer);
    scene->text = create_text_renderer(scene->gl, *scene->renderer);
    scene->rects = std::make_unique<RectRenderer>(scene->gl, scene->renderer->rect_programs());
    scene->glyphs = std::make_unique<AtlasGlyphs>(scene->gl, texture_size, metrics);
    scene->renderer->resize(size);
    return scene;
  }

  // Members are destroyed in reverse order of declaration, which would take target_ and its
  // context first; these resets release the GL objects while the context still exists.
  ~Scene() {
    glyphs.reset();
    rects.reset();
    text.reset();
    renderer.reset();
  }

  // Clears, draws the cells, then their lines and the extra rectangles.
  void draw(const std::vector<RenderableCell>& cells, std::vector<RenderRect> extra = {}) {
    draw_from(*glyphs, cells, std::move(extra));
  }
  // The same with the glyphs of `source`.
  void draw_from(GlyphSource& source, const std::vector<RenderableCell>& cells, std::vector<RenderRect> extra = {}) {
    // Clearing first makes every pixel that no cell or rectangle covers read as kClear.
    renderer->clear(kClear, 1.0F);
    RenderLines lines;
    text->draw_cells(size, source, cells, {}, lines);
    // Lines gathered by draw_cells become rectangles, and the extra ones come after them, so
    // cursors are drawn over underlines.
    std::vector<RenderRect> list = lines.rects(metrics, size);
    list.insert(list.end(), extra.begin(), extra.end());
    draw_rects(*renderer, *rects, size, metrics, list);
    renderer->finish();
    read();
  }

  // The pixel at (x, y) from the window's top-left corner.
  Pixel at(int x, int y) const {
    const int width = static_cast<int>(size.width);
    const int height = static_cast<int>(size.height);
    // glReadPixels stores the bottom row first, so window row y is stored row height-1-y; with
    // height 42, y = 0 reads stored row 41, at 4 bytes per pixel.
    const std::size_t i = (static_cast<std::size_t>(height - 1 - y) * width + x) * 4;
    return {frame_[i], frame_[i + 1], frame_[i + 2]};
  }

  static constexpr Rgb kClear{10, 20, 30};

  // Whether the context is an OpenGL ES context (atlases expand coverage to RGBA there).
  bool is_es() const { return target_->context().is_es(); }

  gl::GlFunctions gl;
  DisplaySize size;
  FontMetrics metrics;
  std::unique_ptr<Renderer> renderer;
  std::unique_ptr<TextRenderer> text;
  std::unique_ptr<RectRenderer> rects;
  std::unique_ptr<AtlasGlyphs> glyphs;

 private:
  Scene() = default;
  void read() {
    const int width = static_cast<int>(size.width);
    const int height = static_cast<int>(size.height);
    frame_.assign(static_cast<std::size_t>(width) * height * 4, 0);
    // Rows are packed without padding, matching the width * 4 stride that at() assumes.
    gl.glPixelStorei(gl::GL_PACK_ALIGNMENT, 1);
    gl.glReadPixels(0, 0, width, height, gl::GL_RGBA, gl::GL_UNSIGNED_BYTE, frame_.data());
    EXPECT_EQ(gl.glGetError(), gl::GL_NO_ERROR);
  }

  std::unique_ptr<platform::OffscreenGl> target_;
  ExtensionSet extensions_;
  std::vector<std::uint8_t> frame_;
};

inline Pixel pixel(Rgb c) { return {c.r, c.g, c.b}; }

// Rounds to the nearest integer: under 0, over 200 and coverage 252/255 give 197.65, so 198.
inline Pixel mix(Pixel under, Pixel over, float coverage) {
  Pixel out{};
  for (int i = 0; i < 3; ++i) out[i] = static_cast<int>(std::lround(under[i] * (1 - coverage) + over[i] * coverage));
  return out;
}

// Checks each channel separately, so a tolerance of 0 demands an exact match.
inline bool near(Pixel a, Pixel b, int tolerance) {
  for (int i = 0; i < 3; ++i) {
    if (std::abs(a[i] - b[i]) > tolerance) return false;
  }
  return true;
}

inline std::string text(Pixel p) {
  return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
}

// The underline colour follows the text colour.
inline RenderableCell cell(std::size_t line, std::size_t column, char32_t c, Rgb fg, Rgb bg, float bg_alpha = 1.0F,
                           CellFlags flags = CellFlags::None) {
  RenderableCell out;
  out.point = {line, column};
  out.character = c;
  out.fg = fg;
  out.bg = bg;
  out.underline = fg;
  out.bg_alpha = bg_alpha;
  out.flags = flags;
  return out;
}

}  // namespace vozizu::renderer::testing
