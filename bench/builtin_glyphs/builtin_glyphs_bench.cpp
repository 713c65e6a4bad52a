// Painting every built-in glyph once, as the glyph cache does after a reset or a font size change,
// at two common cell sizes; and the most expensive families (anti-aliased arcs and diagonals) alone.

#include <benchmark/benchmark.h>

#include <vector>

#include "vozizu/renderer/builtin/builtin_font.h"

namespace {

using vozizu::renderer::FontMetrics;
using vozizu::renderer::PixelOffset;
namespace builtin_font = vozizu::renderer::builtin_font;

void paint_all(benchmark::State& state, const std::vector<char32_t>& characters) {
  FontMetrics metrics;
  metrics.average_advance = static_cast<double>(state.range(0));
  metrics.line_height = static_cast<double>(state.range(1));
  metrics.descent = -4.0F;
  std::int64_t pixels = 0;
  for (auto _ : state) {
    for (char32_t c : characters) {
      auto glyph = builtin_font::render_glyph(c, metrics, PixelOffset{}, PixelOffset{});
      benchmark::DoNotOptimize(glyph);
      if (glyph) pixels += static_cast<std::int64_t>(glyph->width) * glyph->height;
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(characters.size()));
  state.counters["pixels/s"] = benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kIsRate);
}

void BM_AllBuiltinGlyphs(benchmark::State& state) { paint_all(state, builtin_font::builtin_characters()); }
BENCHMARK(BM_AllBuiltinGlyphs)->Args({10, 20})->Args({20, 40})->Unit(benchmark::kMicrosecond);

void BM_ArcsAndDiagonals(benchmark::State& state) {
  paint_all(state, {0x256D, 0x256E, 0x256F, 0x2570, 0x2571, 0x2572, 0x2573});
}
BENCHMARK(BM_ArcsAndDiagonals)->Args({10, 20})->Args({20, 40})->Unit(benchmark::kMicrosecond);

}  // namespace
