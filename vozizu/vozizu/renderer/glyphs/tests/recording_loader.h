#pragma once
// A LoadGlyph that keeps every bitmap it is given and answers a distinct glyph for each.

#include <vector>

#include "vozizu/renderer/glyphs/load_glyph.h"

namespace vozizu::renderer::testing {

class RecordingLoader final : public LoadGlyph {
 public:
  Glyph load_glyph(const GlyphBitmap& bitmap) override {
    loaded.push_back(bitmap);
    Glyph glyph;
    glyph.tex_id = static_cast<std::uint32_t>(loaded.size());
    glyph.top = static_cast<std::int16_t>(bitmap.top);
    glyph.left = static_cast<std::int16_t>(bitmap.left);
    glyph.width = static_cast<std::int16_t>(bitmap.width);
    glyph.height = static_cast<std::int16_t>(bitmap.height);
    return glyph;
  }
  void clear() override { ++clears; }

  std::vector<GlyphBitmap> loaded;
  int clears = 0;
};

}  // namespace vozizu::renderer::testing
