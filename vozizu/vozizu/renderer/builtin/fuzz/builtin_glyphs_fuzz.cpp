// Paints built-in glyphs for arbitrary characters, cell metrics and offsets; AddressSanitizer and
// UndefinedBehaviorSanitizer catch any write outside a canvas and any overflow in the geometry.
// Every bitmap must have the size it reports.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "vozizu/renderer/builtin/builtin_font.h"

namespace {

template <typename T>
T take(const std::uint8_t*& data, std::size_t& size) {
  T value{};
  const std::size_t n = size < sizeof(T) ? size : sizeof(T);
  std::memcpy(&value, data, n);
  data += n;
  size -= n;
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vozizu::renderer;
  const std::uint8_t mode = take<std::uint8_t>(data, size);
  const std::uint32_t character = take<std::uint32_t>(data, size);
  FontMetrics metrics;
  if ((mode & 1) != 0) {
    // Raw values: NaN, infinities, huge and negative numbers.
    metrics.average_advance = take<double>(data, size);
    metrics.line_height = take<double>(data, size);
  } else {
    // Cell sizes where glyphs are actually painted, with fractions.
    metrics.average_advance = take<std::uint16_t>(data, size) / 256.0;
    metrics.line_height = take<std::uint16_t>(data, size) / 128.0;
  }
  metrics.descent = take<float>(data, size);
  const PixelOffset font_offset{take<std::int8_t>(data, size), take<std::int8_t>(data, size)};
  const PixelOffset glyph_offset{take<std::int8_t>(data, size), take<std::int8_t>(data, size)};

  // Mostly characters of the set: the low bits pick one of its ranges.
  char32_t c = character;
  if ((mode & 2) != 0) {
    static constexpr char32_t kFirst[] = {0x2500, 0x1FB00, 0x1FB82, 0xE0B0};
    static constexpr char32_t kCount[] = {0xA0, 0x3C, 0x0A, 0x04};
    c = kFirst[character % 4] + (character / 4) % kCount[character % 4];
  }
  auto glyph = builtin_font::render_glyph(c, metrics, font_offset, glyph_offset);
  if (glyph && glyph->buffer.bytes.size() != static_cast<std::size_t>(glyph->width) * glyph->height * 3) {
    std::abort();
  }
  return 0;
}
