// A full screen of 200 x 50 coloured cells (8 x 16 pixels, built-in glyphs) per frame:
// - BM_DrawFrame: whole frames on the driver (Mesa llvmpipe), cleared, drawn and finished, for each
//   text renderer; items per second are frames per second.
// - BM_PrepareBatches: the CPU side alone (cell rules, line runs, records and batches) against a
//   function table that draws nothing, with glyphs from a hash map as a warm glyph cache gives them.

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "vozizu/platform/gl_testing.h"
#include "vozizu/renderer/draw/gles2_renderer.h"
#include "vozizu/renderer/draw/glsl3_renderer.h"
#include "vozizu/renderer/draw/rect_renderer.h"
#include "vozizu/renderer/draw/testing/atlas_glyphs.h"
#include "vozizu/renderer/draw/testing/coloured_screen.h"

namespace vozizu::renderer {
namespace {

// Both benchmarks use one grid geometry and one coloured screen of cells, and differ in what sits
// beneath the text renderer. BM_DrawFrame opens an offscreen GL target of kSize and lets
// Renderer::create pick a renderer or follow a preference. Each round then clears, has the text
// renderer draw the cells while collecting line runs into RenderLines, turns those runs into
// rectangles, draws them and finishes. BM_PrepareBatches builds the text renderer directly, on a
// table of GL entries that do nothing and a glyph source that never touches a texture, so only the
// CPU work is timed.
constexpr std::size_t kColumns = 200;
constexpr std::size_t kLines = 50;
// The surface is 1604 x 804 pixels: 200 columns of 8 and 50 lines of 16, each plus 4.
const DisplaySize kSize{kColumns * 8 + 4, kLines * 16 + 4, 8, 16, 2, 2};
const FontMetrics kMetrics{8, 16, -3, -1, 1, 5, 1};

std::vector<RenderableCell> screen() { return renderer::testing::coloured_screen(kColumns, kLines); }

void BM_DrawFrame(benchmark::State& state) {
  // Index 0 leaves the choice to Renderer::create, and 1 and 2 force the two GLES2 variants. The
  // label reports what was actually created, so for index 0 it shows which renderer was chosen.
  const std::optional<RendererPreference> preferences[] = {std::nullopt, RendererPreference::Gles2,
                                                           RendererPreference::Gles2Pure};
  auto target =
      platform::OffscreenGl::open(static_cast<std::uint32_t>(kSize.width), static_cast<std::uint32_t>(kSize.height));
  if (!target.ok()) {
    state.SkipWithError(target.error().message.c_str());
    return;
  }
  auto renderer = Renderer::create((*target)->context(), preferences[state.range(0)]);
  if (!renderer.ok()) {
    state.SkipWithError(renderer.error().message().c_str());
    return;
  }
  const gl::GlFunctions& gl = process_gl_functions((*target)->display());
  auto text = create_text_renderer(gl, **renderer);
  RectRenderer rects(gl, (*renderer)->rect_programs());
  testing::AtlasGlyphs glyphs(gl, 1024, kMetrics);
  (*renderer)->resize(kSize);
  const std::vector<RenderableCell> cells = screen();
  for (auto _ : state) {
    (*renderer)->clear(Rgb{0, 0, 0}, 1.0F);
    RenderLines lines;
    // Runs collected into `lines` during the cell pass become rectangles only afterwards, and they
    // are drawn after the text.
    text->draw_cells(kSize, glyphs, cells, {}, lines);
    std::vector<RenderRect> list = lines.rects(kMetrics, kSize);
    draw_rects(**renderer, rects, kSize, kMetrics, list);
    (*renderer)->finish();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  state.SetLabel((*renderer)->text_renderer_kind() == TextRendererKind::Glsl3 ? "glsl3"
                 : (*renderer)->dual_source_blending()                        ? "gles2"
                                                                              : "gles2-pure");
}
// Timed by wall clock rather than by the benchmark thread's CPU time.
BENCHMARK(BM_DrawFrame)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each character gets one cached 8 x 16 glyph on texture 1 at its first request. The flags, the
// bool and the bound texture are ignored.
class MapGlyphs : public GlyphSource {
 public:
  Glyph glyph(char32_t character, CellFlags, bool, BoundTexture&) override {
    auto [it, inserted] = glyphs_.try_emplace(character);
    if (inserted) {
      it->second.tex_id = 1;
      it->second.width = 8;
      it->second.height = 16;
      it->second.top = 16;
      // Spreads characters by code modulo 128: 'A' (65) gives 65 / 128 = 0.5078.
      it->second.uv_left = static_cast<float>(character % 128) / 128.0F;
    }
    return it->second;
  }

 private:
  std::unordered_map<char32_t, Glyph> glyphs_;
};

// Fills every entry listed by VOZIZU_GL_FUNCTIONS with a lambda that accepts any arguments and
// returns a value-initialised result of the entry's return type, void included. The renderers
// therefore run with no GL work done.
gl::GlFunctions null_table() {
  gl::GlFunctions t;
  using namespace gl;  // the table names its types unqualified
#define VOZIZU_NULL_ENTRY(ret, name, params, alternative) \
  t.name = [](auto...) -> ret {                           \
    using Result = ret;                                   \
    return Result();                                      \
  };
  VOZIZU_GL_FUNCTIONS(VOZIZU_NULL_ENTRY)
#undef VOZIZU_NULL_ENTRY
  return t;
}

void BM_PrepareBatches(benchmark::State& state) {
  const gl::GlFunctions gl = null_table();
  const TextProgram program{{1}, 1, 2, 3};
  std::unique_ptr<TextRenderer> text;
  if (state.range(0) == 0) {
    text = std::make_unique<Glsl3Renderer>(gl, program);
  } else {
    // The third argument is true only for index 1, which is labelled "gles2". Index 2 is labelled
    // "gles2-pure".
    text = std::make_unique<Gles2Renderer>(gl, program, state.range(0) == 1);
  }
  MapGlyphs glyphs;
  const std::vector<RenderableCell> cells = screen();
  for (auto _ : state) {
    RenderLines lines;
    text->draw_cells(kSize, glyphs, cells, {}, lines);
    std::vector<RenderRect> list = lines.rects(kMetrics, kSize);
    // Keeps the rectangle list from being optimised away. Nothing is drawn, so the cell pass and
    // the rectangle building are all that is timed.
    benchmark::DoNotOptimize(list.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  state.SetLabel(state.range(0) == 0 ? "glsl3" : state.range(0) == 1 ? "gles2" : "gles2-pure");
}
BENCHMARK(BM_PrepareBatches)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vozizu::renderer
