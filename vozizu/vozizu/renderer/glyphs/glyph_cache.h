#pragma once
// The glyph cache: turns (character, face, size) into a Glyph placed in a texture atlas, loading each
// glyph once.
//
// It owns the font rasterizer and the four faces of the configured font (regular, bold, italic, bold
// italic; a styled face that equals the regular description or fails to load shares the regular
// face's key), and the regular face's metrics, from which the display computes the cell size.
// Box-drawing, block, sextant and powerline characters come from the built-in glyph painter when
// `builtin_box_drawing` is on.
//
// Glyph placement: every bitmap is moved by the glyph offset and re-based so that its `top` counts
// from the bottom of the cell (top + glyph_offset.y - descent). The renderers draw a zero-width
// character (at or above U+00A0) in the cell it is attached to: its ink stays where the font puts it
// when that is inside the cell, moves right by one advance when the font puts it over the character
// before, and is centred in the cell otherwise. A colour glyph is shrunk to fit its cells (two for a
// double-width character), keeping its proportions, and centred in them.
//
// Missing glyphs: a character the face lacks shows the face's placeholder image, stored once per
// face and size under character 0; zero-width characters never show it.
//
// The map only grows between resets; `reset` empties it and rewinds every atlas. It preloads the
// printable ASCII of the four faces only while their cells fit one atlas (up to about 50 x 55 pixels):
// rasterizing them at a few hundred points would block for seconds, at the largest size for a minute,
// so larger glyphs load when they are first drawn. One cache per window, used on the UI thread only.

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "vozizu/base/result.h"
#include "vozizu/config/sections/font.h"
#include "vozizu/platform/font_rasterizer.h"
#include "vozizu/renderer/builtin/font_metrics.h"
#include "vozizu/renderer/glyphs/glyph.h"
#include "vozizu/renderer/glyphs/load_glyph.h"

namespace vozizu::renderer {

using platform::FaceKey;
using platform::GlyphKey;

inline constexpr std::string_view kGlyphCacheLogTarget = config::kFontLoadLogTarget;

class GlyphCache {
 public:
  // Loads the faces and the metrics of `font` (its size already scaled by the window's scale
  // factor); the rasterizer's error when neither the configured nor the default family loads.
  static Result<std::unique_ptr<GlyphCache>, platform::RasterizerError> create(
      std::unique_ptr<platform::FontRasterizer> rasterizer, const config::FontConfig& font);

  // The glyph of `key`; never fails. `show_missing`: a character the face lacks shows the face's
  // placeholder (true for a cell's own character, false for the zero-width characters it carries).
  Glyph get(const GlyphKey& key, LoadGlyph& loader, bool show_missing);

  // Empties the cache, rewinds every atlas and preloads printable ASCII of the four faces (while
  // `preloads_common_glyphs`).
  void reset(LoadGlyph& loader);
  // Whether the printable ASCII of the four faces, at one cell each, fits one atlas.
  bool preloads_common_glyphs() const;

  // Reloads the faces and metrics for a changed font section. The offsets change even when loading
  // fails; nothing else does. Cached glyphs stay until the next reset.
  Result<void, platform::RasterizerError> update_font_size(const config::FontConfig& font);

  const FontMetrics& metrics() const { return metrics_; }
  PixelOffset font_offset() const { return font_offset_; }
  PixelOffset glyph_offset() const { return glyph_offset_; }
  std::uint32_t font_size() const { return font_size_; }
  FaceKey font_key() const { return font_key_; }
  FaceKey bold_key() const { return bold_key_; }
  FaceKey italic_key() const { return italic_key_; }
  FaceKey bold_italic_key() const { return bold_italic_key_; }
  bool builtin_box_drawing() const { return builtin_box_drawing_; }
  // The face for a cell's bold and italic flags.
  FaceKey face_for(bool bold, bool italic) const {
    if (bold) return italic ? bold_italic_key_ : bold_key_;
    return italic ? italic_key_ : font_key_;
  }
  std::size_t cached_glyphs() const { return cache_.size(); }

 private:
  struct FaceKeys {
    FaceKey regular = 0;
    FaceKey bold = 0;
    FaceKey italic = 0;
    FaceKey bold_italic = 0;
  };

  explicit GlyphCache(std::unique_ptr<platform::FontRasterizer> rasterizer);

  static Result<FaceKeys, platform::RasterizerError> compute_font_keys(platform::FontRasterizer& rasterizer,
                                                                       const config::FontConfig& font);
  static Result<FontMetrics, platform::RasterizerError> font_metrics(platform::FontRasterizer& rasterizer,
                                                                     FaceKey regular, std::uint32_t size,
                                                                     std::int8_t glyph_offset_y);
  // The printable ASCII characters of the four faces.
  static constexpr double kCommonGlyphs = 4 * 95;

  void load_common_glyphs(FaceKey face, LoadGlyph& loader);
  // `get` from the built-in painter on: the glyph of a key that is not cached.
  Glyph load_uncached(const GlyphKey& key, LoadGlyph& loader, bool show_missing);
  Glyph place(GlyphBitmap bitmap, LoadGlyph& loader) const;

  std::unordered_map<GlyphKey, Glyph, platform::GlyphKeyHash> cache_;
  std::unique_ptr<platform::FontRasterizer> rasterizer_;
  FaceKey font_key_ = 0;
  FaceKey bold_key_ = 0;
  FaceKey italic_key_ = 0;
  FaceKey bold_italic_key_ = 0;
  std::uint32_t font_size_ = 0;
  PixelOffset font_offset_;
  PixelOffset glyph_offset_;
  FontMetrics metrics_;
  bool builtin_box_drawing_ = true;
};

}  // namespace vozizu::renderer
