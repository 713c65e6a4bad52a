#pragma once
// What one frame draws: the renderable cells and the cursor as the renderers take them.
//
// The display builds them from the locked terminal once per frame (display/renderable_content.h);
// the renderers only read them. Header-only, so the display's portable logic shares them without
// linking the renderer.

#include <cstddef>
#include <optional>
#include <vector>

#include "vozizu/terminal/term/cell_extra.h"
#include "vozizu/terminal/term/cell_flags.h"
#include "vozizu/terminal/term/color.h"
#include "vozizu/terminal/term/cursor_style.h"

namespace vozizu::renderer {

using terminal::CellFlags;
using terminal::CursorShape;
using terminal::Rgb;

// A cell of the viewport: line 0 is the top screen line.
struct ViewportPoint {
  std::size_t line = 0;
  std::size_t column = 0;

  friend constexpr bool operator==(const ViewportPoint&, const ViewportPoint&) = default;
};

struct RenderableCellExtra {
  // Drawn over the cell's character, in order.
  std::vector<char32_t> zerowidth;
  std::optional<terminal::CellHyperlink> hyperlink;

  friend bool operator==(const RenderableCellExtra&, const RenderableCellExtra&) = default;
};

struct RenderableCell {
  ViewportPoint point;
  char32_t character = U' ';
  // Present exactly when the terminal cell has zero-width characters, an underline colour or a link.
  std::optional<RenderableCellExtra> extra;
  CellFlags flags = CellFlags::None;
  // Opacity of the background; 0 draws none.
  float bg_alpha = 0;
  Rgb fg;
  Rgb bg;
  // Colour of underlines; strikeout uses `fg`.
  Rgb underline;
};

struct RenderableCursor {
  ViewportPoint point;
  CursorShape shape = CursorShape::Hidden;
  // Cells covered: 2 on a double-width character.
  std::size_t width = 1;
  Rgb cursor_color;
  // The character's colour under a block cursor.
  Rgb text_color;

  friend bool operator==(const RenderableCursor&, const RenderableCursor&) = default;
};

}  // namespace vozizu::renderer
