#pragma once
// The records the text programs read: one 36-byte instance per glyph for the OpenGL 3.3 program,
// four 32-byte vertices per glyph for the ES 2.0 program.
//
// Coordinates never wrap. The instance keeps column and line in 16 bits; cells beyond 65535 columns
// or lines are not drawn (no window shows that many cells). The ES 2.0 vertex keeps pixel positions
// as floats, exact for every integer up to 2^24, so windows wider or taller than 32767 pixels draw
// correctly instead of wrapping at 16 bits.

#include <cstdint>
#include <optional>

#include "vozizu/renderer/draw/render_rect.h"
#include "vozizu/renderer/draw/renderable.h"
#include "vozizu/renderer/glyphs/glyph.h"

namespace vozizu::renderer {

#pragma pack(push, 1)
struct InstanceData {
  std::uint16_t col;
  std::uint16_t row;
  std::int16_t left;
  std::int16_t top;
  std::int16_t width;
  std::int16_t height;
  float uv_left;
  float uv_bot;
  float uv_width;
  float uv_height;
  std::uint8_t r;
  std::uint8_t g;
  std::uint8_t b;
  // RenderingGlyphFlags: COLORED for colour glyphs, plus WIDE_CHAR for double-width cells.
  std::uint8_t flags;
  std::uint8_t bg_r;
  std::uint8_t bg_g;
  std::uint8_t bg_b;
  std::uint8_t bg_a;
};

struct TextVertex {
  float x;  // cell corner, pixels from the text area's top-left
  float y;
  float glyph_x;  // glyph corner
  float glyph_y;
  float u;
  float v;
  std::uint8_t r;
  std::uint8_t g;
  std::uint8_t b;
  std::uint8_t colored;  // 1 for colour glyphs
  std::uint8_t bg_r;
  std::uint8_t bg_g;
  std::uint8_t bg_b;
  std::uint8_t bg_a;
};
#pragma pack(pop)
static_assert(sizeof(InstanceData) == 36);
static_assert(sizeof(TextVertex) == 32);

// The instance of `glyph` in `cell` drawn with `flags`; none when the cell lies beyond 65535 columns
// or lines.
std::optional<InstanceData> make_instance(const RenderableCell& cell, CellFlags flags, const Glyph& glyph);

// The four corners (bottom-left, top-left, top-right, bottom-right) of `glyph` in `cell`.
void make_quad(const RenderableCell& cell, CellFlags flags, const Glyph& glyph, float cell_width, float cell_height,
               TextVertex out[4]);

}  // namespace vozizu::renderer
