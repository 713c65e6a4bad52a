/*
 * Collects underline and strikeout runs while cells are drawn and turns them into rectangles.
 * RenderLines keeps one run list per line flag, indexed by the flag's position in kLineFlags.
 * update extends the last run of a flag or starts a new one, rects walks the lists in flag order
 * through line_rects, and clear empties them between frames.
 */
#include "vozizu/renderer/draw/render_lines.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "vozizu/base/fatal.h"

namespace vozizu::renderer {

namespace {

// The index of a line flag in kLineFlags, or kLineFlags.size() for any other value.
std::size_t line_flag_index(CellFlags flag) {
  // A linear search over six entries; a combination of flags or any other single flag matches none
  // of them.
  for (std::size_t i = 0; i < kLineFlags.size(); ++i) {
    if (kLineFlags[i] == flag) return i;
  }
  return kLineFlags.size();
}

// Top edge of a line of thickness `thickness` centred `position` above the baseline, never reaching
// below `bottom`. Halves round away from zero.
float line_top(float bottom, float descent, float position, float thickness) {
  // With bottom 20, descent -4, position -2 and thickness 2, the formula gives round(20 - 4 + 2 -
  // 1) = 17, below the cap of 20 - 2 = 18, so the top is 17.
  return std::min(bottom - thickness, std::round(bottom + descent - position - thickness / 2.0F));
}

}  // namespace

void line_rects(const RenderLine& line, CellFlags flag, const FontMetrics& metrics, const DisplaySize& size,
                std::vector<RenderRect>& out) {
  if (line_flag_index(flag) == kLineFlags.size()) {
    fatal("not implemented: Invalid flag for cell line drawing specified");
  }
  // Coordinates start in cells without padding; push adds the padding. The columns are inclusive,
  // so columns 2..4 at cell width 10 give x 20 and width 30.
  const float bottom = static_cast<float>(line.start.line + 1) * size.cell_height;
  const float x = static_cast<float>(line.start.column) * size.cell_width;
  const float width = static_cast<float>(line.end.column + 1) * size.cell_width - x;

  float position = metrics.underline_position;
  float thickness = metrics.underline_thickness;
  RectKind kind = RectKind::Normal;
  // Each style picks a position, thickness and program kind; UNDERLINE keeps the font's underline
  // metrics and the Normal kind.
  switch (flag) {
    case CellFlags::STRIKEOUT:
      position = metrics.strikeout_position;
      thickness = metrics.strikeout_thickness;
      break;
    case CellFlags::DOUBLE_UNDERLINE: position = 0.75F * metrics.descent; break;
    case CellFlags::UNDERCURL:
      position = metrics.descent;
      thickness = std::abs(metrics.descent);
      kind = RectKind::Undercurl;
      break;
    case CellFlags::DOTTED_UNDERLINE:
      position = metrics.descent;
      thickness = std::abs(metrics.descent);
      kind = RectKind::DottedUnderline;
      break;
    case CellFlags::DASHED_UNDERLINE: kind = RectKind::DashedUnderline; break;
    default: break;
  }
  // A font reporting a zero or fractional thickness still gets a line one pixel thick.
  thickness = std::max(thickness, 1.0F);

  auto push = [&](float top) {
    out.push_back(RenderRect{x + size.padding_x, top + size.padding_y, width, thickness, 1.0F, line.color, kind});
  };
  if (flag == CellFlags::DOUBLE_UNDERLINE) {
    // The lower line sits three quarters of the descent above the cell's bottom, the upper one quarter.
    push(std::min(bottom - thickness, std::round(bottom + 0.75F * metrics.descent - thickness / 2.0F)));
  }
  push(line_top(bottom, metrics.descent, position, thickness));
}

void RenderLines::update(const RenderableCell& cell, CellFlags flag) {
  // None is rejected explicitly, and flags outside kLineFlags are dropped just below.
  if (!terminal::contains(cell.flags, flag) || flag == CellFlags::None) return;
  const std::size_t index = line_flag_index(flag);
  if (index == kLineFlags.size()) return;

  const Rgb color = flag == CellFlags::STRIKEOUT ? cell.fg : cell.underline;
  std::size_t end_column = cell.point.column;
  // A wide cell at column 5 ends its run at 6, so a cell at column 7 extends the same run.
  if (terminal::contains(cell.flags, CellFlags::WIDE_CHAR)) end_column += 1;

  std::vector<RenderLine>& runs = runs_[index];
  if (!runs.empty()) {
    RenderLine& last = runs.back();
    // A run is extended only for the same colour, the same line and the directly following column;
    // otherwise a new run starts, so a colour change mid-word splits the run in two.
    if (last.color == color && last.end.line == cell.point.line && last.end.column + 1 == cell.point.column) {
      last.end = ViewportPoint{cell.point.line, end_column};
      return;
    }
  }
  runs.push_back(RenderLine{cell.point, ViewportPoint{cell.point.line, end_column}, color});
}

std::vector<RenderRect> RenderLines::rects(const FontMetrics& metrics, const DisplaySize& size) const {
  std::vector<RenderRect> out;
  for (std::size_t i = 0; i < kLineFlags.size(); ++i) {
    for (const RenderLine& line : runs_[i]) line_rects(line, kLineFlags[i], metrics, size, out);
  }
  return out;
}

const std::vector<RenderLine>& RenderLines::runs(CellFlags flag) const {
  // A flag outside kLineFlags gets a static empty list, so the returned reference stays valid.
  static const std::vector<RenderLine> none;
  const std::size_t index = line_flag_index(flag);
  return index == kLineFlags.size() ? none : runs_[index];
}

void RenderLines::clear() {
  for (auto& runs : runs_) runs.clear();
}

}  // namespace vozizu::renderer
