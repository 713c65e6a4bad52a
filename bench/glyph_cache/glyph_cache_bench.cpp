// Glyph lookups through the glyph cache with the system's rasterizer: 10,000 distinct glyphs (the 95
// printable ASCII characters and 9,905 CJK ideographs from U+4E00), cold (rasterized and placed in
// atlases) and warm (every one cached); and a window's start-up work at font sizes from 11 to 3999
// points (faces, metrics and the first reset with its preload). The GL driver is a stand-in that
// names textures and ignores uploads, so the figures are the cache's and the rasterizer's own.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "vozizu/platform/font_rasterizer.h"
#include "vozizu/renderer/glyphs/glyph_cache.h"
#include "vozizu/renderer/glyphs/load_glyph.h"

namespace vozizu::renderer {
namespace {

using namespace gl;

GLuint next_texture = 1;
void VOZIZU_GL_APIENTRY gen_textures(GLsizei count, GLuint* names) {
  for (GLsizei i = 0; i < count; ++i) names[i] = next_texture++;
}
void VOZIZU_GL_APIENTRY ignore_enum_int(GLenum, GLint) {}
void VOZIZU_GL_APIENTRY ignore_bind(GLenum, GLuint) {}
void VOZIZU_GL_APIENTRY ignore_delete(GLsizei, const GLuint*) {}
void VOZIZU_GL_APIENTRY ignore_parameter(GLenum, GLenum, GLint) {}
void VOZIZU_GL_APIENTRY ignore_image(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*) {}
void VOZIZU_GL_APIENTRY ignore_sub_image(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*) {}

GlFunctions null_gl() {
  GlFunctions gl;
  gl.glGenTextures = gen_textures;
  gl.glPixelStorei = ignore_enum_int;
  gl.glBindTexture = ignore_bind;
  gl.glDeleteTextures = ignore_delete;
  gl.glTexParameteri = ignore_parameter;
  gl.glTexImage2D = ignore_image;
  gl.glTexSubImage2D = ignore_sub_image;
  return gl;
}

std::vector<char32_t> ascii_and_cjk() {
  std::vector<char32_t> characters;
  for (char32_t c = 0x20; c <= 0x7E; ++c) characters.push_back(c);
  for (char32_t c = 0x4E00; characters.size() < 10'000; ++c) characters.push_back(c);
  return characters;
}

std::unique_ptr<GlyphCache> make_cache(std::uint32_t points) {
  auto rasterizer = platform::create_font_rasterizer();
  if (!rasterizer) return nullptr;
  config::FontConfig font;
  font.normal.family = "DejaVu Sans Mono";
  font.size.millionths = points * 1'000'000;
  auto cache = GlyphCache::create(std::move(rasterizer.value()), font);
  return cache ? std::move(cache.value()) : nullptr;
}

// A window's glyph cache with the atlases it loads into; no cache when the font is missing.
struct CacheAndAtlases {
  CacheAndAtlases(const GlFunctions& gl, std::uint32_t points) : cache(make_cache(points)), list(gl, false) {}

  std::unique_ptr<GlyphCache> cache;
  AtlasList list;
  GLuint active_tex = 0;
  AtlasLoader loader{list, active_tex};
};

void BM_ColdLookups(benchmark::State& state) {
  const GlFunctions gl = null_gl();
  const std::vector<char32_t> characters = ascii_and_cjk();
  std::size_t atlases = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto window = std::make_unique<CacheAndAtlases>(gl, 11);
    if (!window->cache) {
      state.SkipWithError("no font");
      return;
    }
    GlyphCache& cache = *window->cache;
    state.ResumeTiming();
    for (char32_t c : characters) {
      benchmark::DoNotOptimize(cache.get(GlyphKey{c, cache.font_key(), cache.font_size()}, window->loader, true));
    }
    state.PauseTiming();
    atlases = window->list.atlases().size();
    window.reset();
    state.ResumeTiming();
  }
  state.counters["atlases"] = static_cast<double>(atlases);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(characters.size()));
}
BENCHMARK(BM_ColdLookups)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WarmLookups(benchmark::State& state) {
  const GlFunctions gl = null_gl();
  const std::vector<char32_t> characters = ascii_and_cjk();
  CacheAndAtlases window(gl, 11);
  if (!window.cache) {
    state.SkipWithError("no font");
    return;
  }
  GlyphCache& cache = *window.cache;
  for (char32_t c : characters) (void)cache.get(GlyphKey{c, cache.font_key(), cache.font_size()}, window.loader, true);
  for (auto _ : state) {
    for (char32_t c : characters) {
      benchmark::DoNotOptimize(cache.get(GlyphKey{c, cache.font_key(), cache.font_size()}, window.loader, true));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(characters.size()));
}
BENCHMARK(BM_WarmLookups)->Unit(benchmark::kMicrosecond);

// What a window's display does with its glyph cache before the first frame, at a font size in points.
void BM_StartUp(benchmark::State& state) {
  const GlFunctions gl = null_gl();
  const auto points = static_cast<std::uint32_t>(state.range(0));
  std::size_t preloaded = 0;
  for (auto _ : state) {
    CacheAndAtlases window(gl, points);
    if (!window.cache) {
      state.SkipWithError("no font");
      return;
    }
    window.cache->reset(window.loader);
    preloaded = window.cache->cached_glyphs();
  }
  state.counters["preloaded"] = static_cast<double>(preloaded);
}
BENCHMARK(BM_StartUp)->Arg(11)->Arg(36)->Arg(72)->Arg(600)->Arg(3999)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace vozizu::renderer
