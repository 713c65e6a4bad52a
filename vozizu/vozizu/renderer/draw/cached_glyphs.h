#pragma once
// The glyph source of a window: its glyph cache, loading missing glyphs into the text renderer's
// atlas list. An atlas upload binds its texture, so it clears the renderer's bound texture.

#include "vozizu/renderer/draw/glyph_source.h"
#include "vozizu/renderer/glyphs/glyph_cache.h"
#include "vozizu/renderer/glyphs/load_glyph.h"

namespace vozizu::renderer {

class CachedGlyphs final : public GlyphSource {
 public:
  CachedGlyphs(GlyphCache& cache, AtlasList& atlases) : cache_(cache), atlases_(atlases) {}

  Glyph glyph(char32_t character, terminal::CellFlags face, bool show_missing, BoundTexture& bound) override {
    AtlasLoader loader(atlases_, bound.id);
    const FaceKey font = cache_.face_for(terminal::contains(face, terminal::CellFlags::BOLD),
                                         terminal::contains(face, terminal::CellFlags::ITALIC));
    return cache_.get(GlyphKey{character, font, cache_.font_size()}, loader, show_missing);
  }

 private:
  GlyphCache& cache_;
  AtlasList& atlases_;
};

}  // namespace vozizu::renderer
