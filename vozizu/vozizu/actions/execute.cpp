/*
 * Runs a bound action against the window's terminal by checking which alternative the action's
 * variant holds. It also carries the shared paste, scroll, selection, font size, hint and vi-mode
 * operations that the dispatch calls. Vi motions and vi actions are dropped outside vi mode, and
 * search actions are dropped unless the search bar is active. All of these work on one `Term`,
 * reached through the context, and on the window's `Searches`: the bar state and the inline search
 * state. Most steps that change what is shown end with `mark_dirty`; some call it only when
 * something really moved.
 */
#include "vozizu/actions/execute.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "vozizu/base/log.h"
#include "vozizu/config/sections/font.h"
#include "vozizu/terminal/char_search/char_search.h"
#include "vozizu/terminal/selection/selection_text.h"
#include "vozizu/terminal/term/clear_mode.h"
#include "vozizu/terminal/term/mode.h"
#include "vozizu/terminal/vi_mode/vi_motion.h"
#include "vozizu/unicode/utf8.h"

namespace vozizu::actions {

using bindings::MouseAction;
using bindings::SearchAction;
using bindings::UnitAction;
using bindings::ViAction;
using terminal::Column;
using terminal::Line;
using terminal::ScrollRequest;
using terminal::Selection;
using terminal::SelectionKind;
using terminal::TermMode;

namespace {

// Log target for the debug lines written when an action is ignored because its mode is off.
constexpr std::string_view kInputTarget = "vozizu::input";

bool vi_mode(const Term& term) { return terminal::contains(term.mode(), TermMode::VI); }

// Any direction other than Right maps to Right.
Direction opposite(Direction direction) { return direction == Direction::Right ? Direction::Left : Direction::Right; }

// The vi cursor moves by `lines` (positive: up), staying in the grid, to the first occupied column
// of the line it lands on.
void scroll_vi_cursor(ActionContext& context, std::int32_t lines) {
  Term& term = context.terminal();
  const Point point = term.vi_mode_cursor().point;
  const Point moved = terminal::first_occupied_column(term, point.line, lines);
  // At the top or bottom of the grid the cursor may not move; skipping the redraw then keeps a
  // no-op scroll cheap.
  if (moved != point) {
    term.set_vi_mode_cursor(terminal::ViModeCursor{moved});
    context.mark_dirty();
  }
}

// The vi cursor moves to `point`, the viewport showing it, the selection's end following.
void move_vi_cursor_to(ActionContext& context, Point point) {
  Term& term = context.terminal();
  // The viewport is scrolled before the cursor is set, and the selection is updated after, so its
  // end reads the new cursor position.
  term.scroll_to_line(point.line);
  term.set_vi_mode_cursor(terminal::ViModeCursor{point});
  update_vi_selection(term);
  context.mark_dirty();
}

// Always searches with the bar's state; the caller picks the origin, so it decides whether the
// cell under the cursor can match.
std::optional<Match> search_from_vi_cursor(ActionContext& context, Searches& searches, Point origin,
                                           Direction direction, Side side) {
  return search_next(context.terminal(), searches.bar, origin, direction, side);
}

// The word at `point` for the word search: the semantic word there, or, when the point is on a
// semantic escape character, the next semantic word after it (wrapping around the grid; empty when
// the grid holds none).
std::string semantic_word_at(const Term& term, Point point) {
  using terminal::CellFlags;
  // A wide character moves the point one cell right, and a leading wide-char spacer moves it two,
  // before the semantic walk starts.
  const auto dimensions = term.grid().dimensions();
  const CellFlags flags = term.grid()[point].flags;
  if (terminal::contains(flags, CellFlags::WIDE_CHAR)) {
    point = point.grid_add(dimensions);
  } else if (terminal::contains(flags, CellFlags::LEADING_WIDE_CHAR_SPACER)) {
    point = point.grid_add(dimensions).grid_add(dimensions);
  }
  const std::u32string_view escapes = term.options().semantic_escape_chars;
  // A wide-char spacer holds no character of its own, so its escape check reads the cell to its
  // left.
  auto is_escape = [&](Point cell) {
    if (terminal::contains(term.grid()[cell].flags, CellFlags::WIDE_CHAR_SPACER)) {
      cell = cell.grid_sub(dimensions);
    }
    return escapes.find(term.grid()[cell].c) != std::u32string_view::npos;
  };
  Point end = terminal::semantic_search_right(term, point);
  // Every cell is visited at most once: the walk stops when it comes back around.
  const std::size_t cells = dimensions.total_lines * dimensions.columns;
  // While the word end lands on an escape character, the walk steps one cell past it and searches
  // right again for the next word's end.
  for (std::size_t steps = 0; is_escape(end); ++steps) {
    const Point next = end.grid_add(dimensions);
    if (next == point || steps > cells) {
      return {};
    }
    end = terminal::semantic_search_right(term, next);
    if (end == point) {
      return {};
    }
  }
  // The word's start is found leftward from the end that was chosen, and the text between the two
  // bounds is returned.
  const Point start = terminal::semantic_search_left(term, end);
  return terminal::bounds_to_string(term, start, end);
}

void start_semantic_search(ActionContext& context, Searches& searches, bool forward, std::string_view text) {
  Term& term = context.terminal();
  SearchState& state = searches.bar;
  // The cursor is read before the search starts; it is the origin used later to find the match
  // under it.
  const Point cursor = term.vi_mode_cursor().point;
  clear_selection(context);
  start_search(term, state, context, forward ? Direction::Right : Direction::Left);
  const std::string pattern = word_search_pattern(text);
  // The pattern is fed to the bar one code point at a time, as if typed; the max with 1 keeps the
  // loop advancing if a step reports zero length.
  for (std::size_t pos = 0; pos < pattern.size();) {
    const auto step = unicode::decode_utf8(pattern, pos);
    search_input(term, state, context, step.code_point);
    pos += std::max<std::size_t>(step.length, 1);
  }
  // Outside vi mode the search is cancelled and the cursor does not move.
  if (!vi_mode(term)) {
    cancel_search(term, state, context);
    return;
  }
  // A search still waiting on its delay is run now with `goto_match`, before `exit_search` closes
  // the bar.
  if (context.delayed_search_scheduled()) {
    goto_match(term, state, context, false);
  }
  exit_search(term, state, context);
  if (!state.compiled_search) {
    return;
  }
  const auto dimensions = term.grid().dimensions();
  // The first match at or after the cursor stands for the word under it. The jump then starts one
  // cell past its end, or one cell before its start, so the same occurrence is skipped. For
  // example, a match over columns 2 to 4 makes a forward search start at column 5.
  const std::optional<Match> current = search_next(term, state, cursor, Direction::Right, Side::Right);
  if (!current) {
    return;
  }
  const std::optional<Match> next =
      forward ? search_next(term, state, current->end.grid_add(dimensions), Direction::Right, Side::Left)
              : search_next(term, state, current->start.grid_sub(dimensions), Direction::Left, Side::Left);
  if (next) {
    move_vi_cursor_to(context, next->start);
  }
}

void execute_vi(ViAction action, ActionContext& context, Searches& searches) {
  Term& term = context.terminal();
  SearchState& state = searches.bar;
  InlineSearchState& inline_state = searches.inline_search;
  const auto dimensions = term.grid().dimensions();
  // The cursor is read once, so every case below works from its position before the action.
  const Point cursor = term.vi_mode_cursor().point;
  // Toggling starts or changes the selection at the cursor's left side, then orders the anchor
  // sides.
  auto toggle = [&](SelectionKind kind) {
    toggle_selection(context, kind, cursor, Side::Left);
    order_anchor_sides(term);
  };
  auto arm_inline = [&](Direction direction, bool stop_short) {
    arm_inline_search(inline_state, direction, stop_short);
  };
  switch (action) {
    case ViAction::ToggleNormalSelection: toggle(SelectionKind::Simple); break;
    case ViAction::ToggleLineSelection: toggle(SelectionKind::Lines); break;
    case ViAction::ToggleBlockSelection: toggle(SelectionKind::Block); break;
    case ViAction::ToggleSemanticSelection: toggle(SelectionKind::Semantic); break;
    case ViAction::SearchNext:
    case ViAction::SearchPrevious: {
      context.on_typing_start();
      const bool next = action == ViAction::SearchNext;
      // The origin moves one cell the way the search will go, so the match under the cursor is not
      // found again. With the bar searching left, SearchNext searches left from cursor minus one.
      // SearchPrevious instead searches right from cursor plus one.
      const bool step_forward = (state.direction == Direction::Right) == next;
      const Point origin = step_forward ? cursor.grid_add(dimensions) : cursor.grid_sub(dimensions);
      const Direction direction = next ? state.direction : opposite(state.direction);
      if (auto match = search_from_vi_cursor(context, searches, origin, direction, Side::Left)) {
        move_vi_cursor_to(context, match->start);
      }
      break;
    }
    case ViAction::SearchStart:
      // SearchStart looks left from the cell before the cursor and lands on a match start;
      // SearchEnd looks right from the cell after it and lands on a match end.
      if (auto match =
              search_from_vi_cursor(context, searches, cursor.grid_sub(dimensions), Direction::Left, Side::Left)) {
        move_vi_cursor_to(context, match->start);
      }
      break;
    case ViAction::SearchEnd:
      if (auto match =
              search_from_vi_cursor(context, searches, cursor.grid_add(dimensions), Direction::Right, Side::Right)) {
        move_vi_cursor_to(context, match->end);
      }
      break;
    case ViAction::Open: context.open_vi_highlighted_hint(); break;
    case ViAction::CenterAroundViCursor: {
      // The delta puts the cursor on viewport row lines/2 - 1, taking the row as line plus offset.
      // For example, with 24 lines, offset 0 and the cursor at line -30, the delta is 12 - 1 - 0 +
      // 30 = 41. The new row is then -30 + 41 = 11.
      const auto lines = static_cast<std::int32_t>(term.screen_lines());
      const auto offset = static_cast<std::int32_t>(term.grid().display_offset());
      scroll(context, searches, ScrollRequest::delta(lines / 2 - 1 - offset - cursor.line.value));
      break;
    }
    case ViAction::InlineSearchForward: arm_inline(Direction::Right, false); break;
    case ViAction::InlineSearchBackward: arm_inline(Direction::Left, false); break;
    case ViAction::InlineSearchForwardShort: arm_inline(Direction::Right, true); break;
    case ViAction::InlineSearchBackwardShort: arm_inline(Direction::Left, true); break;
    // Next repeats the inline search in its stored direction; Previous uses the opposite one.
    case ViAction::InlineSearchNext: inline_search(term, inline_state, context, inline_state.inline_direction); break;
    case ViAction::InlineSearchPrevious:
      inline_search(term, inline_state, context, opposite(inline_state.inline_direction));
      break;
    case ViAction::SemanticSearchForward:
    case ViAction::SemanticSearchBackward: {
      // The selected text is searched for if there is any; otherwise the word at the cursor is
      // used. When both are empty nothing happens.
      std::string text = terminal::selection_to_string(term).value_or(std::string());
      if (text.empty()) {
        text = semantic_word_at(term, cursor);
      }
      if (!text.empty()) {
        start_semantic_search(context, searches, action == ViAction::SemanticSearchForward, text);
      }
      break;
    }
  }
}

void execute_search(SearchAction action, ActionContext& context, Searches& searches) {
  Term& term = context.terminal();
  SearchState& state = searches.bar;
  switch (action) {
    // Focus moves along the bar's own direction for Next and against it for Previous.
    case SearchAction::SearchFocusNext: advance_search_origin(term, state, context, state.direction); break;
    case SearchAction::SearchFocusPrevious:
      advance_search_origin(term, state, context, opposite(state.direction));
      break;
    case SearchAction::SearchConfirm: confirm_search(term, state, context); break;
    case SearchAction::SearchCancel: cancel_search(term, state, context); break;
    case SearchAction::SearchClear: {
      // The direction is saved before cancelling, so the restarted bar is empty but searches the
      // same way.
      const Direction direction = state.direction;
      cancel_search(term, state, context);
      start_search(term, state, context, direction);
      break;
    }
    case SearchAction::SearchDeleteWord: search_pop_word(term, state, context); break;
    case SearchAction::SearchHistoryPrevious: search_history_previous(term, state, context); break;
    case SearchAction::SearchHistoryNext: search_history_next(term, state, context); break;
  }
}

void paste_from(ActionContext& context, Searches& searches, ClipboardType type) {
  // A copy: pasting into the search bar may select a match, which stores to the selection clipboard.
  const std::string text(context.clipboard().load(type));
  paste(context, searches, text, true);
  // The paste runs even for an empty clipboard; only the feedback is skipped.
  if (!text.empty()) {
    context.copy_feedback("PASTED");
  }
}

void scroll_to_end(ActionContext& context, Searches& searches, ScrollRequest request, Line vi_line) {
  scroll(context, searches, request);
  Term& term = context.terminal();
  Point point = term.vi_mode_cursor().point;
  // The cursor's line is set even outside vi mode; its column is kept unless vi mode moves it to
  // the first occupied column.
  point.line = vi_line;
  term.set_vi_mode_cursor(terminal::ViModeCursor{point});
  if (vi_mode(term)) {
    term.set_vi_mode_cursor(term.vi_mode_cursor().motion(term, terminal::ViMotion::FirstOccupied));
    update_vi_selection(term);
  }
  context.mark_dirty();
}

void execute_unit(UnitAction action, ActionContext& context, Searches& searches) {
  Term& term = context.terminal();
  // Screen height as a signed count, so the down cases can negate it.
  const auto lines = static_cast<std::int32_t>(term.screen_lines());
  switch (action) {
    case UnitAction::Paste: paste_from(context, searches, ClipboardType::Clipboard); break;
    case UnitAction::PasteSelection: paste_from(context, searches, ClipboardType::Selection); break;
    case UnitAction::Copy: {
      const std::optional<std::string> text = terminal::selection_to_string(term);
      if (text && !text->empty()) {
        context.clipboard().store(ClipboardType::Clipboard, *text);
        context.copy_feedback("COPIED");
      }
      break;
    }
    case UnitAction::IncreaseFontSize: change_font_size(context, 1.0F); break;
    case UnitAction::DecreaseFontSize: change_font_size(context, -1.0F); break;
    case UnitAction::ResetFontSize: reset_font_size(context); break;
    case UnitAction::ScrollPageUp:
      // The vi cursor moves by the same amount as the viewport, before the viewport scrolls;
      // positive is up.
      scroll_vi_cursor(context, lines);
      scroll(context, searches, ScrollRequest::page_up());
      break;
    case UnitAction::ScrollPageDown:
      scroll_vi_cursor(context, -lines);
      scroll(context, searches, ScrollRequest::page_down());
      break;
    case UnitAction::ScrollHalfPageUp:
      // Halves round down: 25 lines give a step of 12.
      scroll_vi_cursor(context, lines / 2);
      scroll(context, searches, ScrollRequest::delta(lines / 2));
      break;
    case UnitAction::ScrollHalfPageDown:
      scroll_vi_cursor(context, -(lines / 2));
      scroll(context, searches, ScrollRequest::delta(-(lines / 2)));
      break;
    case UnitAction::ScrollLineUp: scroll(context, searches, ScrollRequest::delta(1)); break;
    case UnitAction::ScrollLineDown: scroll(context, searches, ScrollRequest::delta(-1)); break;
    case UnitAction::ScrollToTop:
      scroll_to_end(context, searches, ScrollRequest::top(), term.grid().topmost_line());
      break;
    case UnitAction::ScrollToBottom:
      scroll_to_end(context, searches, ScrollRequest::bottom(), term.grid().bottommost_line());
      break;
    // Erases only the saved lines above the screen.
    case UnitAction::ClearHistory: term.clear_screen(terminal::ScreenEraseMode::Saved); break;
    case UnitAction::Hide: context.set_visible(false); break;
    case UnitAction::Minimize: context.minimize(); break;
    case UnitAction::Quit: context.close_window(); break;
    case UnitAction::ClearLogNotice: context.clear_log_notice(); break;
    case UnitAction::SpawnNewInstance: spawn_new_instance(context); break;
    case UnitAction::CreateNewWindow: context.create_new_window(); break;
    case UnitAction::ToggleFullscreen: context.toggle_fullscreen(); break;
    case UnitAction::ToggleMaximized: context.toggle_maximized(); break;
    case UnitAction::ClearSelection: clear_selection(context); break;
    case UnitAction::ToggleViMode: toggle_vi_mode(context, searches); break;
    case UnitAction::SearchForward: start_search(term, searches.bar, context, Direction::Right); break;
    case UnitAction::SearchBackward: start_search(term, searches.bar, context, Direction::Left); break;
    // These actions do nothing in this dispatch.
    case UnitAction::CopySelection:
    case UnitAction::HideOtherApplications:
    case UnitAction::SelectNextTab:
    case UnitAction::SelectPreviousTab:
    case UnitAction::SelectTab1:
    case UnitAction::SelectTab2:
    case UnitAction::SelectTab3:
    case UnitAction::SelectTab4:
    case UnitAction::SelectTab5:
    case UnitAction::SelectTab6:
    case UnitAction::SelectTab7:
    case UnitAction::SelectTab8:
    case UnitAction::SelectTab9:
    case UnitAction::SelectLastTab:
    case UnitAction::CreateNewTab:
    case UnitAction::ToggleSimpleFullscreen:
    case UnitAction::ReceiveChar:
    case UnitAction::None: break;
  }
}

void expand_selection(ActionContext& context, Searches& searches) {
  Term& term = context.terminal();
  // Expansion needs both a selection kind from the last click and an existing selection.
  const std::optional<SelectionKind> kind = context.click_selection_kind();
  if (!kind || !term.selection()) {
    return;
  }
  std::optional<Selection> selection = term.selection();
  // Holding control turns the selection into a block selection, whatever kind the click gave.
  selection->set_kind(context.control_held() ? SelectionKind::Block : *kind);
  term.set_selection(std::move(selection));
  const Point point = context.mouse_point();
  update_selection(context, searches, point, context.mouse_side());
  if (vi_mode(term) && !searches.bar.active()) {
    term.set_vi_mode_cursor(terminal::ViModeCursor{point});
  }
}

}  // namespace

void execute(const bindings::Action& action, ActionContext& context, Searches& searches) {
  Term& term = context.terminal();
  const auto& value = action.value();
  // An escape binding's text goes out as raw bytes, with no bracketing and no line-end change.
  if (const auto* esc = std::get_if<bindings::Esc>(&value)) {
    paste(context, searches, esc->text, false);
  } else if (const auto* program = std::get_if<config::Program>(&value)) {
    spawn_logged(context.launcher(), program->program(), program->args());
  } else if (const auto* hint = std::get_if<bindings::HintRef>(&value)) {
    // The hint is held weakly; if it no longer exists the binding does nothing.
    if (config::HintPtr shared = hint->hint.lock()) {
      context.start_hint(shared);
      context.mark_dirty();
    }
  } else if (const auto* motion = std::get_if<terminal::ViMotion>(&value)) {
    if (!vi_mode(term)) {
      log::debug(kInputTarget, "\tIgnoring {}: Vi mode inactive", action.to_string());
      return;
    }
    context.on_typing_start();
    // The motion is applied to the vi cursor, and the selection end follows the moved cursor.
    term.set_vi_mode_cursor(term.vi_mode_cursor().motion(term, *motion));
    update_vi_selection(term);
    context.mark_dirty();
  } else if (const auto* vi_action = std::get_if<ViAction>(&value)) {
    if (!vi_mode(term)) {
      log::debug(kInputTarget, "\tIgnoring {}: Vi mode inactive", action.to_string());
      return;
    }
    execute_vi(*vi_action, context, searches);
  } else if (const auto* search_action = std::get_if<SearchAction>(&value)) {
    if (!searches.bar.active()) {
      log::debug(kInputTarget, "\tIgnoring {}: Search mode inactive", action.to_string());
      return;
    }
    execute_search(*search_action, context, searches);
  } else if (const auto* mouse_action = std::get_if<MouseAction>(&value)) {
    // Only ExpandSelection is handled among mouse actions.
    if (*mouse_action == MouseAction::ExpandSelection) {
      expand_selection(context, searches);
    }
  } else if (const auto* unit = std::get_if<UnitAction>(&value)) {
    execute_unit(*unit, context, searches);
  }
}

std::string bracketed_paste_text(std::string_view text) {
  std::string filtered;
  filtered.reserve(text.size());
  // For example, "a\x1bb" becomes "ab". The code point U+009B is dropped, while a lone 0x9B byte
  // is ill-formed and becomes U+FFFD.
  for (std::size_t pos = 0; pos < text.size();) {
    const unicode::Utf8Step step = unicode::decode_utf8(text, pos);
    if (step.status != unicode::Utf8Status::complete) {
      unicode::append_utf8(filtered, U'\uFFFD');
    } else if (step.code_point != 0x1b && step.code_point != 0x03 && step.code_point != 0x9b) {
      filtered.append(text.substr(pos, step.length));
    }
    pos += step.length;
  }
  return filtered;
}

std::vector<std::string> paste_writes(std::string_view text, bool bracketed) {
  // Three writes: the start marker, the filtered text, and the end marker.
  if (bracketed) return {"\x1b[200~", bracketed_paste_text(text), "\x1b[201~"};
  std::string converted;
  converted.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A CRLF pair becomes one CR and a lone LF becomes CR, while a lone CR is kept. For example,
    // "a\r\nb\nc" becomes "a\rb\rc".
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      converted.push_back('\r');
      ++i;
    } else if (text[i] == '\n') {
      converted.push_back('\r');
    } else {
      converted.push_back(text[i]);
    }
  }
  return {std::move(converted)};
}

void paste(ActionContext& context, Searches& searches, std::string_view text, bool as_paste) {
  Term& term = context.terminal();
  SearchState& state = searches.bar;
  // Order of routing: an active search bar takes the text first, then a waiting inline search, and
  // only then the peer.
  if (state.active()) {
    for (std::size_t pos = 0; pos < text.size();) {
      const auto step = unicode::decode_utf8(text, pos);
      search_input(term, state, context, step.code_point);
      pos += std::max<std::size_t>(step.length, 1);
    }
    return;
  }
  // Only the first code point reaches the inline search, and empty text hands it no character.
  if (searches.inline_search.awaiting_char) {
    std::optional<char32_t> c;
    if (!text.empty()) {
      c = unicode::decode_utf8(text, 0).code_point;
    }
    receive_inline_search_char(term, searches.inline_search, context, c);
    return;
  }
  // Writing to the peer clears the selection and scrolls back to the bottom first.
  on_terminal_input_start(context, searches);
  if (!as_paste) {
    context.notify_pty(std::string(text));
    return;
  }
  for (std::string& bytes : paste_writes(text, terminal::contains(term.mode(), TermMode::BRACKETED_PASTE))) {
    context.notify_pty(std::move(bytes));
  }
}

void scroll(ActionContext& context, Searches& searches, ScrollRequest request) {
  Term& term = context.terminal();
  const std::size_t old_offset = term.grid().display_offset();
  const Point old_vi = term.vi_mode_cursor().point;
  term.scroll_viewport(request);
  const std::size_t new_offset = term.grid().display_offset();
  SearchState& state = searches.bar;
  if (state.active()) {
    // The bar keeps the sum of offset changes made while it is open. Scrolling up 3 from offset 0
    // adds 0 - 3 = -3.
    state.offset_shift += static_cast<std::int32_t>(old_offset) - static_cast<std::int32_t>(new_offset);
  }
  const bool vi = vi_mode(term);
  // In vi mode a non-empty selection follows the vi cursor; otherwise a drag in progress follows
  // the mouse.
  if (vi && term.selection() && !term.selection()->is_empty()) {
    update_selection(context, searches, term.vi_mode_cursor().point, Side::Right);
  } else if (context.mouse_selecting_button_held()) {
    update_selection(context, searches, context.mouse_point(), context.mouse_side());
  }
  if (vi) {
    context.on_typing_start();
  }
  // A redraw is requested only when the viewport moved, or, in vi mode, when the vi cursor moved.
  if (old_offset != new_offset || (vi && old_vi != term.vi_mode_cursor().point)) {
    context.mark_dirty();
  }
}

config::FontSize stepped_font_size(config::FontSize size, float delta) {
  // std::round rounds halves away from zero.
  const double pixels = std::round(size.as_pixels()) + static_cast<double>(delta);
  // At 96 dpi, 12 pt is 16 px; one step up gives 17 px, which is 12.75 pt before
  // `nearest_to_points`.
  return config::FontSize::nearest_to_points(static_cast<float>(pixels * 72.0 / 96.0));
}

void change_font_size(ActionContext& context, float delta) {
  context.set_font_size(stepped_font_size(context.font_size(), delta));
}

void reset_font_size(ActionContext& context) {
  // The configured size, scaled by the window's scale factor.
  context.set_font_size(config::scaled_font_size(context.configured_font_size(), context.scale_factor()));
}

void start_selection(ActionContext& context, SelectionKind kind, Point point, Side side) {
  // Replaces any existing selection. The copy that follows stores nothing when the new selection's
  // text is empty.
  context.terminal().set_selection(Selection(kind, point, side));
  context.mark_dirty();
  copy_selection(context, ClipboardType::Selection);
}

void update_selection(ActionContext& context, Searches& searches, Point point, Side side) {
  Term& term = context.terminal();
  std::optional<Selection> selection = term.selection();
  if (!selection) {
    return;
  }
  // A drag below the text area acts on the last line.
  point.line = std::min(point.line, term.grid().bottommost_line());
  selection->update(point, side);
  // In vi mode with no bar open, the vi cursor follows the selection end and the anchor cells are
  // included.
  if (vi_mode(term) && !searches.bar.active()) {
    term.set_vi_mode_cursor(terminal::ViModeCursor{point});
    selection->include_anchor_cells();
  }
  term.set_selection(std::move(selection));
  context.mark_dirty();
}

void toggle_selection(ActionContext& context, SelectionKind kind, Point point, Side side) {
  Term& term = context.terminal();
  std::optional<Selection> selection = term.selection();
  if (!selection) {
    start_selection(context, kind, point, side);
    return;
  }
  // The same kind with a non-empty selection turns it off. An empty one is restarted at the point.
  // Any other kind only changes its kind and keeps its anchors.
  if (selection->kind() == kind && !selection->is_empty()) {
    term.set_selection(std::nullopt);
    context.mark_dirty();
    return;
  }
  if (selection->is_empty()) {
    selection = Selection(kind, point, side);
  }
  selection->set_kind(kind);
  term.set_selection(std::move(selection));
  context.mark_dirty();
  copy_selection(context, ClipboardType::Selection);
}

void clear_selection(ActionContext& context) {
  Term& term = context.terminal();
  // A redraw is needed only if a non-empty selection was showing.
  const bool visible = term.selection() && !term.selection()->is_empty();
  term.set_selection(std::nullopt);
  if (visible) {
    context.mark_dirty();
  }
}

bool copy_selection(ActionContext& context, ClipboardType type) {
  const std::optional<std::string> text = terminal::selection_to_string(context.terminal());
  if (!text || text->empty()) {
    return false;
  }
  // With save-to-clipboard on, a selection copy also goes to the regular clipboard.
  if (type == ClipboardType::Selection && context.save_to_clipboard()) {
    context.clipboard().store(ClipboardType::Clipboard, *text);
  }
  context.clipboard().store(type, *text);
  return true;
}

void trigger_hint_action(ActionContext& context, Searches& searches, const config::Hint& hint, const Match& match,
                         std::string_view text, HintTextSource source) {
  // A program action hands the text to the launcher's checks; the other actions act inside the
  // window.
  if (const auto* program = std::get_if<config::Program>(&hint.action)) {
    launch_hint_text(context.launcher(), *program, text, source);
    return;
  }
  Term& term = context.terminal();
  switch (std::get<config::HintInternalAction>(hint.action)) {
    case config::HintInternalAction::Copy: context.clipboard().store(ClipboardType::Clipboard, text); break;
    case config::HintInternalAction::Paste: paste(context, searches, text, true); break;
    case config::HintInternalAction::Select:
      // The selection spans the match from its start's left side to its end's right side. In vi
      // mode, `update_selection` also moves the vi cursor to the match end.
      start_selection(context, SelectionKind::Simple, match.start, Side::Left);
      update_selection(context, searches, match.end, Side::Right);
      copy_selection(context, ClipboardType::Selection);
      break;
    case config::HintInternalAction::MoveViModeCursor: {
      // Vi mode is entered if needed, the cursor goes to the match start, and a non-empty
      // selection is extended to it.
      if (!vi_mode(term)) {
        term.toggle_vi_mode();
      }
      term.scroll_to_line(match.start.line);
      term.set_vi_mode_cursor(terminal::ViModeCursor{match.start});
      std::optional<Selection> selection = term.selection();
      if (selection && !selection->is_empty()) {
        selection->update(match.start, Side::Left);
        selection->include_anchor_cells();
        term.set_selection(std::move(selection));
      }
      context.mark_dirty();
      break;
    }
  }
}

void spawn_new_instance(ActionContext& context) {
  // Calls the overload that takes the launcher and this process's own executable and arguments.
  actions::spawn_new_instance(context.launcher(), context.own_executable(), context.own_arguments());
}

void on_terminal_input_start(ActionContext& context, Searches& searches) {
  context.on_typing_start();
  clear_selection(context);
  // Scrolls only when the viewport is not already at the bottom.
  if (context.terminal().grid().display_offset() != 0) {
    scroll(context, searches, ScrollRequest::bottom());
  }
}

void toggle_vi_mode(ActionContext& context, Searches& searches) {
  Term& term = context.terminal();
  SearchState& state = searches.bar;
  context.on_typing_start();
  const bool entering = !vi_mode(term);
  // Entering vi mode clears the selection. Leaving it drops any compiled search and redraws fully.
  // An open bar is cancelled both ways.
  if (entering) {
    clear_selection(context);
  } else if (state.compiled_search) {
    state.compiled_search.reset();
    context.redraw_fully();
  }
  if (state.active()) {
    cancel_search(term, state, context);
  }
  // IME is inhibited while vi mode is on.
  context.set_ime_inhibitor_vi(entering);
  term.toggle_vi_mode();
  context.mark_dirty();
}

}  // namespace vozizu::actions
