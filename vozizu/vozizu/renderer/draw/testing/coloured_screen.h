#pragma once
// Test and benchmark support: a full screen of cells in many colours, with every built-in glyph in
// turn and an underline now and then, as frames of the renderer and the display draw it.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "vozizu/renderer/builtin/builtin_font.h"
#include "vozizu/renderer/draw/renderable.h"

namespace vozizu::renderer::testing {

inline std::vector<RenderableCell> coloured_screen(std::size_t columns, std::size_t lines) {
  const std::vector<char32_t> characters = builtin_font::builtin_characters();
  std::vector<RenderableCell> cells;
  cells.reserve(columns * lines);
  for (std::size_t line = 0; line < lines; ++line) {
    for (std::size_t column = 0; column < columns; ++column) {
      const std::size_t k = line * columns + column;
      RenderableCell cell;
      cell.point = {line, column};
      cell.character = characters[k % characters.size()];
      cell.fg = Rgb{static_cast<std::uint8_t>(k * 37), static_cast<std::uint8_t>(k * 11), 200};
      cell.bg = Rgb{static_cast<std::uint8_t>(line * 5), 20, static_cast<std::uint8_t>(column)};
      cell.underline = cell.fg;
      cell.bg_alpha = 1.0F;
      if (k % 23 == 0) cell.flags = terminal::CellFlags::UNDERLINE;
      cells.push_back(cell);
    }
  }
  return cells;
}

}  // namespace vozizu::renderer::testing
