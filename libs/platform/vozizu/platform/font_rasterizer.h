#pragma once
// The font rasterizer: finds installed faces by family and style, rasterizes their glyphs to
// coverage (RGB, one value per colour channel) or colour (RGBA) bitmaps, and reports a face's
// metrics. DirectWrite on Windows, FreeType with fontconfig on the Linux stand-in.
//
// Sizes are counts of millionths of a point; a point is 96 / 72 pixels (the caller has applied the
// window's scale factor already). A rasterizer is used by one thread at a time.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "vozizu/base/result.h"
#include "vozizu/platform/font_glyph_bitmap.h"
#include "vozizu/platform/font_metrics.h"

namespace vozizu::platform {

// The rasterizer's handle of a loaded face.
using FaceKey = std::uint32_t;

enum class FontSlant : std::uint8_t { Normal, Italic };
enum class FontWeight : std::uint8_t { Normal, Bold };

// A style given as slant and weight rather than by name.
struct FontStyleAxes {
  FontSlant slant = FontSlant::Normal;
  FontWeight weight = FontWeight::Normal;
  bool operator==(const FontStyleAxes&) const = default;
};

// A face to load: a family and either a style name ("Bold Italic", "Medium") or slant and weight.
struct FaceDescription {
  std::string family;
  std::variant<FontStyleAxes, std::string> style;
  bool operator==(const FaceDescription&) const = default;
};

// One glyph of one face at one size. Character 0 stands for the face's missing-glyph image.
struct GlyphKey {
  char32_t character = 0;
  FaceKey font_key = 0;
  std::uint32_t size = 0;  // millionths of a point
  bool operator==(const GlyphKey&) const = default;
};

struct GlyphKeyHash {
  std::size_t operator()(const GlyphKey& key) const noexcept {
    std::uint64_t h = (static_cast<std::uint64_t>(key.character) << 32) ^ key.size;
    h ^= static_cast<std::uint64_t>(key.font_key) * 0x9E3779B97F4A7C15ULL;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ULL;
    return static_cast<std::size_t>(h ^ (h >> 32));
  }
};

// A failure of the rasterizer. `MissingGlyph` (the face has no glyph for the character) carries the
// face's placeholder image; every error has a message for the log.
struct RasterizerError {
  enum class Kind : std::uint8_t { FaceNotFound, UnknownFace, MissingGlyph, Failed };
  Kind kind = Kind::Failed;
  std::string message;
  GlyphBitmap placeholder;  // only for MissingGlyph
};

class FontRasterizer {
 public:
  virtual ~FontRasterizer() = default;

  // Loads (or finds already loaded) the face that best matches `description` at `size`. The Linux
  // stand-in loads fontconfig's "monospace" face of the same style for "Consolas", the Windows
  // default family, when no such family is installed.
  virtual Result<FaceKey, RasterizerError> load_face(const FaceDescription& description, std::uint32_t size) = 0;

  // Rasterizes key.character of the face key.font_key at key.size. A character the face lacks is
  // drawn from another installed face that has it when there is one (font fallback); else the
  // result is MissingGlyph with the face's placeholder.
  virtual Result<GlyphBitmap, RasterizerError> rasterize(const GlyphKey& key) = 0;

  // The metrics of a loaded face at `size`.
  virtual Result<FontMetrics, RasterizerError> metrics(FaceKey face, std::uint32_t size) = 0;

  // Installed monospace families to try, in order, when neither the configured family nor the
  // default one is installed (a fresh system may have neither).
  virtual std::vector<std::string> fallback_families() { return {}; }
};

// The system's rasterizer, or an error when the font system cannot be initialised.
Result<std::unique_ptr<FontRasterizer>, RasterizerError> create_font_rasterizer();

// The log target of the rasterizers.
inline constexpr std::string_view kFontLogTarget = "vozizu::platform::font";

}  // namespace vozizu::platform
