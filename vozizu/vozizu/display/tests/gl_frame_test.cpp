// Whole frames on a real driver (Mesa llvmpipe through headless EGL natively, WGL under Wine), read
// back with glReadPixels: the clear colour in the padding, cell backgrounds where the layout puts
// them, the title bar, an underline over its cell, the bell flash and the message bar.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vozizu/display/frame.h"
#include "vozizu/display/gl_frame_canvas.h"
#include "vozizu/display/layout.h"
#include "vozizu/platform/gl_testing.h"
#include "vozizu/renderer/draw/testing/atlas_glyphs.h"

namespace vozizu::display {
namespace {

using Pixel = std::array<int, 3>;

constexpr Rgb kBackground{10, 20, 30};
constexpr Rgb kRed{200, 0, 0};
constexpr Rgb kGreen{0, 200, 0};
constexpr Rgb kBlue{0, 0, 200};
constexpr Rgb kWhite{255, 255, 255};

// A 200 x 140 window with 10 x 20 cells and padding 2: padding 2 x 38, a grid of 19 x 3 cells.
class GlFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    size = compute_layout({200, 140, 1.0f, {10, 20}, {2, 2}, false});
    ASSERT_EQ(size.columns, 19u);
    ASSERT_EQ(size.screen_lines, 3u);
    auto opened = platform::OffscreenGl::open(200, 140);
    ASSERT_TRUE(opened.ok()) << opened.error().message;
    target = std::move(*opened);
    platform::GlDisplay& display = target->display();
    gl::load_gl_functions(
        gl,
        [](const char* name, void* context) {
          return platform::load_gl_symbol(*static_cast<platform::GlDisplay*>(context), name);
        },
        &display);
    extensions = renderer::read_gl_extensions(gl);
    renderer::GlEnvironment environment{&gl, [this]() -> const renderer::ExtensionSet& { return extensions; },
                                        target->context().is_es()};
    auto created = renderer::Renderer::create(environment, std::nullopt);
    ASSERT_TRUE(created.ok()) << created.error().message();
    gl_renderer = std::move(*created);
    text = renderer::create_text_renderer(gl, *gl_renderer);
    rects = std::make_unique<renderer::RectRenderer>(gl, gl_renderer->rect_programs());
    metrics.average_advance = 10;
    metrics.line_height = 20;
    metrics.descent = -4;
    metrics.underline_position = -2;
    metrics.underline_thickness = 2;
    metrics.strikeout_position = 6;
    metrics.strikeout_thickness = 2;
    glyphs = std::make_unique<renderer::testing::AtlasGlyphs>(gl, 256, metrics);
    gl_renderer->resize(renderer_size(size));

    contents.config = &config;
    contents.size = size;
    contents.background = kBackground;
  }

  void TearDown() override {
    glyphs.reset();
    rects.reset();
    text.reset();
    gl_renderer.reset();
  }

  void draw() {
    GlFrameCanvas canvas({gl_renderer.get(), text.get(), rects.get(), glyphs.get(), metrics, nullptr, nullptr}, size);
    DamageTracker damage(size.screen_lines, size.columns);
    Meter meter;
    draw_frame(canvas, damage, meter, contents, [] { return FrameTimer::Clock::now(); });
    gl_renderer->finish();
    frame.assign(200 * 140 * 4, 0);
    gl.glPixelStorei(gl::GL_PACK_ALIGNMENT, 1);
    gl.glReadPixels(0, 0, 200, 140, gl::GL_RGBA, gl::GL_UNSIGNED_BYTE, frame.data());
    ASSERT_EQ(gl.glGetError(), gl::GL_NO_ERROR);
  }

  // The pixel at (x, y) from the window's top-left corner.
  Pixel at(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(139 - y) * 200 + x) * 4;
    return {frame[i], frame[i + 1], frame[i + 2]};
  }

  // The centre of a cell.
  Pixel cell_centre(std::size_t line, std::size_t column) const {
    return at(static_cast<int>(size.padding_x + size.cell_width * column + size.cell_width / 2),
              static_cast<int>(size.padding_y + size.cell_height * line + size.cell_height / 2));
  }

  static RenderableCell cell(std::size_t line, std::size_t column, Rgb bg, CellFlags flags = CellFlags::None) {
    RenderableCell out;
    out.point = {line, column};
    out.character = U' ';
    out.fg = kWhite;
    out.underline = kWhite;
    out.bg = bg;
    out.bg_alpha = 1;
    out.flags = flags;
    return out;
  }

  DisplaySize size;
  config::UiConfig config;
  FrameContents contents;
  std::unique_ptr<platform::OffscreenGl> target;
  gl::GlFunctions gl;
  renderer::ExtensionSet extensions;
  std::unique_ptr<renderer::Renderer> gl_renderer;
  std::unique_ptr<renderer::TextRenderer> text;
  std::unique_ptr<renderer::RectRenderer> rects;
  renderer::FontMetrics metrics;
  std::unique_ptr<renderer::testing::AtlasGlyphs> glyphs;
  std::vector<std::uint8_t> frame;
};

Pixel pixel(Rgb c) { return {c.r, c.g, c.b}; }

TEST_F(GlFrameTest, StaticScreenLandsOnItsCells) {
  contents.cells = {cell(0, 0, kRed), cell(1, 5, kGreen), cell(2, 18, kBlue)};
  draw();
  EXPECT_EQ(cell_centre(0, 0), pixel(kRed));
  EXPECT_EQ(cell_centre(1, 5), pixel(kGreen));
  EXPECT_EQ(cell_centre(2, 18), pixel(kBlue));
  EXPECT_EQ(cell_centre(1, 4), pixel(kBackground));
  // Padding: left, right of the last column and below the grid.
  EXPECT_EQ(at(0, 60), pixel(kBackground));
  EXPECT_EQ(at(197, 60), pixel(kBackground));
  EXPECT_EQ(at(100, 130), pixel(kBackground));
  // The title bar's own colour across the top.
  EXPECT_EQ(at(100, 2), pixel(title_bar_rects(200, std::nullopt).at(0).color));
}

TEST_F(GlFrameTest, UnderlineIsDrawnUnderItsCell) {
  contents.cells = {cell(1, 3, kBackground, CellFlags::UNDERLINE)};
  draw();
  // The underline lies in the cell's lower part, in the text colour; the cell's top stays clear.
  const int x = static_cast<int>(size.padding_x + 3 * 10 + 5);
  const int top = static_cast<int>(size.padding_y + 20);
  bool underlined = false;
  for (int y = top + 10; y < top + 20; ++y) underlined = underlined || at(x, y) == pixel(kWhite);
  EXPECT_TRUE(underlined);
  EXPECT_EQ(at(x, top + 2), pixel(kBackground));
  EXPECT_EQ(at(x + 20, top + 18), pixel(kBackground));
}

TEST_F(GlFrameTest, BellFlashAndMessageBar) {
  config.bell.color = kWhite;
  contents.bell_intensity = 1.0;
  contents.cells = {cell(0, 0, kRed)};
  draw();
  EXPECT_EQ(cell_centre(0, 0), pixel(kWhite));
  EXPECT_EQ(at(100, 130), pixel(kWhite));

  contents.bell_intensity = 0;
  contents.size.screen_lines = 2;  // the message bar takes the last line
  const event::Message message{"oops", event::MessageType::Warning, std::nullopt};
  contents.message = &message;
  size = contents.size;
  draw();
  // The bar runs from the line below the grid to the window's bottom in the warning colour.
  EXPECT_EQ(at(199, 139), pixel(config.colors.normal.yellow));
  EXPECT_EQ(at(199, static_cast<int>(size.padding_y + 2 * 20) - 1), pixel(kBackground));
}

}  // namespace
}  // namespace vozizu::display
