// A whole frame of a 200 x 50 screen of coloured cells (8 x 16 pixels, built-in glyphs) with the
// title bar, the cursor and a message bar:
// - BM_DisplayFrame: on the driver (Mesa llvmpipe natively), cleared, drawn, finished; items per
//   second are frames per second.
// - BM_FrameComposition: the frame's own CPU work around the cells (overlay rectangles and strings,
//   damage) against a canvas that draws nothing.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "vozizu/display/frame.h"
#include "vozizu/display/gl_frame_canvas.h"
#include "vozizu/display/layout.h"
#include "vozizu/platform/gl_testing.h"
#include "vozizu/renderer/draw/testing/atlas_glyphs.h"
#include "vozizu/renderer/draw/testing/coloured_screen.h"

namespace vozizu::display {
namespace {

// The grid is 200 columns by 50 lines, 10000 cells per frame.
constexpr std::size_t kColumns = 200;
constexpr std::size_t kLines = 50;

// Computes the client area that this grid of 8 x 16 cells needs with `{2, 2}` and scale 1.0, then
// lays it out from that area in floats, as the size of a real window would be.
DisplaySize screen_size() {
  const ClientSize client = window_size_for_cells(kColumns, kLines, {8, 16}, {2, 2}, 1.0f);
  return compute_layout(
      {static_cast<float>(client.width), static_cast<float>(client.height), 1.0f, {8, 16}, {2, 2}, false});
}

std::vector<RenderableCell> screen() { return renderer::testing::coloured_screen(kColumns, kLines); }

// `contents` keeps raw pointers to `config` and `message`, so a `Frame` must outlive every draw; a
// copied `Frame` would still point into the original.
struct Frame {
  config::UiConfig config;
  event::Message message{"a warning", event::MessageType::Warning, std::nullopt};
  FrameContents contents;

  Frame() {
    contents.config = &config;
    contents.size = screen_size();
    contents.background = Rgb{0, 0, 0};
    // Fills the screen with coloured cells from the testing helper, so nearly every cell takes a
    // drawing path.
    contents.cells = screen();
    contents.cursor.shape = CursorShape::Block;
    contents.message = &message;
  }
};

void BM_DisplayFrame(benchmark::State& state) {
  Frame frame;
  const DisplaySize size = frame.contents.size;
  // The offscreen target takes the layout's pixel size; without a usable driver the benchmark is
  // skipped with the driver's message instead of failing.
  auto target =
      platform::OffscreenGl::open(static_cast<std::uint32_t>(size.width), static_cast<std::uint32_t>(size.height));
  if (!target.ok()) {
    state.SkipWithError(target.error().message.c_str());
    return;
  }
  auto created = renderer::Renderer::create((*target)->context(), std::nullopt);
  if (!created.ok()) {
    state.SkipWithError(created.error().message().c_str());
    return;
  }
  renderer::Renderer& gl_renderer = **created;
  const gl::GlFunctions& gl = renderer::process_gl_functions((*target)->display());
  auto text = renderer::create_text_renderer(gl, gl_renderer);
  renderer::RectRenderer rects(gl, gl_renderer.rect_programs());
  const renderer::FontMetrics metrics{8, 16, -3, -1, 1, 5, 1};
  renderer::testing::AtlasGlyphs glyphs(gl, 1024, metrics);
  // The renderer is resized to the layout before the canvas is built on it.
  gl_renderer.resize(renderer_size(size));
  // The canvas borrows the renderer, text and rectangle renderers and glyphs by pointer, so all of
  // them must outlive it.
  GlFrameCanvas canvas({&gl_renderer, text.get(), &rects, &glyphs, metrics, nullptr, nullptr}, size);
  DamageTracker damage(size.screen_lines, size.columns);
  Meter meter;
  for (auto _ : state) {
    draw_frame(canvas, damage, meter, frame.contents, [] { return FrameTimer::Clock::now(); });
    // Finishing each frame inside the loop keeps its rendering within the iteration it is timed
    // in.
    gl_renderer.finish();
    // Swapping the damage as a presented frame would leaves the tracker ready for the next draw.
    damage.swap_damage();
  }
  // One item per iteration, so items per second read as frames per second.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  // `cells_us` reports the meter's average.
  state.counters["cells_us"] = meter.average_us();
}
BENCHMARK(BM_DisplayFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// Draws nothing; the rectangles and strings it receives go to DoNotOptimize, so the work that
// builds them is still done and timed.
class NullCanvas final : public FrameCanvas {
 public:
  void clear(Rgb, float) override {}
  void draw_cells(std::span<const RenderableCell>, FrameDamage&) override {}
  std::vector<OverlayRect> cursor_rects(const RenderableCursor&, const DisplaySize&, float) override { return {}; }
  std::vector<OverlayRect> underline_rects(ViewportPoint, std::size_t, Rgb, const DisplaySize&) override { return {}; }
  void draw_rects(std::vector<OverlayRect> rects) override { benchmark::DoNotOptimize(rects.data()); }
  void draw_string(TextRun run) override { benchmark::DoNotOptimize(run.text.data()); }
  void notify_before_present() override {}
  Result<void> swap_buffers() override { return {}; }
};

void BM_FrameComposition(benchmark::State& state) {
  Frame frame;
  NullCanvas canvas;
  DamageTracker damage(frame.contents.size.screen_lines, frame.contents.size.columns);
  Meter meter;
  for (auto _ : state) {
    draw_frame(canvas, damage, meter, frame.contents, [] { return FrameTimer::Clock::now(); });
    // The damage is swapped as in `BM_DisplayFrame`, so both runs see the tracker in the same
    // state.
    damage.swap_damage();
  }
}
BENCHMARK(BM_FrameComposition)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vozizu::display
