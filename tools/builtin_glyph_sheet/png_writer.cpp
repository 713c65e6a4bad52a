/*
 * Builds a greyscale PNG in memory and writes it to a file. The image data is not compressed: each
 * row is led by a filter byte of 0, and the rows are packed into stored deflate blocks inside a
 * zlib stream. Every chunk goes through `put_chunk`, which writes the length, the type and the
 * data, then a CRC computed with `crc32`. All multi-byte fields are big-endian through `put_u32`,
 * except the little-endian block lengths that deflate requires.
 */
#include "png_writer.h"

#include <array>
#include <fstream>

namespace vozizu::tools {
namespace {

// Table-driven CRC-32 as PNG chunks require. The table is built once, on first call. Passing a
// previous result as `crc` continues that checksum, because the value is inverted on entry and
// again on exit.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) {
        c = (c & 1U) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
      }
      t[n] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) {
    crc = table[(crc ^ data[i]) & 0xFFU] ^ (crc >> 8);
  }
  return ~crc;
}

// Big-endian: 0x12345678 is written as 12 34 56 78.
void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 24));
  out.push_back(static_cast<std::uint8_t>(v >> 16));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

// The CRC covers the four type bytes and the data but not the length, so `body` puts the two
// together before the checksum is taken.
void put_chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
  put_u32(out, static_cast<std::uint32_t>(data.size()));
  std::vector<std::uint8_t> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  put_u32(out, crc32(body.data(), body.size()));
}

}  // namespace

// `pixels` must hold at least `width * height` bytes, one byte per pixel, row-major. The result
// reflects only the stream state after the write.
bool write_grey_png(const std::string& path, std::int32_t width, std::int32_t height,
                    const std::vector<std::uint8_t>& pixels) {
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

  std::vector<std::uint8_t> header;
  put_u32(header, static_cast<std::uint32_t>(width));
  put_u32(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {8, 0, 0, 0, 0});  // 8-bit grey, deflate, adaptive filter, no interlace
  put_chunk(png, "IHDR", header);

  // Scanlines, each led by filter type 0.
  std::vector<std::uint8_t> raw;
  // Each row adds `width + 1` bytes because of its filter byte.
  raw.reserve(static_cast<std::size_t>(height) * (static_cast<std::size_t>(width) + 1));
  for (std::int32_t y = 0; y < height; ++y) {
    raw.push_back(0);
    auto row = pixels.begin() + static_cast<std::ptrdiff_t>(y) * width;
    raw.insert(raw.end(), row, row + width);
  }

  // zlib stream of stored blocks, then the Adler-32 of the raw data.
  std::vector<std::uint8_t> zlib = {0x78, 0x01};
  std::size_t pos = 0;
  // Each stored block holds at most 65535 bytes, the limit of its 16-bit length field. A do-while
  // is used so that an empty image (height 0) still produces one final empty block.
  do {
    const std::size_t len = std::min<std::size_t>(raw.size() - pos, 65535);
    const bool last = pos + len == raw.size();
    // Block header byte 1 marks the final block, and 0 marks a non-final one. The LEN field
    // follows in little-endian order, then NLEN, its one's complement.
    zlib.push_back(last ? 1 : 0);
    zlib.push_back(static_cast<std::uint8_t>(len));
    zlib.push_back(static_cast<std::uint8_t>(len >> 8));
    zlib.push_back(static_cast<std::uint8_t>(~len));
    zlib.push_back(static_cast<std::uint8_t>(~len >> 8));
    zlib.insert(zlib.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos),
                raw.begin() + static_cast<std::ptrdiff_t>(pos + len));
    pos += len;
  } while (pos < raw.size());
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (std::uint8_t byte : raw) {
    // Adler-32 starts with a=1 and b=0. For `raw` = {0}, a=1 and b=1, giving 0x00010001, which is
    // stored big-endian.
    a = (a + byte) % 65521U;
    b = (b + a) % 65521U;
  }
  put_u32(zlib, (b << 16) | a);
  put_chunk(png, "IDAT", zlib);
  put_chunk(png, "IEND", {});

  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  return static_cast<bool>(file);
}

}  // namespace vozizu::tools
