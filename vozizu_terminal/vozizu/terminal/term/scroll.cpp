// Scrolling the scrolling region and moving the viewport, with the selection, the vi cursor, the events
// and the damage that follow them.

#include <algorithm>
#include <cstdint>

#include "vozizu/base/log.h"
#include "vozizu/terminal/term/term.h"

namespace vozizu::terminal {

void Term::scroll_up_relative(Line origin, std::size_t lines) {
  log::trace(kTermLogTarget, "Scrolling up relative: origin={}, lines={}", origin, lines);
  const LineRange region = scroll_region_;
  // An empty region (its top below the screen) is accepted by DECSTBM but has nothing to scroll.
  lines = std::min(lines, static_cast<std::size_t>(std::max(region.height(), 0)));
  if (lines == 0) return;
  const LineRange moved{origin, region.end};
  const auto n = static_cast<std::int32_t>(lines);

  if (selection_) selection_ = selection_->rotate(grid_.dimensions(), moved, n);

  grid_.scroll_up(moved, lines);

  // The vi cursor moves with the text, but not above the origin (or the top of the viewport).
  const Line top = origin != Line(0) ? origin : Line(-static_cast<std::int32_t>(grid_.display_offset()));
  Line& vi_line = vi_mode_cursor_.point.line;
  if (top <= vi_line && vi_line < region.end) vi_line = std::max(vi_line - n, top);

  mark_fully_damaged();
}

void Term::scroll_down_relative(Line origin, std::size_t lines) {
  log::trace(kTermLogTarget, "Scrolling down relative: origin={}, lines={}", origin, lines);
  const LineRange region = scroll_region_;
  lines = std::min(lines, static_cast<std::size_t>(std::max(region.height(), 0)));
  lines = std::min(lines, static_cast<std::size_t>(std::max(region.end - origin, 0)));
  if (lines == 0) return;
  const LineRange moved{origin, region.end};
  const auto n = static_cast<std::int32_t>(lines);

  if (selection_) selection_ = selection_->rotate(grid_.dimensions(), moved, -n);

  Line& vi_line = vi_mode_cursor_.point.line;
  if (origin <= vi_line && vi_line < region.end) vi_line = std::min(vi_line + n, region.end - 1);

  grid_.scroll_down(moved, lines);

  mark_fully_damaged();
}

void Term::scroll_viewport(ScrollRequest request) {
  const auto history = static_cast<std::int64_t>(grid_.history_size());
  const auto lines = static_cast<std::int64_t>(screen_lines());
  const auto old_offset = static_cast<std::int64_t>(grid_.display_offset());

  std::int64_t offset = old_offset;
  switch (request.kind) {
    case ScrollRequest::Kind::Delta:
      offset = std::min(history, std::max<std::int64_t>(old_offset + request.lines, 0));
      break;
    case ScrollRequest::Kind::PageUp: offset = std::min(history, old_offset + lines); break;
    case ScrollRequest::Kind::PageDown: offset = std::max<std::int64_t>(old_offset - lines, 0); break;
    case ScrollRequest::Kind::Top: offset = history; break;
    case ScrollRequest::Kind::Bottom: offset = 0; break;
  }
  grid_.set_display_offset(static_cast<std::size_t>(offset));

  send_event(events::MouseCursorDirty{});

  // Keep the vi cursor inside the viewport.
  Line& vi_line = vi_mode_cursor_.point.line;
  const Line viewport_top(static_cast<std::int32_t>(-offset));
  const Line viewport_bottom(static_cast<std::int32_t>(lines - 1 - offset));
  vi_line = std::clamp(vi_line, viewport_top, viewport_bottom);

  // In vi mode a selection follows the vi cursor.
  if (contains(mode_, TermMode::VI) && selection_ && !selection_->is_empty()) {
    selection_->update(vi_mode_cursor_.point, Side::Left);
    selection_->include_anchor_cells();
  }

  if (offset != old_offset) mark_fully_damaged();
}

void Term::scroll_to_line(Line line) {
  const auto history = static_cast<std::int32_t>(grid_.history_size());
  const auto lines = static_cast<std::int32_t>(screen_lines());
  const auto offset = static_cast<std::int32_t>(grid_.display_offset());

  std::int32_t target;
  if (line < Line(-offset)) {
    target = std::min(history, -line.value);
  } else if (line >= Line(lines - offset)) {
    target = std::min(history, std::max(lines - 1 - line.value, 0));
  } else {
    return;  // already in view
  }
  scroll_viewport(ScrollRequest::delta(target - offset));
}

}  // namespace vozizu::terminal
