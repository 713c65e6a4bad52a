// The Windows font rasterizer: DirectWrite's system font collection finds faces by family and
// style; glyph-run analysis renders glyphs to ClearType coverage (three bytes per pixel, which is
// the renderer's RGB coverage format directly). A glyph its font draws in colour layers (emoji)
// becomes an RGBA bitmap (font_dwrite_color.h).
//
// Faces: every FaceKey names one IDWriteFontFace; loading the same font twice gives the same key.
// A character a face lacks is looked up in a short list of families known to cover many scripts,
// then in every family of the collection; the face found is remembered per (face, character).
//
// Sizes: DirectWrite works in device-independent pixels, one per pixel at 96 DPI, so the em size is
// points x 96 / 72.

#include <windows.h>

#include <dwrite.h>

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "vozizu/base/log.h"
#include "vozizu/platform/font_missing_glyph.h"
#include "vozizu/platform/font_rasterizer.h"
#include "vozizu/platform/font_style_name.h"
#include "win32/com_ptr.h"
#include "win32/font_dwrite_color.h"
#include "win32/hresult_text.h"
#include "win32/wide_string.h"

namespace vozizu::platform {
namespace {

// Every error from this file carries a kind and a message, with the third member left empty.
RasterizerError failure(RasterizerError::Kind kind, std::string message) {
  return RasterizerError{kind, std::move(message), {}};
}

std::wstring lower(std::wstring text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
  return text;
}

// Every name of a localized string list (family and face names come in several languages).
std::vector<std::wstring> all_names(IDWriteLocalizedStrings* strings) {
  std::vector<std::wstring> names;
  if (strings == nullptr) return names;
  for (UINT32 i = 0; i < strings->GetCount(); ++i) {
    UINT32 length = 0;
    if (FAILED(strings->GetStringLength(i, &length))) continue;
    // GetStringLength counts no terminator, so the buffer gets one extra slot for GetString to
    // write it, and the resize below drops it again. A name whose length or text cannot be read is
    // skipped, not reported.
    std::wstring name(length + 1, L'\0');
    if (FAILED(strings->GetString(i, name.data(), length + 1))) continue;
    name.resize(length);
    names.push_back(std::move(name));
  }
  return names;
}

// True when any of the list's names equals `wanted` ignoring case; for example, "bold" matches a
// face named "Bold".
bool has_name(IDWriteLocalizedStrings* strings, const std::wstring& wanted) {
  const std::wstring key = lower(wanted);
  for (const std::wstring& name : all_names(strings)) {
    if (lower(name) == key) return true;
  }
  return false;
}

// `size` is in millionths of a point: 12,000,000 is 12 pt, and 12 x 96 / 72 gives an em of 16
// device-independent pixels. The arithmetic is done in double before narrowing to float.
float em_size(std::uint32_t size) { return static_cast<float>(static_cast<double>(size) / 1'000'000.0 * 96.0 / 72.0); }

// Families tried for characters a face lacks, before the whole collection is searched.
constexpr const wchar_t* kFallbackFamilies[] = {
    L"Segoe UI Symbol",   L"Segoe UI Emoji", L"Microsoft YaHei",     L"SimSun",
    L"MS Gothic",         L"Malgun Gothic",  L"Droid Sans Fallback", L"Noto Sans CJK SC",
    L"WenQuanYi Zen Hei", L"DejaVu Sans",    L"Arial Unicode MS",
};

// Monospace families tried when neither the configured family nor the default is installed.
constexpr const char* kMonospaceFamilies[] = {
    "Cascadia Mono", "Courier New", "Lucida Console", "DejaVu Sans Mono", "Liberation Mono", "Noto Sans Mono",
};

class DirectWriteRasterizer final : public FontRasterizer {
 public:
  DirectWriteRasterizer(ComPtr<IDWriteFactory> factory, ComPtr<IDWriteFontCollection> collection)
      : factory_(std::move(factory)), collection_(std::move(collection)) {}

  // Finds the family, picks one font in it, and turns that font into a FaceKey through face_of, so
  // a description that resolves to an already loaded font returns the existing key. The size
  // argument is unused: faces carry no size, and size enters only in rasterize and metrics.
  Result<FaceKey, RasterizerError> load_face(const FaceDescription& description, std::uint32_t) override {
    auto family = find_family(to_wide(description.family));
    if (!family) {
      return failure(RasterizerError::Kind::FaceNotFound,
                     fmt::format("Font family \"{}\" is not installed", description.family));
    }
    ComPtr<IDWriteFont> font;
    // A named style must match a face name exactly or by meaning (find_style). No nearest face is
    // substituted, so a missing style is an error.
    if (const auto* style = std::get_if<std::string>(&description.style)) {
      font = find_style(family.get(), *style);
      if (!font) {
        return failure(RasterizerError::Kind::FaceNotFound,
                       fmt::format("Font family \"{}\" has no style \"{}\"", description.family, *style));
      }
    } else {
      const auto& axes = std::get<FontStyleAxes>(description.style);
      // Only two weights and two slants exist here: anything but Bold asks for normal weight,
      // anything but Italic asks for upright, and stretch is always normal. DirectWrite then
      // returns its closest face.
      const HRESULT result = family->GetFirstMatchingFont(
          axes.weight == FontWeight::Bold ? DWRITE_FONT_WEIGHT_BOLD : DWRITE_FONT_WEIGHT_NORMAL,
          DWRITE_FONT_STRETCH_NORMAL,
          axes.slant == FontSlant::Italic ? DWRITE_FONT_STYLE_ITALIC : DWRITE_FONT_STYLE_NORMAL, font.out());
      if (FAILED(result)) {
        return failure(RasterizerError::Kind::FaceNotFound, fmt::format("Font family \"{}\" has no matching face ({})",
                                                                        description.family, hresult_text(result)));
      }
    }
    return face_of(font.get());
  }

  Result<GlyphBitmap, RasterizerError> rasterize(const GlyphKey& key) override {
    if (key.font_key >= faces_.size()) return failure(RasterizerError::Kind::UnknownFace, "Unknown font face");
    FaceKey face_key = key.font_key;
    // Glyph 0 is the font's missing-glyph shape, so index 0 means the face lacks the character.
    // Character 0 skips the lookup and draws glyph 0 itself.
    UINT16 index = key.character == 0 ? 0 : glyph_index(faces_[face_key].get(), key.character);
    if (index == 0 && key.character != 0) {
      // Only the face and index change; size and character stay, so the fallback glyph is drawn at
      // the same em size.
      if (auto fallback = fallback_face(key.font_key, key.character)) {
        face_key = *fallback;
        index = glyph_index(faces_[face_key].get(), key.character);
      }
    }
    if (index == 0 && key.character != 0) {
      // When no face covers the character, the original face's glyph 0 is rendered and handed to
      // missing_glyph together with the character.
      return missing_glyph(key.character, render(key.font_key, 0, key.size, key.character));
    }
    return render(face_key, index, key.size, key.character);
  }

  Result<FontMetrics, RasterizerError> metrics(FaceKey face_key, std::uint32_t size) override {
    if (face_key >= faces_.size()) return failure(RasterizerError::Kind::UnknownFace, "Unknown font face");
    IDWriteFontFace* face = faces_[face_key].get();
    DWRITE_FONT_METRICS design{};
    face->GetMetrics(&design);
    // A zero em would divide by zero in the scale below.
    if (design.designUnitsPerEm == 0) return failure(RasterizerError::Kind::Failed, "The font has no em size");
    // Design units become pixels by em / unitsPerEm: at a 16 px em and 2048 units per em, the
    // scale is 0.0078125, so a 1229-unit advance is about 9.6 px.
    const double scale = static_cast<double>(em_size(size)) / design.designUnitsPerEm;

    FontMetrics metrics;
    // The advance of 'm' stands in for the average width. A face without 'm', or whose glyph
    // metrics fail, uses half an em instead, which is 8 px at a 16 px em.
    const UINT16 m = glyph_index(face, U'm');
    DWRITE_GLYPH_METRICS glyph{};
    if (m != 0 && SUCCEEDED(face->GetDesignGlyphMetrics(&m, 1, &glyph, FALSE))) {
      metrics.average_advance = glyph.advanceWidth * scale;
    } else {
      metrics.average_advance = design.designUnitsPerEm * scale / 2.0;
    }
    // DirectWrite gives ascent and descent as positive distances, so their sum plus the line gap
    // spans one full line.
    metrics.line_height = (static_cast<double>(design.ascent) + design.descent + design.lineGap) * scale;
    metrics.descent = static_cast<float>(-static_cast<double>(design.descent) * scale);
    metrics.underline_position = static_cast<float>(design.underlinePosition * scale);
    metrics.underline_thickness = static_cast<float>(design.underlineThickness * scale);
    metrics.strikeout_position = static_cast<float>(design.strikethroughPosition * scale);
    metrics.strikeout_thickness = static_cast<float>(design.strikethroughThickness * scale);
    return metrics;
  }

  std::vector<std::string> fallback_families() override {
    std::vector<std::string> families;
    // Lists the installed monospace families, in the order of kMonospaceFamilies; the list is
    // empty when none is installed.
    for (const char* name : kMonospaceFamilies) {
      if (find_family(to_wide(name))) families.emplace_back(name);
    }
    // Last resort: the first family of the collection, whatever it is.
    ComPtr<IDWriteFontFamily> first;
    if (collection_->GetFontFamilyCount() > 0 && SUCCEEDED(collection_->GetFontFamily(0, first.out()))) {
      ComPtr<IDWriteLocalizedStrings> names;
      if (SUCCEEDED(first->GetFamilyNames(names.out()))) {
        const auto all = all_names(names.get());
        // The first of the family's localized names is used, whichever language it is in.
        if (!all.empty()) families.push_back(from_wide(all.front()));
      }
    }
    return families;
  }

 private:
  ComPtr<IDWriteFontFamily> find_family(const std::wstring& name) const {
    ComPtr<IDWriteFontFamily> family;
    UINT32 index = 0;
    BOOL exists = FALSE;
    if (FAILED(collection_->FindFamilyName(name.c_str(), &index, &exists)) || !exists) return family;
    if (FAILED(collection_->GetFontFamily(index, family.out()))) family.reset();
    return family;
  }

  // The face named `style`; else one whose name means the same (the plain face's several names).
  static ComPtr<IDWriteFont> find_style(IDWriteFontFamily* family, const std::string& style) {
    const std::wstring wide_style = to_wide(style);
    ComPtr<IDWriteFont> same_meaning;
    // An exact name, ignoring case, returns at once, even when an earlier font matched only by
    // meaning. The first match by meaning is the answer when no font in the family has the exact
    // name, and an empty pointer means neither was found.
    for (UINT32 i = 0; i < family->GetFontCount(); ++i) {
      ComPtr<IDWriteFont> font;
      if (FAILED(family->GetFont(i, font.out()))) continue;
      ComPtr<IDWriteLocalizedStrings> names;
      if (FAILED(font->GetFaceNames(names.out()))) continue;
      if (has_name(names.get(), wide_style)) return font;
      if (!same_meaning) {
        const std::vector<std::wstring> face_names = all_names(names.get());
        if (std::any_of(face_names.begin(), face_names.end(),
                        [&](const std::wstring& name) { return style_names_match(style, from_wide(name)); })) {
          same_meaning = std::move(font);
        }
      }
    }
    return same_meaning;
  }

  // Face keys are indices into faces_, which only grows, so a key once handed out stays valid for
  // the rasterizer's lifetime.
  Result<FaceKey, RasterizerError> face_of(IDWriteFont* font) {
    ComPtr<IDWriteFontFace> face;
    if (const HRESULT result = font->CreateFontFace(face.out()); FAILED(result)) {
      return failure(RasterizerError::Kind::Failed,
                     fmt::format("Cannot create the font face ({})", hresult_text(result)));
    }
    // DirectWrite hands out the same face object for the same font file and index.
    for (std::size_t i = 0; i < faces_.size(); ++i) {
      // A linear search by pointer identity: on a match, the new reference is dropped and the
      // existing index is reused.
      if (faces_[i].get() == face.get()) return static_cast<FaceKey>(i);
    }
    faces_.push_back(std::move(face));
    return static_cast<FaceKey>(faces_.size() - 1);
  }

  static UINT16 glyph_index(IDWriteFontFace* face, char32_t character) {
    const UINT32 code_point = character;
    UINT16 index = 0;
    // A failed lookup is treated like a missing character, giving index 0.
    if (FAILED(face->GetGlyphIndices(&code_point, 1, &index))) return 0;
    return index;
  }

  static bool font_has(IDWriteFont* font, char32_t character) {
    BOOL exists = FALSE;
    return SUCCEEDED(font->HasCharacter(character, &exists)) && exists;
  }

  // The regular font of `family`, when it has `character`.
  static ComPtr<IDWriteFont> matching_font(IDWriteFontFamily* family, char32_t character) {
    ComPtr<IDWriteFont> font;
    // Only the family's font nearest to regular weight, normal stretch and upright style is
    // tested, so a character that only another style of the family has is not found.
    if (FAILED(family->GetFirstMatchingFont(DWRITE_FONT_WEIGHT_NORMAL, DWRITE_FONT_STRETCH_NORMAL,
                                            DWRITE_FONT_STYLE_NORMAL, font.out())) ||
        !font_has(font.get(), character)) {
      font.reset();
    }
    return font;
  }

  static void log_fallback(const std::string& family, char32_t character) {
    log::debug(kFontLogTarget, "Font family \"{}\" draws U+{:04X}", family, static_cast<std::uint32_t>(character));
  }

  std::optional<FaceKey> fallback_face(FaceKey face_key, char32_t character) {
    // Both hits and misses are cached. A stored empty optional means a full search already found
    // no face, so an uncovered character costs one search per face, not one per glyph.
    const auto remembered = fallbacks_.find({face_key, character});
    if (remembered != fallbacks_.end()) return remembered->second;

    // Faces found earlier for this face cover most scripts' neighbours (one CJK face has thousands
    // of ideographs): asking them first spares a search of the collection per character.
    std::vector<FaceKey>& earlier = fallback_faces_[face_key];
    // The face's list is created empty on first use, and the reference stays valid across face_of
    // because std::map never moves its elements. Earlier fallback faces are tested by glyph index
    // before any family search.
    for (FaceKey candidate : earlier) {
      if (glyph_index(faces_[candidate].get(), character) != 0) {
        fallbacks_.emplace(std::pair{face_key, character}, candidate);
        return candidate;
      }
    }

    std::optional<FaceKey> found;
    // The listed families are tried in order. The loop stops at the first family whose regular
    // font has the character, even if its face cannot be created; in that case the collection
    // search below still runs, because nothing was found.
    for (const wchar_t* name : kFallbackFamilies) {
      auto family = find_family(name);
      if (!family) continue;
      if (auto font = matching_font(family.get(), character)) {
        if (auto key = face_of(font.get())) found = *key;
        if (found) log_fallback(from_wide(name), character);
        break;
      }
    }
    // Searches the whole collection in its own order, stopping at the first family whose regular
    // font has the character and whose face can be created. This can visit every installed family,
    // which is what both caches spare.
    for (UINT32 i = 0; !found && i < collection_->GetFontFamilyCount(); ++i) {
      ComPtr<IDWriteFontFamily> family;
      if (FAILED(collection_->GetFontFamily(i, family.out()))) continue;
      if (auto font = matching_font(family.get(), character)) {
        if (auto key = face_of(font.get())) found = *key;
        ComPtr<IDWriteLocalizedStrings> names;
        if (found && SUCCEEDED(family->GetFamilyNames(names.out()))) {
          const auto all = all_names(names.get());
          log_fallback(all.empty() ? std::string() : from_wide(all.front()), character);
        }
      }
    }
    // Only found faces join the per-face list, each one once, so later characters of the same
    // script are tried there first.
    if (found && std::find(earlier.begin(), earlier.end(), *found) == earlier.end()) earlier.push_back(*found);
    fallbacks_.emplace(std::pair{face_key, character}, found);
    return found;
  }

  // The colour path is tried first; otherwise the glyph becomes ClearType coverage.
  Result<GlyphBitmap, RasterizerError> render(FaceKey face_key, UINT16 index, std::uint32_t size, char32_t character) {
    IDWriteFontFace* face = faces_[face_key].get();
    const float em = em_size(size);

    DWRITE_GLYPH_METRICS glyph_metrics{};
    DWRITE_FONT_METRICS design{};
    face->GetMetrics(&design);
    FLOAT advance = 0.0F;
    // The advance is scaled from design units as in metrics, and it stays 0 when the glyph metrics
    // or the em are unavailable.
    if (SUCCEEDED(face->GetDesignGlyphMetrics(&index, 1, &glyph_metrics, FALSE)) && design.designUnitsPerEm != 0) {
      advance = static_cast<FLOAT>(glyph_metrics.advanceWidth) * em / design.designUnitsPerEm;
    }

    // The run points at the locals index, advance and offset, so it is usable only within this
    // call.
    DWRITE_GLYPH_OFFSET offset{};
    DWRITE_GLYPH_RUN run{};
    run.fontFace = face;
    run.fontEmSize = em;
    run.glyphCount = 1;
    run.glyphIndices = &index;
    run.glyphAdvances = &advance;
    run.glyphOffsets = &offset;

    GlyphBitmap bitmap;
    bitmap.character = character;
    bitmap.advance = {static_cast<std::int32_t>(std::lround(advance)), 0};
    bitmap.buffer.format = GlyphPixels::Format::Rgb;

    if (auto color = rasterize_color_glyph(factory_.get(), run, character)) {
      // A colour bitmap gets the same rounded advance as the monochrome glyph would have; a colour
      // error is returned unchanged.
      if (color->ok()) color->value().advance = bitmap.advance;
      return std::move(*color);
    }

    ComPtr<IDWriteGlyphRunAnalysis> analysis;
    // One pixel per DIP, no transform, and the baseline origin at (0,0), so the texture bounds are
    // pixel offsets from the pen position on the baseline.
    HRESULT result = factory_->CreateGlyphRunAnalysis(&run, 1.0F, nullptr, DWRITE_RENDERING_MODE_NATURAL,
                                                      DWRITE_MEASURING_MODE_NATURAL, 0.0F, 0.0F, analysis.out());
    if (FAILED(result)) {
      return failure(RasterizerError::Kind::Failed,
                     fmt::format("Cannot analyse glyph {} ({})", index, hresult_text(result)));
    }
    RECT bounds{};
    result = analysis->GetAlphaTextureBounds(DWRITE_TEXTURE_CLEARTYPE_3x1, &bounds);
    if (FAILED(result)) {
      return failure(RasterizerError::Kind::Failed,
                     fmt::format("Cannot measure glyph {} ({})", index, hresult_text(result)));
    }
    const LONG width = bounds.right - bounds.left;
    const LONG height = bounds.bottom - bounds.top;
    // An empty bounding box returns the bitmap with its advance and no pixels, not an error.
    if (width <= 0 || height <= 0) return bitmap;  // a blank glyph (space)

    bitmap.width = static_cast<std::int32_t>(width);
    bitmap.height = static_cast<std::int32_t>(height);
    // y grows downward, so a glyph rising 12 px above the baseline has bounds.top of -12 and a top
    // of 12.
    bitmap.top = static_cast<std::int32_t>(-bounds.top);
    bitmap.left = static_cast<std::int32_t>(bounds.left);
    // The 3x1 ClearType texture holds three bytes per pixel, so a 10 x 15 glyph needs 450 bytes;
    // the buffer size passed must match the bounds.
    bitmap.buffer.bytes.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    result = analysis->CreateAlphaTexture(DWRITE_TEXTURE_CLEARTYPE_3x1, &bounds, bitmap.buffer.bytes.data(),
                                          static_cast<UINT32>(bitmap.buffer.bytes.size()));
    if (FAILED(result)) {
      return failure(RasterizerError::Kind::Failed,
                     fmt::format("Cannot render glyph {} ({})", index, hresult_text(result)));
    }
    return bitmap;
  }

  ComPtr<IDWriteFactory> factory_;
  ComPtr<IDWriteFontCollection> collection_;
  // faces_ is indexed by FaceKey; fallbacks_ maps each (face, character) pair to the face that
  // draws it, or to nothing when no face does.
  std::vector<ComPtr<IDWriteFontFace>> faces_;
  std::map<std::pair<FaceKey, char32_t>, std::optional<FaceKey>> fallbacks_;
  std::map<FaceKey, std::vector<FaceKey>> fallback_faces_;  // per face, the fallback faces found so far
};

}  // namespace

Result<std::unique_ptr<FontRasterizer>, RasterizerError> create_font_rasterizer() {
  ComPtr<IDWriteFactory> factory;
  HRESULT result = DWriteCreateFactory(DWRITE_FACTORY_TYPE_SHARED, __uuidof(IDWriteFactory),
                                       reinterpret_cast<IUnknown**>(factory.out()));
  if (FAILED(result)) {
    return failure(RasterizerError::Kind::Failed,
                   fmt::format("Cannot create the DirectWrite factory ({})", hresult_text(result)));
  }
  ComPtr<IDWriteFontCollection> collection;
  result = factory->GetSystemFontCollection(collection.out(), FALSE);
  if (FAILED(result)) {
    return failure(RasterizerError::Kind::Failed,
                   fmt::format("Cannot read the system fonts ({})", hresult_text(result)));
  }
  return std::unique_ptr<FontRasterizer>(
      std::make_unique<DirectWriteRasterizer>(std::move(factory), std::move(collection)));
}

}  // namespace vozizu::platform
