#pragma once
// The search bar and the searches of vi mode, as operations over the terminal, the window's search
// state and the few window services they use (`SearchHost`).
//
// The search bar. `start_search` opens it with an empty text (history entry 0); typed characters
// edit entry 0 (a recalled older entry is first copied there, so history entries never change) and
// search again at once. While typing, a search over a grid of `kSearchLineLimit` lines or more looks
// only that many lines past the origin; when that finds nothing, the window's delayed search
// (`SearchNext` 500 ms later) runs it unbounded. Searches start at the origin (above the viewport
// for a rightward search, below it for a leftward one, or the vi cursor) and wrap around the grid.
// `offset_shift` sums how far searching scrolled the viewport, so that clearing the text or
// cancelling in vi mode scrolls back.
//
// Invariant: `history_index`, when present, names an existing history entry; the history never
// holds more than `kMaxSearchHistory` entries.
//
// Everything runs on the UI thread with the terminal locked.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "vozizu/terminal/index.h"
#include "vozizu/terminal/search/match.h"
#include "vozizu/terminal/search/regex_search.h"
#include "vozizu/terminal/term/term.h"

namespace vozizu::actions {

using terminal::Direction;
using terminal::Match;
using terminal::Point;
using terminal::Side;
using terminal::Term;

inline constexpr std::size_t kMaxSearchHistory = 255;
// Lines a search looks at while the user types.
inline constexpr std::size_t kSearchLineLimit = 1000;

// The state of a vi inline search (f, F, t, T): the character searched for and whether a search
// action is waiting for the next typed character.
struct InlineSearchState {
  std::optional<char32_t> inline_char;
  // Set by the vi inline-search actions; the next typed character is the one searched for.
  bool awaiting_char = false;
  Direction inline_direction = Direction::Right;
  // Stops before the character (t, T) instead of on it (f, F).
  bool stop_short = false;
};

struct SearchState {
  Direction direction = Direction::Right;
  // Newest first; entry 0 is the text being typed.
  std::deque<std::string> history;
  // Present exactly while the search bar is open.
  std::optional<std::size_t> history_index;
  Point origin;
  std::optional<Match> focused_match;
  // Lines the searches scrolled the viewport by (old display offset minus new, summed).
  std::int32_t offset_shift = 0;
  std::optional<terminal::RegexSearch> compiled_search;

  bool active() const { return history_index.has_value(); }
  // The text at `history_index`, or null when the search is not active.
  const std::string* current_text() const;
};

// The parts of the window the search operations use.
class SearchHost {
 public:
  virtual ~SearchHost() = default;
  // Input methods are off while the vi reason is set.
  virtual void set_ime_inhibitor_vi(bool inhibit) = 0;
  // The whole window is drawn again (the search bar opened or closed).
  virtual void redraw_fully() = 0;
  // The display's next update lays the window out again: the search bar takes the grid's last line
  // while it is open and gives it back when it closes.
  virtual void request_display_update() = 0;
  // The window needs a new frame.
  virtual void mark_dirty() = 0;
  // The mouse cursor is hidden while typing when the configuration asks for it.
  virtual bool hide_mouse_when_typing() const = 0;
  virtual void set_mouse_visible(bool visible) = 0;
  // The `DelayedSearch` timer: `SearchNext` once, 500 ms after scheduling.
  virtual bool delayed_search_scheduled() const = 0;
  virtual void schedule_delayed_search() = 0;
  virtual void cancel_delayed_search() = 0;
  // Selects the match (a simple selection from its start to its end, both cells included) and copies
  // it to the selection clipboard.
  virtual void select_match(const Match& match) = 0;
};

void start_search(Term& term, SearchState& state, SearchHost& host, Direction direction);
// A typed character: BS (8) and DEL (127) delete the last character; 32 to 126 and 160 and above
// are appended; anything else is ignored.
void search_input(Term& term, SearchState& state, SearchHost& host, char32_t c);
void update_search(Term& term, SearchState& state, SearchHost& host);
// The next match from the origin in the search's direction; `bounded` limits it to `limit` lines
// when the grid holds at least that many.
void goto_match(Term& term, SearchState& state, SearchHost& host, bool bounded, std::size_t limit = kSearchLineLimit);
void exit_search(Term& term, SearchState& state, SearchHost& host);
void cancel_search(Term& term, SearchState& state, SearchHost& host);
void confirm_search(Term& term, SearchState& state, SearchHost& host);
void search_pop_word(Term& term, SearchState& state, SearchHost& host);
void search_history_previous(Term& term, SearchState& state, SearchHost& host);
void search_history_next(Term& term, SearchState& state, SearchHost& host);
// Moves the origin past the focused match and goes to the next match in `direction` (unbounded).
void advance_search_origin(Term& term, SearchState& state, SearchHost& host, Direction direction);
// The next match of the compiled search from `origin`, unbounded; none without a compiled search.
std::optional<Match> search_next(const Term& term, SearchState& state, Point origin, Direction direction, Side side);

// Opening the search bar takes the grid's last line (the window context's display update shrinks the
// terminal by one line). What decides the scroll that follows is noted before that update: whether
// the terminal cursor is on the last screen line, and whether the search origin counts as at the
// bottom (in vi mode the vi cursor on the last line, otherwise a leftward search).
struct SearchBarOpening {
  bool cursor_on_last_line = false;
  bool origin_at_bottom = false;
};
SearchBarOpening note_search_bar_opening(const Term& term, const SearchState& state);
// After the update that opened the bar: a viewport at the bottom whose cursor was on the last line
// scrolls up one line, unless the origin is at the bottom; a scrolled-back viewport scrolls down one
// line when the origin is at the bottom.
void scroll_for_opened_search_bar(Term& term, const SearchBarOpening& noted);

// The regex that finds exactly `word`: every character with a meaning in a pattern is escaped,
// the full stop included.
std::string word_search_pattern(std::string_view word);

// Vi mode with a selection that is not empty: its end follows the vi cursor and its anchor sides
// are set by order (see `order_anchor_sides`).
void update_vi_selection(Term& term);
// The selection's anchor sides by the order of its anchors, so both anchor cells are selected.
void order_anchor_sides(Term& term);

// The vi inline search (f, F, t, T) for the state's character in `direction`: the vi cursor moves
// to the nearest cell holding it in the wrapped line (one cell short of it for t and T).
void inline_search(Term& term, const InlineSearchState& state, SearchHost& host, Direction direction);
// Arms a vi inline search in `direction`: the next typed character is the one searched for.
void arm_inline_search(InlineSearchState& state, Direction direction, bool stop_short);
// The character an armed inline search waited for (none keeps the last one): the wait ends, input
// methods stay off for vi mode, and the search runs in the armed direction.
void receive_inline_search_char(Term& term, InlineSearchState& state, SearchHost& host, std::optional<char32_t> c);

// The window's searches: the search bar's and the vi inline search's. The window context owns them
// and hands them to the actions that start, drive or follow a search.
struct Searches {
  SearchState bar;
  InlineSearchState inline_search;
};

}  // namespace vozizu::actions
