// builtin_glyph_sheet: draws every built-in glyph for eyeballing.
//
//   builtin_glyph_sheet sheet <out.png> [WxH ...]   contact sheet, one block of rows per cell size
//                                                    (default 10x20 7x15 20x40), scaled up 3x
//   builtin_glyph_sheet text <U+XXXX> <W>x<H>        one glyph as text art ('#' 255, digits 1-9 for
//                                                    partial coverage in tenths, '.' empty)

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "png_writer.h"
#include "vozizu/renderer/builtin/builtin_font.h"

namespace {

using vozizu::renderer::FontMetrics;
using vozizu::renderer::GlyphBitmap;
using vozizu::renderer::PixelOffset;
namespace builtin_font = vozizu::renderer::builtin_font;

// Sizes are accepted only when both numbers are in 1..512. `sscanf` stops after the second number,
// so trailing text such as "10x20px" still passes.
bool parse_size(const std::string& text, int& w, int& h) {
  return std::sscanf(text.c_str(), "%dx%d", &w, &h) == 2 && w > 0 && h > 0 && w <= 512 && h <= 512;
}

// The cell is described to the renderer as exactly w by h, with no descent.
FontMetrics metrics_for(int w, int h) {
  FontMetrics metrics;
  metrics.average_advance = w;
  metrics.line_height = h;
  metrics.descent = 0.0F;
  return metrics;
}

// Glyphs are laid out 16 per row, one block of rows per size, with an 8-pixel band between blocks.
// All coordinates are in unscaled pixels, and `put` multiplies them by `kScale`.
int sheet(const std::string& path, std::vector<std::pair<int, int>> sizes) {
  constexpr int kScale = 3;
  constexpr int kColumns = 16;
  constexpr int kGap = 2;  // cells between glyphs, in unscaled pixels
  const std::vector<char32_t> chars = builtin_font::builtin_characters();
  // Rounds up: 40 characters give (40+15)/16 = 3 rows.
  const int rows = static_cast<int>((chars.size() + kColumns - 1) / kColumns);

  int sheet_w = 0;
  int sheet_h = 0;
  for (auto [w, h] : sizes) {
    // For w=10, this gives (10/8+1)*2 = 4 pixels of margin above and below. With h=20, each slot
    // is 20+8+2 = 30 pixels tall.
    const int overflow = std::max(w / 8 + 1, 1) * 2;  // room for the diagonals above and below
    sheet_w = std::max(sheet_w, kColumns * (w + kGap) * kScale);
    // This sum must match how `origin_y` advances below. Otherwise the last block would be
    // clipped.
    sheet_h += rows * (h + 2 * overflow + kGap) * kScale + 8 * kScale;
  }
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(sheet_w) * sheet_h, 0);
  // Paints a kScale-by-kScale square. Pixels outside the sheet are dropped, so a glyph reaching
  // past its margin is cut off instead of writing outside `pixels`.
  auto put = [&](int x, int y, std::uint8_t v) {
    for (int dy = 0; dy < kScale; ++dy)
      for (int dx = 0; dx < kScale; ++dx) {
        const int px = x * kScale + dx;
        const int py = y * kScale + dy;
        if (px >= 0 && py >= 0 && px < sheet_w && py < sheet_h) pixels[static_cast<std::size_t>(py) * sheet_w + px] = v;
      }
  };

  int origin_y = 0;
  for (auto [w, h] : sizes) {
    const int overflow = std::max(w / 8 + 1, 1) * 2;
    const int slot_h = h + 2 * overflow + kGap;
    for (std::size_t i = 0; i < chars.size(); ++i) {
      const int cell_x = static_cast<int>(i % kColumns) * (w + kGap);
      // The cell starts `overflow` below its slot so that ink above the cell still has room.
      const int cell_y = origin_y + static_cast<int>(i / kColumns) * slot_h + overflow;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) put(cell_x + x, cell_y + y, 48);  // the cell, dark grey
      auto glyph = builtin_font::render_glyph(chars[i], metrics_for(w, h), {}, {});
      // A character with no glyph is left as a bare grey cell.
      if (!glyph) {
        continue;
      }
      // With no descent and no offsets, `top` counts from the bottom of the cell.
      const int glyph_y = cell_y + h - glyph->top;
      for (int y = 0; y < glyph->height; ++y)
        for (int x = 0; x < glyph->width; ++x) {
          // The buffer is read with a stride of three bytes per pixel, and only the first byte is
          // used.
          const std::uint8_t v = glyph->buffer.bytes[(static_cast<std::size_t>(y) * glyph->width + x) * 3];
          // Zero coverage is skipped so the grey cell shows through. Other values are raised to at
          // least 48 so faint ink does not vanish against the cell.
          if (v != 0) put(cell_x + glyph->left + x, glyph_y + y, std::max<std::uint8_t>(v, 48));
        }
    }
    origin_y += rows * slot_h + 8;
  }
  if (!vozizu::tools::write_grey_png(path, sheet_w, sheet_h, pixels)) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return 1;
  }
  return 0;
}

int text(const std::string& code, const std::string& size) {
  int w = 0;
  int h = 0;
  if (!parse_size(size, w, h)) {
    std::fprintf(stderr, "bad size %s\n", size.c_str());
    return 2;
  }
  // A leading "U+" is stripped only at position 0. The rest is read as hex, so "U+2500" gives
  // 0x2500, and text that cannot be parsed gives 0.
  const char32_t c =
      static_cast<char32_t>(std::strtoul(code.c_str() + (code.rfind("U+", 0) == 0 ? 2 : 0), nullptr, 16));
  auto glyph = builtin_font::render_glyph(c, metrics_for(w, h), {}, {});
  if (!glyph) {
    std::printf("(no glyph)\n");
    return 0;
  }
  for (int y = 0; y < glyph->height; ++y) {
    std::string line;
    for (int x = 0; x < glyph->width; ++x) {
      const int v = glyph->buffer.bytes[(static_cast<std::size_t>(y) * glyph->width + x) * 3];
      // Partial coverage is shown in tenths, clamped to 1..9: 128 gives 1280/255 = 5, and 1 is
      // raised from 0 to '1'.
      line += v == 255 ? '#' : v == 0 ? '.' : static_cast<char>('0' + std::clamp(v * 10 / 255, 1, 9));
    }
    std::printf("\"%s\"\n", line.c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  // All size arguments are checked before any drawing. A bad size or bad usage exits with 2.
  if (args.size() >= 2 && args[0] == "sheet") {
    std::vector<std::pair<int, int>> sizes;
    for (std::size_t i = 2; i < args.size(); ++i) {
      int w = 0;
      int h = 0;
      if (!parse_size(args[i], w, h)) {
        std::fprintf(stderr, "bad size %s\n", args[i].c_str());
        return 2;
      }
      sizes.emplace_back(w, h);
    }
    if (sizes.empty()) sizes = {{10, 20}, {7, 15}, {20, 40}};
    return sheet(args[1], sizes);
  }
  if (args.size() == 3 && args[0] == "text") {
    return text(args[1], args[2]);
  }
  std::fprintf(stderr, "usage: builtin_glyph_sheet sheet <out.png> [WxH ...] | text <U+XXXX> <WxH>\n");
  return 2;
}
