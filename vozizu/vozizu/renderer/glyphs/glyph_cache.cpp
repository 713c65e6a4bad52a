#include "vozizu/renderer/glyphs/glyph_cache.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "vozizu/base/log.h"
#include "vozizu/platform/font_glyph_resample.h"
#include "vozizu/renderer/builtin/builtin_font.h"
#include "vozizu/unicode/width.h"

namespace vozizu::renderer {

using platform::FaceDescription;
using platform::FontRasterizer;
using platform::FontSlant;
using platform::FontStyleAxes;
using platform::FontWeight;
using platform::RasterizerError;

namespace {

constexpr std::string_view kDefaultFamily = "Consolas";

// Truncation toward zero; NaN counts as 0 and values beyond the i32 range saturate.
std::int32_t truncate_to_i32(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
    return std::numeric_limits<std::int32_t>::max();
  }
  if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
    return std::numeric_limits<std::int32_t>::min();
  }
  return static_cast<std::int32_t>(value);
}

std::int32_t saturating_sum(std::int64_t a, std::int64_t b, std::int64_t c = 0) {
  const std::int64_t sum = a + b + c;
  if (sum > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (sum < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(sum);
}

FaceDescription describe(std::string family, const std::optional<std::string>& style, FontStyleAxes axes) {
  if (style) return FaceDescription{std::move(family), *style};
  return FaceDescription{std::move(family), axes};
}

// The bitmap that draws nothing, placed for characters that have no image to show.
GlyphBitmap empty_bitmap() {
  GlyphBitmap bitmap;
  bitmap.character = U' ';
  return bitmap;
}

// Where a zero-width character's ink goes in the cell it is drawn over. Fonts place such marks in
// one of two ways: with an advance of their own and the ink inside it (most monospace fonts), or
// with no advance and the ink left of the pen, over the character before (proportional fonts, and
// so most fallback faces); some put the ink partly left of the pen, relying on positioning tables
// the terminal does not apply. The mark keeps its place when its ink lies inside the cell, moves
// one advance right when that brings it inside, and is centred in the cell otherwise.
std::int32_t mark_left(std::int32_t left, std::int32_t width, std::int32_t cell_width, std::int32_t advance) {
  const auto inside = [&](std::int64_t x) { return x >= 0 && x + width <= cell_width; };
  if (inside(left)) return left;
  if (inside(static_cast<std::int64_t>(left) + advance)) return left + advance;
  return (cell_width - width) / 2;
}

PixelOffset offset_of(const config::Delta<std::int8_t>& delta) { return PixelOffset{delta.x, delta.y}; }

}  // namespace

GlyphCache::GlyphCache(std::unique_ptr<FontRasterizer> rasterizer) : rasterizer_(std::move(rasterizer)) {}

Result<std::unique_ptr<GlyphCache>, RasterizerError> GlyphCache::create(std::unique_ptr<FontRasterizer> rasterizer,
                                                                        const config::FontConfig& font) {
  auto keys = compute_font_keys(*rasterizer, font);
  if (!keys) return keys.error();
  const std::uint32_t size = font.size.millionths;
  auto metrics = font_metrics(*rasterizer, keys->regular, size, font.glyph_offset.y);
  if (!metrics) return metrics.error();

  std::unique_ptr<GlyphCache> cache(new GlyphCache(std::move(rasterizer)));
  cache->font_key_ = keys->regular;
  cache->bold_key_ = keys->bold;
  cache->italic_key_ = keys->italic;
  cache->bold_italic_key_ = keys->bold_italic;
  cache->font_size_ = size;
  cache->font_offset_ = offset_of(font.offset);
  cache->glyph_offset_ = offset_of(font.glyph_offset);
  cache->metrics_ = *metrics;
  cache->builtin_box_drawing_ = font.builtin_box_drawing;
  return cache;
}

Result<GlyphCache::FaceKeys, RasterizerError> GlyphCache::compute_font_keys(FontRasterizer& rasterizer,
                                                                            const config::FontConfig& font) {
  const std::uint32_t size = font.size.millionths;
  const FaceDescription regular_description = describe(font.normal.family, font.normal.style, {});

  // The family the regular face was loaded from: the configured one, the default, or an installed
  // substitute when neither exists.
  std::string loaded_family = font.normal.family;
  auto regular = rasterizer.load_face(regular_description, size);
  if (!regular) {
    log::error(kGlyphCacheLogTarget, "{}", regular.error().message);
    loaded_family = kDefaultFamily;
    regular = rasterizer.load_face(FaceDescription{loaded_family, FontStyleAxes{}}, size);
    if (!regular) {
      const RasterizerError default_error = regular.error();
      for (std::string& family : rasterizer.fallback_families()) {
        regular = rasterizer.load_face(FaceDescription{family, FontStyleAxes{}}, size);
        if (regular) {
          log::warn(kGlyphCacheLogTarget, "Font family \"{}\" is not installed; using \"{}\"", kDefaultFamily, family);
          loaded_family = std::move(family);
          break;
        }
      }
      if (!regular) return default_error;
    }
  }

  FaceKeys keys;
  keys.regular = *regular;
  // A styled face without a family of its own follows the family the regular face came from, so
  // that a substitute family keeps its bold and italic faces.
  auto styled = [&](const config::SecondaryFontDescription& face, FontStyleAxes axes) -> FaceKey {
    const FaceDescription description = describe(face.family.value_or(font.normal.family), face.style, axes);
    if (description == regular_description) return keys.regular;
    FaceDescription to_load = description;
    if (!face.family) to_load.family = loaded_family;
    auto loaded = rasterizer.load_face(to_load, size);
    return loaded ? *loaded : keys.regular;
  };
  keys.bold = styled(font.bold, FontStyleAxes{FontSlant::Normal, FontWeight::Bold});
  keys.italic = styled(font.italic, FontStyleAxes{FontSlant::Italic, FontWeight::Normal});
  keys.bold_italic = styled(font.bold_italic, FontStyleAxes{FontSlant::Italic, FontWeight::Bold});
  return keys;
}

Result<FontMetrics, RasterizerError> GlyphCache::font_metrics(FontRasterizer& rasterizer, FaceKey regular,
                                                              std::uint32_t size, std::int8_t glyph_offset_y) {
  // The rasterizer reports a face's metrics only after it rasterized one of its glyphs.
  auto sample = rasterizer.rasterize(GlyphKey{U'm', regular, size});
  if (!sample) return sample.error();
  auto metrics = rasterizer.metrics(regular, size);
  if (!metrics) return metrics.error();
  metrics->strikeout_position += static_cast<float>(glyph_offset_y);
  return *metrics;
}

Glyph GlyphCache::get(const GlyphKey& key, LoadGlyph& loader, bool show_missing) {
  if (auto found = cache_.find(key); found != cache_.end()) return found->second;
  return load_uncached(key, loader, show_missing);
}

Glyph GlyphCache::load_uncached(const GlyphKey& key, LoadGlyph& loader, bool show_missing) {
  std::optional<GlyphBitmap> bitmap;
  if (builtin_box_drawing_) {
    bitmap = builtin_font::render_glyph(key.character, metrics_, font_offset_, glyph_offset_);
  }

  Glyph glyph;
  if (bitmap) {
    glyph = place(std::move(*bitmap), loader);
  } else if (auto rasterized = rasterizer_->rasterize(key)) {
    glyph = place(std::move(rasterized.value()), loader);
  } else if (rasterized.error().kind == RasterizerError::Kind::MissingGlyph && show_missing) {
    // One placeholder per face and size, whatever the missing character.
    GlyphKey missing_key = key;
    missing_key.character = 0;
    if (auto found = cache_.find(missing_key); found != cache_.end()) {
      glyph = found->second;
    } else {
      glyph = place(rasterized.error().placeholder, loader);
      cache_.emplace(missing_key, glyph);
    }
  } else {
    glyph = place(empty_bitmap(), loader);
  }

  return cache_.try_emplace(key, glyph).first->second;
}

Glyph GlyphCache::place(GlyphBitmap bitmap, LoadGlyph& loader) const {
  const std::int32_t descent = truncate_to_i32(metrics_.descent);
  // The cell as the display sizes it.
  const std::int32_t cell_width = std::max(truncate_to_i32(std::floor(metrics_.average_advance + font_offset_.x)), 1);
  const std::int32_t cell_height = std::max(truncate_to_i32(std::floor(metrics_.line_height + font_offset_.y)), 1);

  if (bitmap.buffer.format == platform::GlyphPixels::Format::Rgba) {
    // A colour glyph (emoji) is drawn at whatever size its font has; it is shrunk to fit its cells,
    // keeping its proportions, and centred in them.
    const std::int32_t cells = unicode::char_width(bitmap.character) == 2 ? 2 : 1;
    const std::int32_t box_width = cells * cell_width;
    if (bitmap.width > box_width || bitmap.height > cell_height) {
      const double factor =
          std::min(static_cast<double>(box_width) / bitmap.width, static_cast<double>(cell_height) / bitmap.height);
      const auto fitted = [factor](std::int32_t size, std::int32_t limit) {
        return std::clamp(static_cast<std::int32_t>(std::lround(size * factor)), 1, limit);
      };
      bitmap = platform::resample_glyph(bitmap, fitted(bitmap.width, box_width), fitted(bitmap.height, cell_height));
    }
    bitmap.left = (box_width - bitmap.width) / 2;
    // Counted from the baseline here, from the cell's bottom once the descent is added below.
    bitmap.top = saturating_sum((cell_height + bitmap.height) / 2, descent);
  } else if (bitmap.character >= U'\u00A0' && unicode::char_width(bitmap.character) == 0) {
    // Characters below U+00A0 are never zero-width marks.
    bitmap.left = mark_left(bitmap.left, bitmap.width, cell_width, truncate_to_i32(metrics_.average_advance));
  }

  bitmap.left = saturating_sum(bitmap.left, glyph_offset_.x);
  bitmap.top = saturating_sum(bitmap.top, glyph_offset_.y, -static_cast<std::int64_t>(descent));
  return loader.load_glyph(bitmap);
}

void GlyphCache::load_common_glyphs(FaceKey face, LoadGlyph& loader) {
  for (char32_t character = 32; character <= 126; ++character) {
    const GlyphKey key{character, face, font_size_};
    if (!cache_.contains(key)) load_uncached(key, loader, true);
  }
}

bool GlyphCache::preloads_common_glyphs() const {
  const double cell_area = metrics_.average_advance * metrics_.line_height;
  return kCommonGlyphs * cell_area <= static_cast<double>(kAtlasSize) * kAtlasSize;
}

void GlyphCache::reset(LoadGlyph& loader) {
  loader.clear();
  cache_ = {};
  if (!preloads_common_glyphs()) return;
  load_common_glyphs(font_key_, loader);
  load_common_glyphs(bold_key_, loader);
  load_common_glyphs(italic_key_, loader);
  load_common_glyphs(bold_italic_key_, loader);
}

Result<void, RasterizerError> GlyphCache::update_font_size(const config::FontConfig& font) {
  font_offset_ = offset_of(font.offset);
  glyph_offset_ = offset_of(font.glyph_offset);

  auto keys = compute_font_keys(*rasterizer_, font);
  if (!keys) return keys.error();
  const std::uint32_t size = font.size.millionths;
  auto metrics = font_metrics(*rasterizer_, keys->regular, size, font.glyph_offset.y);
  if (!metrics) return metrics.error();

  log::info(kGlyphCacheLogTarget, "Font size changed to {} px", static_cast<float>(font.size.as_pixels()));

  font_size_ = size;
  font_key_ = keys->regular;
  bold_key_ = keys->bold;
  italic_key_ = keys->italic;
  bold_italic_key_ = keys->bold_italic;
  metrics_ = *metrics;
  builtin_box_drawing_ = font.builtin_box_drawing;
  return {};
}

}  // namespace vozizu::renderer
