/*
 * Implements the search bar and vi-mode searches as free functions over a `Term`, the window's
 * search state and a `SearchHost` that supplies redraws, the delayed-search timer and selection.
 * `start_search` pushes an empty history entry and fixes the origin. Typing, word deletion and
 * history recall change the current text and call `update_search`, which compiles it and calls
 * `goto_match`, or restores the origin when the text is empty. `goto_match` clamps the origin into
 * the grid, searches (bounded while typing), scrolls to the match and sums `offset_shift`, or
 * schedules the unbounded retry. Cancelling and confirming both end in `exit_search`, which clears
 * `history_index`; the inline functions drive vi's f, F, t and T on their own state.
 */
#include "vozizu/actions/search.h"

#include <algorithm>
#include <utility>

#include "vozizu/terminal/char_search/char_search.h"
#include "vozizu/terminal/selection/selection.h"
#include "vozizu/terminal/term/mode.h"
#include "vozizu/unicode/utf8.h"

namespace vozizu::actions {

using terminal::Column;
using terminal::Line;
using terminal::ScrollRequest;
using terminal::TermMode;

namespace {

bool in_vi_mode(const Term& term) { return terminal::contains(term.mode(), TermMode::VI); }

// Signed, so that the difference of two offsets can be negative.
std::int32_t display_offset(const Term& term) { return static_cast<std::int32_t>(term.grid().display_offset()); }

// Removes the last UTF-8 character of `text`.
void pop_character(std::string& text) {
  // Continuation bytes (10xxxxxx) are dropped until a lead or ASCII byte has been removed, so a
  // whole multi-byte character goes at once; empty text is left as it is.
  while (!text.empty()) {
    const auto byte = static_cast<unsigned char>(text.back());
    text.pop_back();
    if ((byte & 0xc0) != 0x80) {
      return;
    }
  }
}

// Excludes the C0 controls (0 to 31), DEL (127) and the C1 range (128 to 159); everything from 160
// on counts as printable.
bool is_printable(char32_t c) { return (c >= 32 && c <= 126) || c >= 160; }

// The end anchor of a non-empty selection moves to `point` (side Left) and both anchor cells are
// selected.
void move_selection_end(Term& term, Point point) {
  std::optional<terminal::Selection> selection = term.selection();
  // A missing or empty selection is left alone, so searching never creates a selection of its own.
  if (!selection || selection->is_empty()) {
    return;
  }
  selection->update(point, Side::Left);
  selection->include_anchor_cells();
  term.set_selection(std::move(selection));
}

// Back to the state before searching: the vi cursor at the origin, the viewport where it was.
void restore_origin(Term& term, SearchState& state) {
  // Only vi mode moved a cursor and scrolled for the search; scrolling by the summed shift
  // reverses it, after which the shift is 0 again.
  if (in_vi_mode(term)) {
    term.set_vi_mode_cursor(terminal::ViModeCursor{state.origin});
    term.scroll_viewport(ScrollRequest::delta(state.offset_shift));
    state.offset_shift = 0;
  }
}

}  // namespace

const std::string* SearchState::current_text() const {
  if (!history_index) {
    return nullptr;
  }
  return &history[*history_index];
}

void start_search(Term& term, SearchState& state, SearchHost& host, Direction direction) {
  // A new empty entry 0 is pushed only when entry 0 is not already empty, so reopening after an
  // empty search reuses it instead of stacking blanks; the oldest entries past `kMaxSearchHistory`
  // fall off the back.
  if (state.history.empty() || !state.history.front().empty()) {
    state.history.emplace_front();
    while (state.history.size() > kMaxSearchHistory) {
      state.history.pop_back();
    }
  }
  state.history_index = 0;
  state.direction = direction;
  state.focused_match.reset();

  const auto dimensions = term.grid().dimensions();
  if (in_vi_mode(term)) {
    // The vi cursor is the origin, and `offset_shift` restarts at 0 because this search has not
    // scrolled yet.
    state.origin = term.vi_mode_cursor().point;
    state.offset_shift = 0;
    // The cursor on the last line would search from below the screen.
    if (term.grid().cursor.point.line == dimensions.bottommost_line()) {
      state.origin.line -= 1;
    }
  } else {
    const std::int32_t offset = display_offset(term);
    const auto lines = static_cast<std::int32_t>(dimensions.screen_lines);
    state.origin = direction == Direction::Right ? Point(Line(-offset - 1), Column(0))
                                                 : Point(Line(lines - offset - 2), dimensions.last_column());
  }
  // Input methods are allowed while typing in the bar; the full redraw and display update lay the
  // window out with the bar.
  host.set_ime_inhibitor_vi(false);
  host.redraw_fully();
  host.request_display_update();
}

void search_input(Term& term, SearchState& state, SearchHost& host, char32_t c) {
  if (!state.active()) {
    return;
  }
  // A recalled older entry is copied into entry 0 first, so editing never changes the entry it
  // came from.
  if (*state.history_index > 0) {
    state.history.front() = state.history[*state.history_index];
    state.history_index = 0;
  }
  std::string& text = state.history.front();
  // Any other non-printable character returns before anything is cleared or searched.
  if (c == 8 || c == 127) {
    pop_character(text);
  } else if (is_printable(c)) {
    unicode::append_utf8(text, c);
  } else {
    return;
  }
  // Outside vi mode, an earlier selection is cleared once the text changes; in vi mode it is kept,
  // because matches move its end.
  if (!in_vi_mode(term) && term.selection()) {
    term.set_selection(std::nullopt);
    host.mark_dirty();
  }
  update_search(term, state, host);
}

void update_search(Term& term, SearchState& state, SearchHost& host) {
  const std::string* text = state.current_text();
  if (text == nullptr) {
    return;
  }
  if (host.hide_mouse_when_typing()) {
    host.set_mouse_visible(false);
  }
  if (!text->empty()) {
    // The old compiled search is dropped either way, so a pattern that fails to compile leaves
    // none and `goto_match` then returns at once.
    auto compiled = terminal::RegexSearch::create(*text);
    state.compiled_search.reset();
    if (compiled) {
      state.compiled_search.emplace(std::move(compiled).value());
    }
    goto_match(term, state, host, true, kSearchLineLimit);
    host.mark_dirty();
    return;
  }
  // Empty text: any pending retry is cancelled, the focus is dropped, and in vi mode the cursor
  // and viewport return to where the search began.
  host.cancel_delayed_search();
  state.focused_match.reset();
  restore_origin(term, state);
  host.mark_dirty();
  state.compiled_search.reset();
}

void goto_match(Term& term, SearchState& state, SearchHost& host, bool bounded, std::size_t limit) {
  if (!state.compiled_search) {
    return;
  }
  const auto dimensions = term.grid().dimensions();
  Point start = state.origin;
  // The origin may lie off the grid (line -1 above the viewport, or past the bottom); above the
  // top becomes the first cell, past the bottom the last cell, and a column past the last is
  // pulled back to it.
  if (start.line < dimensions.topmost_line()) {
    start = Point(dimensions.topmost_line(), Column(0));
  } else {
    const bool clamped = start.line > dimensions.bottommost_line();
    start.line = std::min(start.line, dimensions.bottommost_line());
    if (clamped || start.column > dimensions.last_column()) {
      start.column = dimensions.last_column();
    }
  }
  std::optional<std::size_t> max_lines;
  // A grid smaller than `limit` gets no line limit at all: with 500 lines and a limit of 1000, the
  // whole grid is searched even while typing.
  if (bounded && dimensions.total_lines >= limit) {
    max_lines = limit;
  }
  const std::optional<Match> found =
      terminal::search_from(term, *state.compiled_search, start, state.direction, Side::Left, max_lines);
  if (!found) {
    if (bounded) {
      // Try the whole grid a little later, unless a retry is already on its way.
      if (!host.delayed_search_scheduled()) {
        host.schedule_delayed_search();
      }
      state.focused_match.reset();
    } else {
      // An unbounded miss ends the search: the retry is cancelled and, in vi mode, the cursor and
      // viewport go back to the origin.
      host.cancel_delayed_search();
      state.focused_match.reset();
      restore_origin(term, state);
    }
    host.mark_dirty();
    return;
  }
  // `offset_shift` gains the old offset minus the new: `scroll_to_line` moving the offset from 10
  // to 4 adds 6.
  const std::int32_t before = display_offset(term);
  term.scroll_to_line(found->start.line);
  if (in_vi_mode(term)) {
    term.set_vi_mode_cursor(terminal::ViModeCursor{found->start});
    move_selection_end(term, found->start);
  }
  state.focused_match = found;
  state.offset_shift += before - display_offset(term);
  // A match cancels any pending retry, since the answer is already here.
  host.cancel_delayed_search();
  host.mark_dirty();
}

void exit_search(Term& term, SearchState& state, SearchHost& host) {
  // Input methods go back off only in vi mode; clearing `history_index` makes `active()` false,
  // while `compiled_search` is left for the caller to keep or drop.
  host.set_ime_inhibitor_vi(in_vi_mode(term));
  host.redraw_fully();
  host.request_display_update();
  state.history_index.reset();
  state.focused_match.reset();
}

void cancel_search(Term& term, SearchState& state, SearchHost& host) {
  // In vi mode, cancelling returns the vi cursor and viewport to the origin; outside it, the
  // focused match, if any, becomes the selection.
  if (in_vi_mode(term)) {
    host.cancel_delayed_search();
    state.focused_match.reset();
    restore_origin(term, state);
    host.mark_dirty();
  } else if (state.focused_match) {
    host.select_match(*state.focused_match);
  }
  // Dropped here, so `search_next` finds nothing afterwards.
  state.compiled_search.reset();
  exit_search(term, state, host);
}

void confirm_search(Term& term, SearchState& state, SearchHost& host) {
  // Outside vi mode, confirming is the same as cancelling: the focused match is selected and the
  // compiled search dropped.
  if (!in_vi_mode(term)) {
    cancel_search(term, state, host);
    return;
  }
  // A scheduled retry means the bounded search has not found anything; the unbounded search runs
  // now, before the bar closes.
  if (host.delayed_search_scheduled()) {
    goto_match(term, state, host, false);
  }
  // The compiled search stays: its matches stay highlighted and vi's n and N use it.
  exit_search(term, state, host);
}

void search_pop_word(Term& term, SearchState& state, SearchHost& host) {
  if (!state.active()) {
    return;
  }
  // Trailing white space goes first, then everything after the last space: "foo bar  " becomes
  // "foo bar", then "foo "; "word" with no space becomes empty.
  std::string& text = state.history[*state.history_index];
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' || text.back() == '\r' ||
                           text.back() == '\v' || text.back() == '\f')) {
    text.pop_back();
  }
  const std::size_t space = text.rfind(' ');
  text.resize(space == std::string::npos ? 0 : space + 1);
  update_search(term, state, host);
}

void search_history_previous(Term& term, SearchState& state, SearchHost& host) {
  // One entry older; at the oldest entry (index + 1 equals the size) nothing happens.
  if (!state.active() || *state.history_index + 1 >= state.history.size()) {
    return;
  }
  ++*state.history_index;
  update_search(term, state, host);
}

void search_history_next(Term& term, SearchState& state, SearchHost& host) {
  // One entry newer; at entry 0 nothing happens.
  if (!state.active() || *state.history_index == 0) {
    return;
  }
  --*state.history_index;
  update_search(term, state, host);
}

void advance_search_origin(Term& term, SearchState& state, SearchHost& host, Direction direction) {
  const auto dimensions = term.grid().dimensions();
  if (state.focused_match) {
    // The new origin is one cell past the focused match's end (rightward) or one cell before its
    // start (leftward), so the same match is not found again; `offset_shift` restarts at 0 from
    // there.
    const Point origin = direction == Direction::Right ? state.focused_match->end.grid_add(dimensions)
                                                       : state.focused_match->start.grid_sub(dimensions);
    term.scroll_to_line(origin.line);
    state.offset_shift = 0;
    state.origin = origin;
  }
  // `goto_match` reads the direction from the state, so the requested one is swapped in for this
  // call only and the bar's own direction is put back after it.
  const Direction kept = state.direction;
  state.direction = direction;
  goto_match(term, state, host, false);
  state.direction = kept;

  if (state.focused_match) {
    // The origin becomes the new match's start (bar direction Right) or its end (Left); the
    // viewport scrolls to it and straight back by the same distance, which stays in
    // `offset_shift`.
    const Point point = state.direction == Direction::Right ? state.focused_match->start : state.focused_match->end;
    const std::int32_t before = display_offset(term);
    term.scroll_to_line(point.line);
    state.offset_shift = display_offset(term) - before;
    term.scroll_viewport(ScrollRequest::delta(-state.offset_shift));
    state.origin = point;
  }
}

SearchBarOpening note_search_bar_opening(const Term& term, const SearchState& state) {
  const Line last_line = term.grid().dimensions().bottommost_line();
  SearchBarOpening noted;
  noted.cursor_on_last_line = term.grid().cursor.point.line >= last_line;
  noted.origin_at_bottom =
      in_vi_mode(term) ? term.vi_mode_cursor().point.line >= last_line : state.direction == Direction::Left;
  return noted;
}

void scroll_for_opened_search_bar(Term& term, const SearchBarOpening& noted) {
  const bool at_bottom = term.grid().display_offset() == 0;
  if (at_bottom && noted.cursor_on_last_line && !noted.origin_at_bottom) {
    term.scroll_viewport(ScrollRequest::delta(1));
  } else if (!at_bottom && noted.origin_at_bottom) {
    term.scroll_viewport(ScrollRequest::delta(-1));
  }
}

std::optional<Match> search_next(const Term& term, SearchState& state, Point origin, Direction direction, Side side) {
  if (!state.compiled_search) {
    return std::nullopt;
  }
  return terminal::search_from(term, *state.compiled_search, origin, direction, side, std::nullopt);
}

std::string word_search_pattern(std::string_view word) {
  // Each character in this set gets a backslash: "a.b-c" becomes "a\.b\-c". Bytes of multi-byte
  // UTF-8 characters are never in the set, so they pass through unchanged.
  constexpr std::string_view kMeta = "\\.+*?()|[]{}^$#&-~";
  std::string pattern;
  pattern.reserve(word.size() * 2);
  for (const char c : word) {
    if (kMeta.find(c) != std::string_view::npos) {
      pattern.push_back('\\');
    }
    pattern.push_back(c);
  }
  return pattern;
}

void order_anchor_sides(Term& term) {
  std::optional<terminal::Selection> selection = term.selection();
  if (!selection) {
    return;
  }
  const Point start = selection->start().point;
  const Point end = selection->end().point;
  bool reversed = false;
  // A block selection is ordered by column, then by line; other kinds use the points' own order.
  // Reversed anchors get Right at the start and Left at the end, so both anchor cells fall inside
  // either way.
  if (selection->kind() == terminal::SelectionKind::Block) {
    reversed = end.column < start.column || (end.column == start.column && end.line < start.line);
  } else {
    reversed = end < start;
  }
  const Side start_side = reversed ? Side::Right : Side::Left;
  const Side end_side = reversed ? Side::Left : Side::Right;
  // A new selection of the same kind, built from the same anchors with the chosen sides, replaces
  // the old one.
  terminal::Selection ordered(selection->kind(), start, start_side);
  ordered.update(end, end_side);
  term.set_selection(ordered);
}

void update_vi_selection(Term& term) {
  if (!in_vi_mode(term)) {
    return;
  }
  std::optional<terminal::Selection> selection = term.selection();
  if (!selection || selection->is_empty()) {
    return;
  }
  // The end follows the vi cursor, then the sides are reordered, since the cursor may now lie
  // before the start.
  selection->update(term.vi_mode_cursor().point, Side::Left);
  term.set_selection(std::move(selection));
  order_anchor_sides(term);
}

void inline_search(Term& term, const InlineSearchState& state, SearchHost& host, Direction direction) {
  if (!state.inline_char) {
    return;
  }
  const auto dimensions = term.grid().dimensions();
  // A one-character view into the state, which outlives this call.
  const std::u32string_view wanted(&*state.inline_char, 1);
  const Point from = term.vi_mode_cursor().point;
  terminal::InlineSearchResult result = direction == Direction::Right
                                            ? terminal::inline_search_right(term, from, wanted)
                                            : terminal::inline_search_left(term, from, wanted);
  if (!result.found) {
    return;
  }
  Point target = result.point;
  // t and T stop one cell short: back one cell when going right, forward one when going left,
  // except at the grid's very first or last cell.
  if (state.stop_short) {
    const Point first(dimensions.topmost_line(), Column(0));
    const Point last(dimensions.bottommost_line(), dimensions.last_column());
    if (direction == Direction::Right && target != first) {
      target = target.grid_sub(dimensions);
    } else if (direction == Direction::Left && target != last) {
      target = target.grid_add(dimensions);
    }
  }
  term.scroll_to_line(target.line);
  term.set_vi_mode_cursor(terminal::ViModeCursor{target});
  // The selection's end follows the cursor only in vi mode, and only for a non-empty selection.
  if (in_vi_mode(term) && term.selection() && !term.selection()->is_empty()) {
    std::optional<terminal::Selection> selection = term.selection();
    selection->update(target, Side::Left);
    term.set_selection(std::move(selection));
    order_anchor_sides(term);
  }
  host.mark_dirty();
}

void arm_inline_search(InlineSearchState& state, Direction direction, bool stop_short) {
  state.awaiting_char = true;
  state.inline_direction = direction;
  state.stop_short = stop_short;
  // With `inline_char` cleared, `inline_search` returns without moving until a character is
  // received.
  state.inline_char.reset();
}

void receive_inline_search_char(Term& term, InlineSearchState& state, SearchHost& host, std::optional<char32_t> c) {
  // Without a character, `inline_char` stays as it is; after `arm_inline_search` it is empty, so
  // the search then returns without moving.
  if (c) {
    state.inline_char = *c;
  }
  state.awaiting_char = false;
  host.set_ime_inhibitor_vi(true);
  inline_search(term, state, host, state.inline_direction);
}

}  // namespace vozizu::actions
