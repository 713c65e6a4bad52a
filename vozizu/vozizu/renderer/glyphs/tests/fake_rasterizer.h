/*
 * The per-test settings and records live in Shared, which the test owns, so they stay readable
 * after the rasterizer itself is handed off. A face's key is its 1-based position among this
 * instance's successful loads, so loading the same description twice gives two keys. rasterize
 * checks the missing set first, then the broken set, then the test's own bitmaps. metrics answers
 * only for a face that has already been rasterized.
 */
#pragma once
// A font rasterizer with made-up faces: a face loads when its family is installed (any style), glyphs
// are small bitmaps that encode their character and face, and every request is recorded.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "vozizu/platform/font_rasterizer.h"

namespace vozizu::renderer::testing {

class FakeRasterizer final : public platform::FontRasterizer {
 public:
  // Defaults: only the family "Mono" is installed, and there are no fallbacks, missing or broken
  // characters, or custom bitmaps.
  struct Shared {
    std::set<std::string> installed{"Mono"};
    std::vector<std::string> fallbacks;
    std::set<char32_t> missing;                         // characters no face has
    std::set<char32_t> broken;                          // characters whose rasterization fails otherwise
    std::map<char32_t, platform::GlyphBitmap> bitmaps;  // glyphs of their own, else small made-up ones
    bool metrics_fail = false;
    platform::FontMetrics metrics{9.6, 19.2, -4.3F, -2.0F, 1.0F, 5.0F, 1.0F};
    std::vector<platform::FaceDescription> loaded;  // every successful load, in order
    std::vector<platform::GlyphKey> rasterized;
  };

  explicit FakeRasterizer(Shared& shared) : shared_(shared) {}

  Result<platform::FaceKey, platform::RasterizerError> load_face(const platform::FaceDescription& description,
                                                                 std::uint32_t) override {
    if (!shared_.installed.contains(description.family)) {
      return platform::RasterizerError{
          platform::RasterizerError::Kind::FaceNotFound, "no font family \"" + description.family + "\"", {}};
    }
    shared_.loaded.push_back(description);
    faces_.push_back(description);
    // The key is the count after the push, so the first face gets 1 and no loaded face ever gets
    // 0.
    return static_cast<platform::FaceKey>(faces_.size());
  }

  Result<platform::GlyphBitmap, platform::RasterizerError> rasterize(const platform::GlyphKey& key) override {
    shared_.rasterized.push_back(key);
    rasterized_faces_.insert(key.font_key);
    if (shared_.missing.contains(key.character)) {
      // The MissingGlyph error carries a 5 x 7 placeholder bitmap for character 0, the image a
      // cache can show in place of the missing glyph.
      platform::RasterizerError error{platform::RasterizerError::Kind::MissingGlyph, "missing", bitmap(0, 5, 7)};
      return error;
    }
    if (shared_.broken.contains(key.character)) {
      return platform::RasterizerError{platform::RasterizerError::Kind::Failed, "broken", {}};
    }
    if (auto own = shared_.bitmaps.find(key.character); own != shared_.bitmaps.end()) return own->second;
    // By default, each glyph is 4 x 6 and records its own character.
    return bitmap(key.character, 4, 6);
  }

  Result<platform::FontMetrics, platform::RasterizerError> metrics(platform::FaceKey face, std::uint32_t) override {
    // Fails unless this face has gone through rasterize before, so a caller must rasterize
    // something with a face before asking for its metrics. metrics_fail makes the call fail even
    // then.
    if (shared_.metrics_fail || !rasterized_faces_.contains(face)) {
      return platform::RasterizerError{platform::RasterizerError::Kind::Failed, "no metrics", {}};
    }
    return shared_.metrics;
  }

  std::vector<std::string> fallback_families() override { return shared_.fallbacks; }

  // Sets top 10 and left 1 and fills width x height x 3 bytes with 0xFF. The size is computed in
  // int before it is converted.
  static platform::GlyphBitmap bitmap(char32_t character, std::int32_t width, std::int32_t height) {
    platform::GlyphBitmap result;
    result.character = character;
    result.width = width;
    result.height = height;
    result.top = 10;
    result.left = 1;
    result.buffer.bytes.assign(static_cast<std::size_t>(width * height * 3), 0xFF);
    return result;
  }

 private:
  Shared& shared_;
  std::vector<platform::FaceDescription> faces_;
  std::set<platform::FaceKey> rasterized_faces_;
};

}  // namespace vozizu::renderer::testing
