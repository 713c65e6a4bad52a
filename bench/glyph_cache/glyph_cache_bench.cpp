// Glyph lookups through the glyph cache with the system's rasterizer: 10,000 distinct glyphs (the 95
// printable ASCII characters and 9,905 CJK ideographs from U+4E00), cold (rasterized and placed in
// atlases) and warm (every one cached). The GL driver is a stand-in that names textures and ignores
// uploads, so the figures are the cache's and the rasterizer's own.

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

std::unique_ptr<GlyphCache> make_cache() {
  auto rasterizer = platform::create_font_rasterizer();
  if (!rasterizer) return nullptr;
  config::FontConfig font;
  font.normal.family = "DejaVu Sans Mono";
  auto cache = GlyphCache::create(std::move(rasterizer.value()), font);
  return cache ? std::move(cache.value()) : nullptr;
}

void BM_ColdLookups(benchmark::State& state) {
  const GlFunctions gl = null_gl();
  const std::vector<char32_t> characters = ascii_and_cjk();
  std::size_t atlases = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto cache = make_cache();
    if (!cache) {
      state.SkipWithError("no font");
      return;
    }
    AtlasList list(gl, false);
    GLuint active_tex = 0;
    AtlasLoader loader(list, active_tex);
    state.ResumeTiming();
    for (char32_t c : characters) {
      benchmark::DoNotOptimize(cache->get(GlyphKey{c, cache->font_key(), cache->font_size()}, loader, true));
    }
    state.PauseTiming();
    atlases = list.atlases().size();
    cache.reset();
    state.ResumeTiming();
  }
  state.counters["atlases"] = static_cast<double>(atlases);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(characters.size()));
}
BENCHMARK(BM_ColdLookups)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WarmLookups(benchmark::State& state) {
  const GlFunctions gl = null_gl();
  const std::vector<char32_t> characters = ascii_and_cjk();
  auto cache = make_cache();
  if (!cache) {
    state.SkipWithError("no font");
    return;
  }
  AtlasList list(gl, false);
  GLuint active_tex = 0;
  AtlasLoader loader(list, active_tex);
  for (char32_t c : characters) (void)cache->get(GlyphKey{c, cache->font_key(), cache->font_size()}, loader, true);
  for (auto _ : state) {
    for (char32_t c : characters) {
      benchmark::DoNotOptimize(cache->get(GlyphKey{c, cache->font_key(), cache->font_size()}, loader, true));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(characters.size()));
}
BENCHMARK(BM_WarmLookups)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vozizu::renderer
