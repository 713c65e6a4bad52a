#pragma once
// A minimal PNG writer for 8-bit grey images: the image data go into uncompressed (stored) deflate
// blocks, which every PNG reader accepts. Good enough for inspection sheets.

#include <cstdint>
#include <string>
#include <vector>

namespace vozizu::tools {

// Writes width x height grey pixels (row-major) to `path`. False when the file cannot be written.
bool write_grey_png(const std::string& path, std::int32_t width, std::int32_t height,
                    const std::vector<std::uint8_t>& pixels);

}  // namespace vozizu::tools
