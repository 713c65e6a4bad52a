// The Linux stand-in's font rasterizer: fontconfig finds faces (and, for characters a face lacks,
// another installed face that has them); FreeType renders glyphs.
//
// The Windows default family, Consolas, is rarely installed here: where fontconfig has no such
// family, the face fontconfig gives for "monospace" in the same style stands in for it.
//
// Faces: every FaceKey names one loaded (file, index) pair; loading the same file twice gives the
// same key. A FreeType face has one current size, set before each use, so keys of several sizes
// share one FT_Face. Fallback faces are loaded like any other, found through fontconfig's charset
// matching, and remembered per (face, character) so that a miss costs one search.
//
// Bitmaps: grey-scale coverage is repeated into the three channels of an RGB bitmap; colour bitmaps
// (emoji strikes in premultiplied BGRA) become premultiplied RGBA. A face of bitmap strikes only
// (colour emoji fonts have one strike, often of 109 pixels per em) is drawn from its nearest strike,
// scaled to the size asked for.

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "vozizu/base/log.h"
#include "vozizu/platform/font_glyph_resample.h"
#include "vozizu/platform/font_missing_glyph.h"
#include "vozizu/platform/font_rasterizer.h"
#include "vozizu/platform/font_style_name.h"
#include "vozizu/unicode/text.h"

namespace vozizu::platform {
namespace {

// Every error built here has the given kind and message, and the third field is left empty.
RasterizerError failure(RasterizerError::Kind kind, std::string message) {
  return RasterizerError{kind, std::move(message), {}};
}

// Generic names that fontconfig resolves to a configured family.
bool is_generic_family(const std::string& family) {
  // The name is lowercased first, so "Monospace" counts as generic. For these four names
  // `load_face` accepts whatever family fontconfig substitutes.
  const std::string name = unicode::ascii_lowercase(family);
  return name == "monospace" || name == "sans-serif" || name == "sans" || name == "serif";
}

// The family the program asks for when none is configured (the Windows default).
bool is_windows_default_family(const std::string& family) { return unicode::ascii_lowercase(family) == "consolas"; }

// Whether one of the pattern's family names (fonts carry several, one per language) is `family`.
bool has_family(FcPattern* pattern, const std::string& family) {
  // Both sides are lowercased ASCII. FC_FAMILY values are read from index 0 until fontconfig stops
  // answering FcResultMatch, so each listed name is tried.
  const std::string wanted = unicode::ascii_lowercase(family);
  FcChar8* name = nullptr;
  for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
    if (unicode::ascii_lowercase(reinterpret_cast<const char*>(name)) == wanted) return true;
  }
  return false;
}

// Owns a pattern through `Pattern`. unique_ptr never calls the deleter on null, so a failed
// FcFontMatch leaves an empty Pattern that needs no care.
struct PatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

// Sizes are millionths of a point, turned into pixels at 96 per inch and 72 points per inch:
// 12'000'000 gives 12 * 96 / 72 = 16 pixels.
double size_in_pixels(std::uint32_t size) { return static_cast<double>(size) / 1'000'000.0 * 96.0 / 72.0; }

// FaceKey is an index into `faces_`. Faces are only ever appended, so a key stays valid for the
// rasterizer's lifetime.
class FreeTypeRasterizer final : public FontRasterizer {
 public:
  FreeTypeRasterizer(FT_Library library, FcConfig* config) : library_(library), config_(config) {}

  // Faces are released before the library they were created from, and the fontconfig configuration
  // last.
  ~FreeTypeRasterizer() override {
    for (LoadedFace& face : faces_) FT_Done_Face(face.face);
    FT_Done_FreeType(library_);
    FcConfigDestroy(config_);
  }
  // A copy would release the same faces, library and configuration a second time.
  FreeTypeRasterizer(const FreeTypeRasterizer&) = delete;
  FreeTypeRasterizer& operator=(const FreeTypeRasterizer&) = delete;

  // The unsigned parameter is ignored: a face is loaded once for every size. The steps are: match
  // the family, fall back from Consolas to monospace, check a named style, then reuse or open the
  // file.
  Result<FaceKey, RasterizerError> load_face(const FaceDescription& description, std::uint32_t) override {
    Pattern match = best_match(description.family, description.style);
    // fontconfig always answers with its best guess; a face of another family is not what was asked.
    bool found = match && (is_generic_family(description.family) || has_family(match.get(), description.family));
    if (!found && is_windows_default_family(description.family)) {
      match = best_match("monospace", description.style);
      found = match != nullptr;
    }
    if (!found) {
      return failure(RasterizerError::Kind::FaceNotFound,
                     fmt::format("Font family \"{}\" is not installed", description.family));
    }
    // Only a style given by name is checked. Weight and slant axes accept fontconfig's nearest
    // match.
    if (const auto* style = std::get_if<std::string>(&description.style);
        style != nullptr && !has_style(match.get(), *style)) {
      return failure(RasterizerError::Kind::FaceNotFound,
                     fmt::format("Font family \"{}\" has no style \"{}\"", description.family, *style));
    }
    return face_of(match.get());
  }

  // Character 0 goes straight to glyph index 0. Any other character missing from the face is
  // looked up in a fallback face.
  Result<GlyphBitmap, RasterizerError> rasterize(const GlyphKey& key) override {
    if (key.font_key >= faces_.size()) return failure(RasterizerError::Kind::UnknownFace, "Unknown font face");
    FaceKey face_key = key.font_key;
    FT_UInt index = key.character == 0 ? 0 : FT_Get_Char_Index(faces_[face_key].face, key.character);
    if (index == 0 && key.character != 0) {
      if (auto fallback = fallback_face(key.font_key, key.character)) {
        face_key = *fallback;
        // The fallback was chosen by fontconfig's charset, but FreeType is asked again. A 0 here
        // falls through to the missing-glyph path.
        index = FT_Get_Char_Index(faces_[face_key].face, key.character);
      }
    }
    if (index == 0 && key.character != 0) {
      // The missing glyph is drawn from the original face at index 0. `render`'s result, error or
      // bitmap, is passed on as it is.
      return missing_glyph(key.character, render(key.font_key, 0, key.size, key.character));
    }
    return render(face_key, index, key.size, key.character);
  }

  // The size is set first because the FT_Face is shared by every size of this face.
  Result<FontMetrics, RasterizerError> metrics(FaceKey face_key, std::uint32_t size) override {
    if (face_key >= faces_.size()) return failure(RasterizerError::Kind::UnknownFace, "Unknown font face");
    if (auto sized = set_size(face_key, size); !sized) return sized.error();
    FT_Face face = faces_[face_key].face;
    const FT_Size_Metrics& sizes = face->size->metrics;

    FontMetrics metrics;
    const FT_UInt m = FT_Get_Char_Index(face, U'm');
    // When 'm' is absent its index is 0, and glyph 0 is loaded instead. `max_advance` is used only
    // when loading fails.
    if (FT_Load_Glyph(face, m, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT | FT_LOAD_COLOR) == 0) {
      metrics.average_advance = static_cast<double>(face->glyph->advance.x) / 64.0;
    } else {
      metrics.average_advance = static_cast<double>(sizes.max_advance) / 64.0;
    }
    // FreeType size metrics are 26.6 fixed point: an ascender of 960 is 15 pixels.
    const double ascent = static_cast<double>(sizes.ascender) / 64.0;
    metrics.descent = static_cast<float>(static_cast<double>(sizes.descender) / 64.0);
    metrics.line_height = static_cast<double>(sizes.height) / 64.0;

    // FT_MulFix scales font design units by the 16.16 `y_scale` into 26.6, which is then divided
    // by 64.
    const auto design_to_pixels = [&](FT_Short value) {
      return static_cast<float>(static_cast<double>(FT_MulFix(value, sizes.y_scale)) / 64.0);
    };
    // Only scalable faces have underline values in design units. Bitmap-only faces go through the
    // check below.
    if (FT_IS_SCALABLE(face)) {
      metrics.underline_position = design_to_pixels(face->underline_position);
      metrics.underline_thickness = design_to_pixels(face->underline_thickness);
    }
    if (metrics.underline_thickness <= 0.0F) {
      metrics.underline_thickness = std::max(1.0F, static_cast<float>(size_in_pixels(size) / 14.0));
      metrics.underline_position = metrics.descent / 2.0F;
    }
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // The OS/2 strikeout is used only when the table exists and gives a positive size. Otherwise
    // the line goes a third of the ascent up and takes the underline's thickness.
    if (os2 != nullptr && os2->version != 0xFFFF && os2->yStrikeoutSize > 0) {
      metrics.strikeout_position = design_to_pixels(os2->yStrikeoutPosition);
      metrics.strikeout_thickness = design_to_pixels(os2->yStrikeoutSize);
    } else {
      metrics.strikeout_position = static_cast<float>(ascent / 3.0);
      metrics.strikeout_thickness = metrics.underline_thickness;
    }
    return metrics;
  }

  // The result holds at most one name: the first family fontconfig picks for "monospace" after its
  // substitutions. It is empty when nothing matches.
  std::vector<std::string> fallback_families() override {
    std::vector<std::string> families;
    Pattern pattern(FcNameParse(reinterpret_cast<const FcChar8*>("monospace")));
    FcConfigSubstitute(config_, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    Pattern match(FcFontMatch(config_, pattern.get(), &result));
    FcChar8* name = nullptr;
    if (match && FcPatternGetString(match.get(), FC_FAMILY, 0, &name) == FcResultMatch) {
      families.emplace_back(reinterpret_cast<const char*>(name));
    }
    return families;
  }

 private:
  // The entry for one opened (file, index) pair. `size` lets `set_size` skip FreeType when the
  // face already has that size.
  struct LoadedFace {
    std::string path;
    int index = 0;
    FT_Face face = nullptr;
    std::uint32_t size = 0;  // the size last set, 0 for none
  };

  // fontconfig's best face for `family` in `style`, whatever its family.
  Pattern best_match(const std::string& family, const std::variant<FontStyleAxes, std::string>& style) {
    Pattern pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    if (const auto* name = std::get_if<std::string>(&style)) {
      FcPatternAddString(pattern.get(), FC_STYLE, reinterpret_cast<const FcChar8*>(name->c_str()));
    } else {
      const auto& axes = std::get<FontStyleAxes>(style);
      FcPatternAddInteger(pattern.get(), FC_SLANT, axes.slant == FontSlant::Italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
      FcPatternAddInteger(pattern.get(), FC_WEIGHT,
                          axes.weight == FontWeight::Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    }
    // Configuration and default substitutions must run before FcFontMatch, or the pattern lacks
    // the values matching relies on.
    FcConfigSubstitute(config_, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    return Pattern(FcFontMatch(config_, pattern.get(), &result));
  }

  // `style_names_match` is tried against each style name fontconfig lists for the face.
  static bool has_style(FcPattern* pattern, const std::string& style) {
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(pattern, FC_STYLE, i, &name) == FcResultMatch; ++i) {
      if (style_names_match(style, reinterpret_cast<const char*>(name))) return true;
    }
    return false;
  }

  // A match without FC_FILE cannot be opened. A missing FC_INDEX leaves index 0, because that
  // call's result is ignored.
  Result<FaceKey, RasterizerError> face_of(FcPattern* match) {
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch) {
      return failure(RasterizerError::Kind::FaceNotFound, "The matching font has no file");
    }
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    const std::string path = reinterpret_cast<const char*>(file);
    // A linear search by (path, index) makes loading the same file twice return the first key.
    for (std::size_t i = 0; i < faces_.size(); ++i) {
      if (faces_[i].path == path && faces_[i].index == index) return static_cast<FaceKey>(i);
    }
    FT_Face face = nullptr;
    if (const FT_Error error = FT_New_Face(library_, path.c_str(), index, &face); error != 0) {
      return failure(RasterizerError::Kind::Failed,
                     fmt::format("Cannot open font file {} (FreeType error {})", path, error));
    }
    // A new face starts with size 0, so the first `set_size` call always reaches FreeType.
    faces_.push_back(LoadedFace{path, index, face, 0});
    return static_cast<FaceKey>(faces_.size() - 1);
  }

  Result<void, RasterizerError> set_size(FaceKey key, std::uint32_t size) {
    LoadedFace& loaded = faces_[key];
    if (loaded.size == size) return {};
    FT_Face face = loaded.face;
    FT_Error error = 0;
    if (FT_IS_SCALABLE(face)) {
      // The size in points, as 26.6, at 96 DPI: 12'000'000 gives 768. It is kept at least 1 so a
      // tiny size never rounds to zero.
      const auto points_64ths = static_cast<FT_F26Dot6>(std::llround(static_cast<double>(size) / 1'000'000.0 * 64.0));
      error = FT_Set_Char_Size(face, 0, std::max<FT_F26Dot6>(points_64ths, 1), 96, 96);
    } else if (face->num_fixed_sizes > 0) {
      // Bitmap strikes (colour emoji): the strike nearest the wanted pixel size; `render` scales its
      // bitmaps to that size.
      const double wanted = size_in_pixels(size);
      int best = 0;
      // The nearest strike by distance in pixels (y_ppem is 26.6). On a tie the earlier strike
      // stays: asking 16 pixels of a face with one 109-pixel strike selects that strike.
      for (int i = 1; i < face->num_fixed_sizes; ++i) {
        if (std::abs(face->available_sizes[i].y_ppem / 64.0 - wanted) <
            std::abs(face->available_sizes[best].y_ppem / 64.0 - wanted)) {
          best = i;
        }
      }
      // A face with neither outlines nor strikes leaves `error` at 0, and the size is still
      // recorded.
      error = FT_Select_Size(face, best);
    }
    if (error != 0)
      return failure(RasterizerError::Kind::Failed, fmt::format("Cannot set the font size (FreeType error {})", error));
    loaded.size = size;
    return {};
  }

  // Another installed face that has `character`, preferring faces like `face_key`'s.
  std::optional<FaceKey> fallback_face(FaceKey face_key, char32_t character) {
    // Misses are cached as nullopt too, so a character no installed face has costs one fontconfig
    // search per face.
    const auto remembered = fallbacks_.find({face_key, character});
    if (remembered != fallbacks_.end()) return remembered->second;

    // Faces found earlier for this face cover most scripts' neighbours (one CJK face has thousands
    // of ideographs): asking them first spares a fontconfig search per character.
    std::vector<FaceKey>& earlier = fallback_faces_[face_key];
    for (FaceKey candidate : earlier) {
      if (FT_Get_Char_Index(faces_[candidate].face, character) != 0) {
        fallbacks_.emplace(std::pair{face_key, character}, candidate);
        return candidate;
      }
    }

    std::optional<FaceKey> found;
    Pattern pattern(FcPatternCreate());
    FcCharSet* charset = FcCharSetCreate();
    FcCharSetAddChar(charset, character);
    FcPatternAddCharSet(pattern.get(), FC_CHARSET, charset);
    FcCharSetDestroy(charset);
    FT_Face face = faces_[face_key].face;
    // The original face's bold and italic flags go into the pattern, so fontconfig prefers a
    // fallback of the same style.
    if (face->style_flags & FT_STYLE_FLAG_BOLD) FcPatternAddInteger(pattern.get(), FC_WEIGHT, FC_WEIGHT_BOLD);
    if (face->style_flags & FT_STYLE_FLAG_ITALIC) FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ITALIC);
    FcConfigSubstitute(config_, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    Pattern match(FcFontMatch(config_, pattern.get(), &result));
    FcCharSet* match_charset = nullptr;
    // FcFontMatch answers even when no face has the character, so the match's charset is checked
    // before anything is loaded.
    if (match && FcPatternGetCharSet(match.get(), FC_CHARSET, 0, &match_charset) == FcResultMatch &&
        FcCharSetHasChar(match_charset, character)) {
      if (auto key = face_of(match.get())) found = *key;
      FcChar8* name = nullptr;
      if (found && FcPatternGetString(match.get(), FC_FAMILY, 0, &name) == FcResultMatch) {
        log::debug(kFontLogTarget, "Font family \"{}\" draws U+{:04X}", reinterpret_cast<const char*>(name),
                   static_cast<std::uint32_t>(character));
      }
    }
    // Each fallback face is recorded once per original face. Later characters try it before asking
    // fontconfig.
    if (found && std::find(earlier.begin(), earlier.end(), *found) == earlier.end()) earlier.push_back(*found);
    fallbacks_.emplace(std::pair{face_key, character}, found);
    return found;
  }

  Result<GlyphBitmap, RasterizerError> render(FaceKey face_key, FT_UInt index, std::uint32_t size, char32_t character) {
    if (auto sized = set_size(face_key, size); !sized) return sized.error();
    FT_Face face = faces_[face_key].face;
    // Light hinting is used. FT_LOAD_COLOR is added only for colour faces, whose glyphs then load
    // as BGRA bitmaps.
    FT_Int32 flags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT;
    if (FT_HAS_COLOR(face)) flags |= FT_LOAD_COLOR;
    if (const FT_Error error = FT_Load_Glyph(face, index, flags); error != 0) {
      return failure(RasterizerError::Kind::Failed,
                     fmt::format("Cannot load glyph {} (FreeType error {})", index, error));
    }
    FT_GlyphSlot slot = face->glyph;
    // Outline glyphs are rendered to 8-bit coverage. Glyphs that load as bitmaps, such as strike
    // glyphs, are used as they are.
    if (slot->format != FT_GLYPH_FORMAT_BITMAP) {
      if (const FT_Error error = FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL); error != 0) {
        return failure(RasterizerError::Kind::Failed,
                       fmt::format("Cannot render glyph {} (FreeType error {})", index, error));
      }
    }
    const FT_Bitmap& source = slot->bitmap;
    GlyphBitmap bitmap;
    bitmap.character = character;
    bitmap.width = static_cast<std::int32_t>(source.width);
    bitmap.height = static_cast<std::int32_t>(source.rows);
    bitmap.top = slot->bitmap_top;
    bitmap.left = slot->bitmap_left;
    // The advance is 26.6 and is truncated by the shift: 1000 becomes 15 pixels.
    bitmap.advance = {static_cast<std::int32_t>(slot->advance.x >> 6), static_cast<std::int32_t>(slot->advance.y >> 6)};
    const auto pixels = static_cast<std::size_t>(source.width) * source.rows;
    // A negative pitch counts from the last stored row, with stride -pitch, so output rows always
    // run from row 0 to the last.
    const auto row_start = [&](unsigned row) {
      return source.pitch >= 0 ? source.buffer + static_cast<std::ptrdiff_t>(row) * source.pitch
                               : source.buffer + static_cast<std::ptrdiff_t>(source.rows - 1 - row) * -source.pitch;
    };
    switch (source.pixel_mode) {
      case FT_PIXEL_MODE_GRAY:
      case FT_PIXEL_MODE_MONO: {
        bitmap.buffer.format = GlyphPixels::Format::Rgb;
        bitmap.buffer.bytes.reserve(pixels * 3);
        for (unsigned row = 0; row < source.rows; ++row) {
          const unsigned char* line = row_start(row);
          for (unsigned column = 0; column < source.width; ++column) {
            // Mono bitmaps hold 8 pixels per byte with the first pixel in the top bit: column 10
            // is bit 5 of byte 1, expanded to 0 or 255.
            const std::uint8_t value = source.pixel_mode == FT_PIXEL_MODE_GRAY             ? line[column]
                                       : ((line[column / 8] >> (7 - column % 8)) & 1) != 0 ? 255
                                                                                           : 0;
            bitmap.buffer.bytes.insert(bitmap.buffer.bytes.end(), {value, value, value});
          }
        }
        break;
      }
      case FT_PIXEL_MODE_BGRA: {
        bitmap.buffer.format = GlyphPixels::Format::Rgba;
        bitmap.buffer.bytes.reserve(pixels * 4);
        for (unsigned row = 0; row < source.rows; ++row) {
          const unsigned char* line = row_start(row);
          for (unsigned column = 0; column < source.width; ++column) {
            const unsigned char* bgra = line + column * 4;
            // B and R are swapped and alpha is kept. The values stay premultiplied.
            bitmap.buffer.bytes.insert(bitmap.buffer.bytes.end(), {bgra[2], bgra[1], bgra[0], bgra[3]});
          }
        }
        // A strike drawn at another size than asked for.
        if (!FT_IS_SCALABLE(face) && face->size->metrics.y_ppem != 0) {
          // `y_ppem` here is whole pixels: a 109-pixel strike asked at 16 pixels scales by about
          // 0.147. A factor within 1% of 1 keeps the bitmap as drawn.
          const double factor = size_in_pixels(size) / face->size->metrics.y_ppem;
          if (std::abs(factor - 1.0) > 0.01) return scale_glyph(bitmap, factor);
        }
        break;
      }
      // Any pixel mode besides grey, mono and BGRA is an error rather than a guessed conversion.
      default:
        return failure(RasterizerError::Kind::Failed,
                       fmt::format("Unsupported glyph bitmap format {}", static_cast<int>(source.pixel_mode)));
    }
    return bitmap;
  }

  FT_Library library_;
  FcConfig* config_;
  std::vector<LoadedFace> faces_;
  // Keyed by (face asked for, character), giving the face that draws it or nullopt when none does.
  std::map<std::pair<FaceKey, char32_t>, std::optional<FaceKey>> fallbacks_;
  std::map<FaceKey, std::vector<FaceKey>> fallback_faces_;  // per face, the fallback faces found so far
};

}  // namespace

// fontconfig is loaded first and released again if FreeType fails. On success the rasterizer owns
// and frees both.
Result<std::unique_ptr<FontRasterizer>, RasterizerError> create_font_rasterizer() {
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (config == nullptr) return failure(RasterizerError::Kind::Failed, "Cannot load the fontconfig configuration");
  FT_Library library = nullptr;
  if (const FT_Error error = FT_Init_FreeType(&library); error != 0) {
    FcConfigDestroy(config);
    return failure(RasterizerError::Kind::Failed, fmt::format("Cannot initialise FreeType (error {})", error));
  }
  return std::unique_ptr<FontRasterizer>(std::make_unique<FreeTypeRasterizer>(library, config));
}

}  // namespace vozizu::platform
