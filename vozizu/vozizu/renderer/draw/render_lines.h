#pragma once
// Underline and strikeout runs of one frame, and the rectangles they become.
//
// `RenderLines::update` is called for every drawn cell with each of the six line flags; neighbouring
// cells of one line and one colour extend the same run, so an underlined word costs one rectangle.
// A run covers the spacer of a double-width cell it ends on, so the next cell continues it.
//
// `line_rects` places a run's line from the font metrics: centred on the baseline minus the style's
// position, at least one pixel thick, and never below the cell's bottom edge. Undercurl and dotted
// underlines take the whole descent area; their programs draw the curve or the dots inside it.

#include <array>
#include <cstddef>
#include <vector>

#include "vozizu/renderer/builtin/font_metrics.h"
#include "vozizu/renderer/draw/render_rect.h"
#include "vozizu/renderer/draw/renderable.h"
#include "vozizu/renderer/renderer.h"

namespace vozizu::renderer {

// The six flags that draw a line, in the order cells are checked.
inline constexpr std::array<CellFlags, 6> kLineFlags{
    CellFlags::UNDERLINE, CellFlags::DOUBLE_UNDERLINE, CellFlags::STRIKEOUT,
    CellFlags::UNDERCURL, CellFlags::DOTTED_UNDERLINE, CellFlags::DASHED_UNDERLINE,
};

// A run of cells on one screen line carrying the same line flag, columns inclusive.
struct RenderLine {
  ViewportPoint start;
  ViewportPoint end;
  Rgb color;

  friend bool operator==(const RenderLine&, const RenderLine&) = default;
};

// Appends the one rectangle (two for DOUBLE_UNDERLINE) of `line` drawn with `flag`. A flag that is
// not exactly one of the six line flags is an internal error and ends the program.
void line_rects(const RenderLine& line, CellFlags flag, const FontMetrics& metrics, const DisplaySize& size,
                std::vector<RenderRect>& out);

class RenderLines {
 public:
  // Starts or extends the run of `flag` for `cell` when the cell carries the flag.
  void update(const RenderableCell& cell, CellFlags flag);
  // Every run of every flag as rectangles.
  std::vector<RenderRect> rects(const FontMetrics& metrics, const DisplaySize& size) const;
  // The runs of one line flag, in the order they were started.
  const std::vector<RenderLine>& runs(CellFlags flag) const;
  void clear();

 private:
  std::array<std::vector<RenderLine>, kLineFlags.size()> runs_;
};

}  // namespace vozizu::renderer
