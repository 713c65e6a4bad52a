/*
 * Turns the terminal's visible cells into RenderableCells with their final colours. The
 * constructor takes the visible content, collects the search matches within the viewport and
 * settles the cursor shape; next() then walks the display iterator. build_cell resolves each
 * cell's own colours, then lays hint labels, the selection or search-match colours over them.
 * next() also builds the cursor at the cursor's cell and drops empty cells and wide-character
 * spacers. Hints and matches are tracked by indices that only move forward, so cells must arrive
 * in increasing point order and each object serves a single pass.
 */
#include "vozizu/display/renderable_content.h"

#include <cmath>

#include "vozizu/base/fatal.h"
#include "vozizu/terminal/search/regex_search.h"
#include "vozizu/terminal/term/term.h"

namespace vozizu::display {
namespace {

using terminal::Color;
using terminal::ColorSlot;
using terminal::Point;

constexpr std::size_t slot_index(ColorSlot slot) { return static_cast<std::size_t>(slot); }

// The dim variant of a named slot.
std::size_t dim_slot(std::size_t n) {
  if (n <= 7) return slot_index(ColorSlot::DimBlack) + n;
  if (n <= 15) return n - 8;
  if (n == slot_index(ColorSlot::Foreground)) return slot_index(ColorSlot::DimForeground);
  if (n == slot_index(ColorSlot::BrightForeground)) return slot_index(ColorSlot::Foreground);
  return n;
}

// The bright variant of a named slot.
std::size_t bright_slot(std::size_t n) {
  if (n <= 7) return n + 8;
  if (n == slot_index(ColorSlot::Foreground)) return slot_index(ColorSlot::BrightForeground);
  if (n >= slot_index(ColorSlot::DimBlack) && n <= slot_index(ColorSlot::DimWhite)) {
    return n - slot_index(ColorSlot::DimBlack);
  }
  if (n == slot_index(ColorSlot::DimForeground)) return slot_index(ColorSlot::Foreground);
  return n;
}

// Only a Fixed colour uses its own value; the other two kinds take the cell's current foreground
// or background.
Rgb resolve(CellRgb color, Rgb cell_fg, Rgb cell_bg) {
  switch (color.kind()) {
    case CellRgb::Kind::CellForeground: return cell_fg;
    case CellRgb::Kind::CellBackground: return cell_bg;
    case CellRgb::Kind::Fixed: break;
  }
  return color.color();
}

// A colour pair over a cell: both colours resolved against the cell's old ones; the background
// becomes opaque unless it follows the cell's own.
void apply_pair(RenderableCell& cell, CellRgb foreground, CellRgb background) {
  const Rgb old_fg = cell.fg;
  const Rgb old_bg = cell.bg;
  cell.fg = resolve(foreground, old_fg, old_bg);
  cell.bg = resolve(background, old_fg, old_bg);
  // A background that follows the cell's own keeps the cell's alpha, so it can stay transparent.
  if (background.kind() != CellRgb::Kind::CellBackground) cell.bg_alpha = 1.0f;
}

// A cell is empty when it would draw nothing: a transparent background, a space, no extras such as
// zero-width characters or a hyperlink, and no underline or strikeout.
bool is_empty(const RenderableCell& cell) {
  constexpr CellFlags kVisibleLines = CellFlags::ALL_UNDERLINES | CellFlags::STRIKEOUT;
  return cell.bg_alpha == 0.0f && cell.character == U' ' && !cell.extra.has_value() &&
         !terminal::intersects(cell.flags, kVisibleLines);
}

bool contains(const terminal::Match& match, Point point) { return match.start <= point && point <= match.end; }

// Relative luminance with the standard sRGB linearisation; contrast_ratio then ranges from 1
// (equal colours) to 21 (black on white: 1.05 / 0.05).
double luminance(Rgb color) {
  const auto channel = [](std::uint8_t c) {
    const double x = c / 255.0;
    return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(color.r) + 0.7152 * channel(color.g) + 0.0722 * channel(color.b);
}

}  // namespace

double contrast_ratio(Rgb a, Rgb b) {
  const double la = luminance(a);
  const double lb = luminance(b);
  const double lighter = std::max(la, lb);
  const double darker = std::min(la, lb);
  return (lighter + 0.05) / (darker + 0.05);
}

RenderableContent::RenderableContent(const terminal::Term& term, const FrameInputs& inputs)
    : content_(terminal::visible_content(term)),
      config_(*inputs.config),
      colors_(*inputs.colors),
      columns_(inputs.columns),
      focused_match_(inputs.focused_match) {
  // Search matches over the viewport widened to whole wrapped lines; those that end above the
  // viewport are passed over and the walk stops at the first that starts below it.
  if (inputs.search_regex != nullptr) {
    terminal::ViewportIter walk = terminal::regex_iter_over_viewport(term, *inputs.search_regex);
    while (const std::optional<terminal::Match> match = walk.iter.next()) {
      if (match->end.line < walk.viewport_start) continue;
      if (match->start.line > walk.viewport_end) break;
      search_matches_.push_back(*match);
    }
  }

  const CursorShape term_shape = content_.cursor.shape;
  // The cursor is hidden when the terminal hides it, when the caller hides it, or while a search
  // or an input-method preedit is active.
  if (term_shape == CursorShape::Hidden || inputs.cursor_hidden || inputs.search_active || inputs.preedit_shown) {
    cursor_shape_ = CursorShape::Hidden;
  } else if (!term.is_focused && config_.cursor.unfocused_hollow) {
    cursor_shape_ = CursorShape::HollowBlock;
  } else {
    cursor_shape_ = term_shape;
  }
  cursor_point_ = content_.cursor.point;
  vi_mode_ = terminal::contains(content_.mode, terminal::TermMode::VI);

  if (inputs.hints) {
    hints_ = *inputs.hints;
    hints_active_ = true;
  }
}

// A colour that the content overrides for this slot takes precedence over the configured list; any
// slot outside the list is fatal.
Rgb RenderableContent::color(std::size_t slot) const {
  if (slot >= ColorList::kCount) fatal("colour slot out of range");
  if (content_.colors != nullptr) {
    if (const std::optional<Rgb>& override_color = (*content_.colors)[slot]) return *override_color;
  }
  return colors_[slot];
}

Rgb RenderableContent::compute_fg(Color fg, CellFlags flags) const {
  const CellFlags dim_bold = flags & CellFlags::DIM_BOLD;
  const bool bold_as_bright = config_.colors.draw_bold_text_with_bright_colors;
  switch (fg.kind()) {
    case Color::Kind::Spec:
      // Direct RGB colours are only scaled by the dim factor; bold never changes them.
      return terminal::intersects(flags, CellFlags::DIM) ? scale_rgb(fg.rgb(), ColorList::kDimFactor) : fg.rgb();
    case Color::Kind::Indexed: {
      const std::size_t i = fg.index();
      // Bold without dim turns 0-7 into 8-15 when bold is drawn bright (2 becomes 10). Otherwise
      // dim without bold maps 8-15 down to 0-7, and 0-7 to the dim slots.
      if (bold_as_bright && dim_bold == CellFlags::BOLD && i < 8) return color(i + 8);
      if (!bold_as_bright && dim_bold == CellFlags::DIM && i >= 8 && i <= 15) return color(i - 8);
      if (!bold_as_bright && dim_bold == CellFlags::DIM && i < 8) return color(slot_index(ColorSlot::DimBlack) + i);
      return color(i);
    }
    case Color::Kind::Named: break;
  }
  const std::size_t n = slot_index(fg.slot());
  // Dim plus bold on the plain foreground gives dim foreground when no bright foreground is
  // configured. When bold is drawn bright, the two flags cancel and the slot is kept.
  if (dim_bold == CellFlags::DIM_BOLD && n == slot_index(ColorSlot::Foreground) &&
      !config_.colors.primary.bright_foreground) {
    return color(slot_index(ColorSlot::DimForeground));
  }
  if (dim_bold == CellFlags::DIM_BOLD && bold_as_bright) return color(n);
  if (dim_bold == CellFlags::DIM || dim_bold == CellFlags::DIM_BOLD) return color(dim_slot(n));
  if (dim_bold == CellFlags::BOLD && bold_as_bright) return color(bright_slot(n));
  return color(n);
}

Rgb RenderableContent::compute_bg(Color bg) const {
  switch (bg.kind()) {
    case Color::Kind::Spec: return bg.rgb();
    case Color::Kind::Indexed: return color(bg.index());
    case Color::Kind::Named: break;
  }
  return color(slot_index(bg.slot()));
}

RenderableCell RenderableContent::build_cell(const terminal::IndexedCell& indexed) {
  const terminal::Cell& source = *indexed.cell;
  const Point point = indexed.point;
  const config::Colors& colors = config_.colors;
  const float opacity = config_.window.opacity;

  RenderableCell cell;
  cell.character = source.c;
  cell.flags = source.flags;
  if (const terminal::CellExtra* extra = source.extra.get()) {
    cell.extra =
        RenderableCellExtra{std::vector<char32_t>(extra->zerowidth.begin(), extra->zerowidth.end()), extra->hyperlink};
  }

  cell.fg = compute_fg(source.fg, source.flags);
  cell.bg = compute_bg(source.bg);
  // Inverse cells are always opaque, whatever their background.
  if (terminal::intersects(source.flags, CellFlags::INVERSE)) {
    std::swap(cell.fg, cell.bg);
    cell.bg_alpha = 1.0f;
  } else if (source.bg == Color(ColorSlot::Background)) {
    cell.bg_alpha = 0.0f;
  } else {
    cell.bg_alpha = colors.transparent_background_colors ? opacity : 1.0f;
  }

  const bool selected =
      content_.selection && content_.selection->contains_cell(point, source.flags, cursor_point_, cursor_shape_);

  bool in_hint = false;
  if (hints_active_) {
    while (hint_index_ < hints_.size() && hints_[hint_index_].bounds.end < point) ++hint_index_;
    if (hint_index_ < hints_.size() && contains(hints_[hint_index_].bounds, point)) {
      in_hint = true;
      const HintLabel& hint = hints_[hint_index_];
      // Labels start at the match, or at the viewport's top-left cell when the match starts above it.
      const Point top_left(terminal::Line(-static_cast<std::int32_t>(content_.display_offset)), terminal::Column(0));
      const Point base = std::max(hint.bounds.start, top_left);
      // The cell's offset from the label's base in row-major order. With 80 columns, base (5, 78)
      // and point (6, 1), the offset is 1 * 80 + 1 - 78 = 3, so the cell shows label[3].
      const std::int64_t position =
          static_cast<std::int64_t>(point.line - base.line) * static_cast<std::int64_t>(columns_) +
          static_cast<std::int64_t>(point.column.value) - static_cast<std::int64_t>(base.column.value);
      if (position >= 0 && static_cast<std::size_t>(position) < hint.label.size()) {
        cell.character = hint.label[static_cast<std::size_t>(position)];
        const config::ColorPair& pair =
            position == 0 ? static_cast<const config::ColorPair&>(colors.hints.start) : colors.hints.end;
        apply_pair(cell, pair.foreground, pair.background);
      } else {
        cell.flags |= CellFlags::UNDERLINE;
      }
    }
  }

  // Hints take precedence over the selection, and the selection takes precedence over search
  // matches.
  if (!in_hint && selected) {
    apply_pair(cell, colors.selection.foreground, colors.selection.background);
    // The check runs after the selection colours are applied, so the foreground and background
    // compared are the ones the cell would show.
    if (cell.fg == cell.bg && !terminal::intersects(cell.flags, CellFlags::HIDDEN)) {
      // Selection colours that hide the text: show the terminal's own colours inverted instead.
      cell.fg = color(slot_index(ColorSlot::Background));
      cell.bg = color(slot_index(ColorSlot::Foreground));
      cell.bg_alpha = 1.0f;
    }
  } else if (!in_hint && !search_matches_.empty()) {
    while (search_index_ < search_matches_.size() && search_matches_[search_index_].end < point) ++search_index_;
    if (search_index_ < search_matches_.size() && contains(search_matches_[search_index_], point)) {
      const bool focused = focused_match_ && contains(*focused_match_, point);
      const config::ColorPair& pair =
          focused ? static_cast<const config::ColorPair&>(colors.search.focused_match) : colors.search.matches;
      apply_pair(cell, pair.foreground, pair.background);
    }
  }

  // Any visible background gets the window opacity when transparent background colours are on,
  // including the opaque ones set above for inverse cells, hints and selection.
  if (cell.bg_alpha > 0.0f && colors.transparent_background_colors) cell.bg_alpha = opacity;

  const terminal::CellExtra* extra = source.extra.get();
  // The underline uses its own colour when one is set, computed with the cell's final flags;
  // otherwise it takes the final foreground.
  cell.underline = extra && extra->underline_color ? compute_fg(*extra->underline_color, cell.flags) : cell.fg;

  cell.point =
      ViewportPoint{static_cast<std::size_t>(point.line.value + static_cast<std::int64_t>(content_.display_offset)),
                    point.column.value};
  return cell;
}

void RenderableContent::build_cursor(const RenderableCell& cell) {
  const config::InvertedCellColors& pair = vi_mode_ ? config_.colors.vi_mode_cursor : config_.colors.cursor;
  const terminal::TermColors* overrides = content_.colors;
  const std::optional<Rgb> override_color =
      overrides != nullptr ? (*overrides)[ColorSlot::Cursor] : std::optional<Rgb>();
  // A cursor colour overridden by the content takes precedence over the configured cursor
  // background.
  const CellRgb cursor_color = override_color ? CellRgb::rgb(*override_color) : pair.background;
  const CellRgb text_color = pair.foreground;

  cursor_.point = cell.point;
  cursor_.shape = cursor_shape_;
  cursor_.width = terminal::intersects(cell.flags, CellFlags::WIDE_CHAR) ? 2 : 1;
  cursor_.cursor_color = resolve(cursor_color, cell.fg, cell.bg);
  cursor_.text_color = resolve(text_color, cell.fg, cell.bg);
  // Colours that follow the cell would vanish on a cell whose text and background nearly match.
  const bool follows_cell = cursor_color.kind() != CellRgb::Kind::Fixed || text_color.kind() != CellRgb::Kind::Fixed;
  // When a colour follows the cell, it could vanish. With fg equal to bg the ratio is 1.0, below
  // 1.5, so the primary colours are used instead.
  if (follows_cell && contrast_ratio(cell.fg, cell.bg) < 1.5) {
    cursor_.cursor_color = config_.colors.primary.foreground;
    cursor_.text_color = config_.colors.primary.background;
  }
}

std::optional<RenderableCell> RenderableContent::next() {
  while (const std::optional<terminal::IndexedCell> indexed = content_.display_iter.next()) {
    RenderableCell cell = build_cell(*indexed);
    // The cursor's cell is always returned, even when empty, so the cursor is drawn on blank cells
    // too.
    if (indexed->point == cursor_point_) {
      build_cursor(cell);
      // Only a block cursor recolours the cell itself; the other shapes leave the cell's colours
      // unchanged.
      if (cursor_shape_ == CursorShape::Block) {
        cell.fg = cursor_.text_color;
        cell.bg = cursor_.cursor_color;
        cell.bg_alpha = 1.0f;
      }
      return cell;
    }
    // Empty cells and wide-character spacers are dropped, because they draw nothing.
    if (is_empty(cell) || terminal::intersects(cell.flags, CellFlags::WIDE_CHAR_SPACER)) continue;
    return cell;
  }
  return std::nullopt;
}

// Drains the cells that remain from the current position; a second call appends nothing, because
// the iterator is already exhausted.
void RenderableContent::collect(std::vector<RenderableCell>& cells) {
  while (std::optional<RenderableCell> cell = next()) cells.push_back(std::move(*cell));
}

}  // namespace vozizu::display
