#pragma once
// Which parts of the window changed since the last frame.
//
// Per viewport line the tracker keeps the range of damaged columns, plus extra rectangles outside the
// grid lines and a flag for the whole window. It keeps two frames: the current one and the next, so a
// change can be marked for the frame after this one too; `swap_damage` rotates them after each frame.
// An undamaged line is (left = columns, right = 0): any expansion by (l, r) takes the smaller left and
// the larger right, so the first expansion makes it exact. The selection and vi cursor drawn last
// frame are remembered so that moving them damages where they were and where they are.
//
// Every frame still redraws the whole window; damage decides invalidation and the debug overlay only.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "vozizu/display/display_size.h"
#include "vozizu/renderer/draw/renderable.h"
#include "vozizu/terminal/index.h"
#include "vozizu/terminal/selection/selection_range.h"
#include "vozizu/terminal/term/damage.h"

namespace vozizu::display {

// The damaged columns of one viewport line: the terminal's own record.
using LineDamageBounds = terminal::LineDamageBounds;

// In window pixels with the origin at the bottom-left corner.
struct DamageRect {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;

  friend bool operator==(const DamageRect&, const DamageRect&) = default;
};

// A point of the viewport: line 0 at the top.
using renderer::ViewportPoint;

struct FrameDamage {
  // One entry per viewport line, index = line.
  std::vector<LineDamageBounds> lines;
  // Damaged areas outside the grid lines (the message bar, for example).
  std::vector<DamageRect> rects;
  bool full = false;

  // Lines past the end are ignored.
  void damage_line(std::size_t line, std::size_t left, std::size_t right);
  void damage_point(ViewportPoint point) { damage_line(point.line, point.column, point.column); }
  void add_rect(DamageRect rect) { rects.push_back(rect); }
  void mark_fully_damaged() { full = true; }
  void reset(std::size_t screen_lines, std::size_t columns);
};

class DamageTracker {
 public:
  DamageTracker(std::size_t screen_lines, std::size_t columns);

  // New grid size: both frames reset and the current one fully damaged.
  void resize(std::size_t screen_lines, std::size_t columns);

  FrameDamage& frame() { return frames_[0]; }
  const FrameDamage& frame() const { return frames_[0]; }
  FrameDamage& next_frame() { return frames_[1]; }
  const FrameDamage& next_frame() const { return frames_[1]; }

  // After a frame: the current frame is reset, then what was recorded for the next frame becomes current.
  void swap_damage();

  // Records where the vi cursor is drawn now; damages its old and new cell unless the frame is full.
  void damage_vi_cursor(std::optional<ViewportPoint> cursor);

  // Records the selection drawn now; when it changed, damages every viewport line of the old and the
  // new one over the whole width, unless the frame is full. `display_offset` is how far the view is
  // scrolled back.
  void damage_selection(std::optional<terminal::SelectionRange> selection, std::size_t display_offset);

  // Adds what the terminal reports as changed to the current frame: everything, or its damaged lines
  // moved into the viewport.
  void collect_terminal_damage(const terminal::TermDamage& damage);

  // Whether damage in the current frame touches the cells from `start` to `end` (viewport points in
  // reading order): the frame is full, the first or last cell is damaged, or any line strictly
  // between them is. A highlight over such cells may no longer match what they show.
  bool is_span_damaged(ViewportPoint start, ViewportPoint end) const;

  // The damaged rectangles of the current frame: one per damaged line (with a cell of margin around
  // it), overlapping neighbours merged, then the frame's extra rectangles.
  std::vector<DamageRect> shape_frame_damage(const DisplaySize& size) const;

  bool debug = false;
  std::size_t screen_lines() const { return screen_lines_; }
  std::size_t columns() const { return columns_; }

 private:
  std::optional<ViewportPoint> old_vi_cursor_;
  std::optional<terminal::SelectionRange> old_selection_;
  FrameDamage frames_[2];
  std::size_t screen_lines_ = 1;
  std::size_t columns_ = 0;
};

}  // namespace vozizu::display
