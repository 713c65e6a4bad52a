// The regex walk: feeds the cells of a region into one lazy automaton and reports where the first
// match ends in walk order.
//
// CELLS AND CHARACTERS
// The walk visits cells from its start to its end, inclusive, in the automaton's direction, wrapping
// around the whole grid. Each cell that holds a character of its own is fed as UTF-8 (walking left,
// its bytes last first); zero-width characters are not fed, and trailing blanks are fed as the
// spaces they are. The spacer after a wide character and the leading spacer that stands for a wide
// character moved to the next line are not fed, so a wide character is read once. The position of a
// character is its last cell in walk order: a wide character read rightwards ends on its spacer.
//
// RUNS
// A wrapped run (screen lines joined by soft wraps) is one text. Crossing a line end that does not
// wrap ends the text: end of input is fed and the automaton starts afresh for the next run. So a
// match never spans a hard line end, and ^ and $ hold at the start and end of every run, not at the
// soft wraps inside one.
//
// LOOK-AROUND AT THE WALK'S EDGES
// A walk often begins or ends inside a run (an iterator that goes on after a match, the reverse walk
// back to the iterator's point, a region cut at a line limit). The automaton then starts in the state
// for "after the character before the start" (in walk order, inside the run), and at an end inside a
// run it is fed the character after the end instead of end of input. Each walk therefore sees its
// slice of a run exactly as a search over the whole run would: ^ does not hold at a restart point
// in the middle of a line ("aaa" with ^a gives one match), and \b sees the neighbouring characters.
//
// MATCHES
// The engine reports a match one byte late: when a state after a character's byte (the first byte,
// or the last one for automata that settle per character) is a match state, the match ended at the
// position of the character before. The walk remembers the last such position and goes on until the
// automaton is dead, then returns it. Empty matches (nothing fed since the attempt began) are never
// remembered.
//
// ATTEMPTS AND EMPTY MATCHES
// Unanchored automata (patterns that cannot match the empty string) carry their own "match may
// start anywhere" loop: one attempt per run. Anchored ones (`match_all`, used when the pattern can
// match empty) find only matches that start where the attempt began; when an attempt ends (dead
// automaton, hard line end or the walk's end) with no non-empty match, the next attempt starts at
// the character after the previous attempt's first one, with that character as its look-behind. So
// the walk finds the first position with a non-empty match and the longest match there, even when
// the failed attempt read several characters before it died.
//
// FEEDING IN BULK
// The cells of a line are read in stretches: from the current cell on, as long as cells hold an
// ASCII character and are no spacer, their bytes go to the automaton's bulk loop (`LazyDfa::run`)
// in one call, which stops after the first byte that leads to a match state or the dead state. The
// walk then handles that cell as it handles any other (match bookkeeping, death, attempts), and
// feeds non-ASCII characters and spacers one cell at a time. Same states, same order, same rules:
// only the calls per byte are gone. Cells past a row's occupied count are blank by the row's
// invariant and are fed as spaces without being read. Rows are separate allocations, so the walk
// asks the processor for the cells of the line a few lines ahead while it reads the current one.
//
// PASSING OVER RUNS
// Before an attempt reads a run, the rest of the run (up to the walk's end) is looked through for
// the automaton's required bytes, a few ASCII bytes of which every match holds one. Where there is
// none, no attempt in the run can find a match, and the walk goes on with the next run without
// feeding the cells. For a line looked through whole, the row's ASCII summary (grid/row.h) answers
// without reading its cells, once a walk has read them: searching the same history again (the search
// bar searches again at every key) reads a word per line instead of its cells. Only automata whose
// states all fit in their cache at once pass over runs: those never clear it and never give up, so
// passing over cells cannot change the outcome of a walk.
//
// GIVING UP
// When the engine's cache gives up, the walk logs "Regex exceeded complexity limit" (and the engine's
// reason at debug level, indented four spaces) and reports no match. The give-up counters restart
// with every walk, so the next search tries again.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "vozizu/base/log.h"
#include "vozizu/terminal/char_search/char_search.h"
#include "vozizu/terminal/search/regex_search.h"
#include "vozizu/terminal/search/walk_grid.h"
#include "vozizu/terminal/term/term.h"
#include "vozizu/unicode/utf8.h"

namespace vozizu::terminal {
namespace {

// How far ahead of the walk the next lines' cells are asked for.
constexpr std::int32_t kPrefetchLines = 4;

// The UTF-8 bytes of a character, in the order a walk in `direction` feeds them.
struct CharBytes {
  std::array<std::uint8_t, 4> bytes{};
  std::size_t size = 0;
};

CharBytes encode(char32_t c, Direction direction) {
  CharBytes out;
  auto& b = out.bytes;
  out.size = unicode::encode_utf8(unicode::scalar_or_replacement(c), b.data());
  if (direction == Direction::Left) {
    for (std::size_t i = 0; i < out.size / 2; ++i) std::swap(b[i], b[out.size - 1 - i]);
  }
  return out;
}

// One walk over a region with one automaton.
class Walker {
  using State = regex::LazyDfa::State;

 public:
  Walker(const Grid& grid, Point end, LazyDfa& dfa)
      : grid_(grid),
        end_(end),
        dfa_(dfa.dfa),
        direction_(dfa.direction),
        anchored_(dfa.match_all),
        by_character_(dfa.dfa.reports_by_character()),
        required_summary_(summary_of(dfa.dfa.required_bytes())) {}

  Result<std::optional<Point>> run(Point start) {
    dfa_.reset_search_counters();
    Point from = start;
    std::optional<char32_t> behind = grid_.neighbour(start, opposite(direction_));
    for (;;) {
      Result<Attempt> attempt = attempt_from(from, behind);
      if (!attempt) return attempt.error();
      if (attempt->match) return attempt->match;
      if (!attempt->resume) return std::optional<Point>();
      from = *attempt->resume;
      behind = attempt->behind;
    }
  }

 private:
  // How one attempt ended: with a match, or with where the next attempt begins (none: the walk is
  // over) and the character before it.
  struct Attempt {
    std::optional<Point> match;
    std::optional<Point> resume;
    std::optional<char32_t> behind;
  };

  // Feeds one character. Returns false when the automaton died; `matched` tells whether the match
  // state was seen on the byte that reports matches (a match ended before this character).
  Result<bool> feed(State& state, char32_t c, bool& matched) {
    if (c < 0x80) [[likely]] {
      Result<State> next = dfa_.next(state, static_cast<std::uint8_t>(c));
      if (!next) return next.error();
      state = *next;
      matched = dfa_.is_match(state);
      return !dfa_.is_dead(state);
    }
    const CharBytes bytes = encode(c, direction_);
    const std::size_t reporting = by_character_ ? bytes.size - 1 : 0;
    matched = false;
    for (std::size_t i = 0; i < bytes.size; ++i) {
      Result<State> next = dfa_.next(state, bytes.bytes[i]);
      if (!next) return next.error();
      state = *next;
      if (i == reporting && dfa_.is_match(state)) matched = true;
      if (dfa_.is_dead(state)) return false;
    }
    return true;
  }

  // Where the next anchored attempt begins after one that began with the character at `first`.
  Attempt retry_after(std::optional<Point> first, Point stop) const {
    if (!anchored_ || !first) return resume_after(stop);
    if (*first == end_) return {};
    const Point next = grid_.step(*first, direction_);
    if (!grid_.joined(*first, next, direction_)) return Attempt{std::nullopt, next, std::nullopt};
    return Attempt{std::nullopt, next, grid_.cell(*first).c};
  }

  // The next attempt begins in the next run, after the hard line end after `stop`.
  Attempt resume_after(Point stop) const {
    if (stop == end_) return {};
    return Attempt{std::nullopt, grid_.step(stop, direction_), std::nullopt};
  }

  // Whether the cells an attempt from `from` reads before its run ends (or the walk does) hold a
  // byte that every match holds; `last` receives the last of those cells.
  bool may_match(Point from, Point& last) const {
    const regex::RequiredBytes& required = dfa_.required_bytes();
    const bool rightward = direction_ == Direction::Right;
    const std::size_t edge = rightward ? grid_.grid().last_column().value : 0;
    Point point = from;
    for (;;) {
      const Row& row = grid_.grid()[point.line];
      const bool end_here =
          end_.line == point.line && (rightward ? end_.column >= point.column : end_.column <= point.column);
      const std::size_t stop = end_here ? end_.column.value : edge;
      const std::size_t low = rightward ? point.column.value : stop;
      const std::size_t high = rightward ? stop : point.column.value;
      const std::span<const Cell> occupied = row.occupied_cells();
      if (const Line ahead = rightward ? point.line + kPrefetchLines : point.line - kPrefetchLines;
          ahead >= grid_.grid().topmost_line() && ahead <= grid_.grid().bottommost_line() &&
          !grid_.grid()[ahead].ascii_summary_known()) {
        const std::span<const Cell> occupied_ahead = grid_.grid()[ahead].occupied_cells();
        const char* const begin = reinterpret_cast<const char*>(occupied_ahead.data());
        for (std::size_t offset = 0; offset < occupied_ahead.size_bytes(); offset += 64)
          __builtin_prefetch(begin + offset);
      }
      // Spacers are looked at too: at worst they make the attempt run where it need not.
      bool found = high >= occupied.size() && required.contains(U' ');  // the blank tail
      if (low == 0 && high + 1 >= occupied.size()) {
        // Every occupied cell: the row's summary tells without reading them (once it is known).
        found |= (row.ascii_summary() & required_summary_) != 0;
      } else {
        for (std::size_t column = low; column <= high && column < occupied.size(); ++column) {
          found |= required.contains(occupied[column].c);
        }
      }
      if (found) return true;
      point.column = Column(stop);
      const Point next = grid_.step(point, direction_);
      if (end_here || !grid_.joined(point, next, direction_)) {
        last = point;
        return false;
      }
      point = next;
    }
  }

  Result<Attempt> attempt_from(Point from, std::optional<char32_t> behind) {
    // Every match holds a required byte; where the rest of the run has none, this attempt and the
    // later ones in the run find nothing: the next run is where the walk goes on.
    // (Only for automata that cannot give up, so that the walk gives up exactly where it would without.)
    if (Point last; dfa_.required_bytes().any() && dfa_.never_gives_up() && !may_match(from, last)) {
      return resume_after(last);
    }
    Result<State> started = behind ? dfa_.start_after(anchored_, *behind) : dfa_.start(anchored_);
    if (!started) return started.error();
    State state = *started;
    std::optional<Point> first;     // the first character fed in this attempt
    std::optional<Point> position;  // the position of the last character fed
    std::optional<Point> match;
    const bool rightward = direction_ == Direction::Right;
    const std::size_t edge = rightward ? grid_.grid().last_column().value : 0;
    Point point = from;
    for (;;) {
      // The cells of this line from `point` to the line's edge in walk order, or to the end point.
      const Row& row = grid_.grid()[point.line];
      const bool end_here =
          end_.line == point.line && (rightward ? end_.column >= point.column : end_.column <= point.column);
      const std::size_t stop = end_here ? end_.column.value : edge;
      const Cell* const cells = row.occupied_cells().data();
      const std::size_t occupied = row.occupied_cells().size();  // cells from here on are blank: spaces, no flags
      // Asks the processor for the occupied cells of a line a few lines ahead in walk order, and
      // for its last cell (whether it wraps), so that the walk does not wait for memory at every
      // line start: rows are separate allocations, which the hardware's prefetch does not follow.
      // (Written out here: in a function of its own the compiler drops it, having no effect.)
      if (const Line ahead = rightward ? point.line + kPrefetchLines : point.line - kPrefetchLines;
          ahead >= grid_.grid().topmost_line() && ahead <= grid_.grid().bottommost_line()) {
        const Row& ahead_row = grid_.grid()[ahead];
        const std::span<const Cell> occupied_ahead = ahead_row.occupied_cells();
        const char* const begin = reinterpret_cast<const char*>(occupied_ahead.data());
        const std::size_t size = occupied_ahead.size_bytes();
        for (std::size_t offset = 0; offset < size; offset += 64) __builtin_prefetch(begin + offset);
        __builtin_prefetch(&ahead_row[Column(ahead_row.len() - 1)]);
      }
      for (std::size_t column = point.column.value;; column = rightward ? column + 1 : column - 1) {
        // The stretch of plain ASCII cells from here goes through the automaton in one loop; it
        // stops after the cell that makes a match visible or kills the automaton.
        const std::size_t remaining = (rightward ? stop - column : column - stop) + 1;
        const auto ascii = [](const Cell& cell) -> int {
          return cell.c < 0x80 && !intersects(cell.flags, kSpacerFlags) ? static_cast<int>(cell.c) : -1;
        };
        // One loop per direction, so that the loop does not choose the direction at every cell.
        Result<std::size_t> fed =
            rightward ? dfa_.run(state, remaining,
                                 [&ascii, at = cells + column, left = occupied > column ? occupied - column : 0](
                                     std::size_t i) { return i < left ? ascii(at[i]) : int{' '}; })
                      : dfa_.run(state, remaining, [&ascii, cells, column, occupied](std::size_t i) {
                          const std::size_t index = column - i;
                          return index < occupied ? ascii(cells[index]) : int{' '};
                        });
        if (!fed) return fed.error();
        if (*fed > 0) {
          const bool event = dfa_.is_dead(state) || dfa_.is_match(state);
          const std::size_t quiet = event ? *fed - 1 : *fed;  // cells fed with no match and alive
          if (quiet > 0) {
            if (!first) first = Point(point.line, Column(column));
            column = rightward ? column + (quiet - 1) : column - (quiet - 1);
            position = Point(point.line, Column(column));
            if (!event && column == stop) break;
            column = rightward ? column + 1 : column - 1;
          }
          if (event) {
            const Point here(point.line, Column(column));
            if (dfa_.is_match(state) && position) match = position;
            if (dfa_.is_dead(state)) {
              if (match) return Attempt{match, std::nullopt, std::nullopt};
              return anchored_ ? retry_after(first ? first : std::optional<Point>(here), here) : Attempt{};
            }
            if (!first) first = here;
            position = here;
            if (column == stop) break;
            continue;
          }
        }
        const Cell& cell = row[Column(column)];
        if (!intersects(cell.flags, kSpacerFlags)) [[likely]] {
          bool matched = false;
          Result<bool> alive = feed(state, cell.c, matched);
          if (!alive) return alive.error();
          if (matched && position) match = position;
          const Point here(point.line, Column(column));
          if (!*alive) {
            if (match) return Attempt{match, std::nullopt, std::nullopt};
            // Only the empty match (or nothing) at the attempt's start: try one character later.
            return anchored_ ? retry_after(first ? first : std::optional<Point>(here), here) : Attempt{};
          }
          if (!first) first = here;
          position = here;
        } else if (rightward && contains(cell.flags, CellFlags::WIDE_CHAR_SPACER) && position &&
                   position->line == point.line && position->column.value + 1 == column) {
          position = Point(point.line, Column(column));  // a wide character ends on its spacer
        }
        if (column == stop) break;
      }
      point.column = Column(stop);

      if (end_here) {
        Result<bool> settled = settle_at_end(state, point);
        if (!settled) return settled.error();
        if (*settled && position) match = position;
        if (match) return Attempt{match, std::nullopt, std::nullopt};
        return anchored_ ? retry_after(first, point) : Attempt{};
      }
      const Point next = grid_.step(point, direction_);
      if (!grid_.joined(point, next, direction_)) {
        Result<State> eoi = dfa_.next_eoi(state);
        if (!eoi) return eoi.error();
        if (dfa_.is_match(*eoi) && position) match = position;
        if (match) return Attempt{match, std::nullopt, std::nullopt};
        return retry_after(first, point);
      }
      point = next;
    }
  }

  // At the walk's end: end of input when the run ends there, otherwise the character after it, so
  // that the assertions see the run as it goes on. True when a match ended at the end point.
  Result<bool> settle_at_end(State state, Point end) {
    const std::optional<char32_t> ahead = grid_.neighbour(end, direction_);
    if (!ahead) {
      Result<State> eoi = dfa_.next_eoi(state);
      if (!eoi) return eoi.error();
      return dfa_.is_match(*eoi);
    }
    bool matched = false;
    Result<bool> alive = feed(state, *ahead, matched);
    if (!alive) return alive.error();
    return matched;
  }

  // The bits of a row's ASCII summary (grid/row.h) that stand for the required bytes.
  static std::uint32_t summary_of(const regex::RequiredBytes& required) {
    std::uint32_t summary = 0;
    for (char32_t c = 0; c < 0x80; ++c) {
      if (required.contains(c)) summary |= std::uint32_t{1} << (c % 32);
    }
    return summary;
  }

  WalkGrid grid_;
  Point end_;
  regex::LazyDfa& dfa_;
  Direction direction_;
  bool anchored_;
  bool by_character_;
  std::uint32_t required_summary_;
};

}  // namespace

regex::BuildResult<LazyDfa> LazyDfa::build(std::string_view pattern, bool case_insensitive, Direction direction,
                                           bool match_all) {
  regex::DfaOptions options;
  options.case_insensitive = case_insensitive;
  options.reversed = direction == Direction::Left;
  options.match_kind = match_all ? regex::MatchKind::All : regex::MatchKind::LeftmostFirst;
  regex::BuildResult<regex::LazyDfa> dfa = regex::LazyDfa::build(pattern, options);
  if (!dfa) return dfa.error();
  return LazyDfa{std::move(dfa).value(), direction, match_all};
}

regex::BuildResult<RegexSearch> RegexSearch::create(std::string_view pattern) {
  const bool case_insensitive = !regex::has_uppercase(pattern);
  regex::BuildResult<LazyDfa> left_rdfa = LazyDfa::build(pattern, case_insensitive, Direction::Right, true);
  if (!left_rdfa) return left_rdfa.error();
  const bool can_match_empty = left_rdfa->dfa.can_match_empty();
  regex::BuildResult<LazyDfa> left_fdfa = LazyDfa::build(pattern, case_insensitive, Direction::Left, can_match_empty);
  if (!left_fdfa) return left_fdfa.error();
  regex::BuildResult<LazyDfa> right_fdfa = LazyDfa::build(pattern, case_insensitive, Direction::Right, can_match_empty);
  if (!right_fdfa) return right_fdfa.error();
  regex::BuildResult<LazyDfa> right_rdfa = LazyDfa::build(pattern, case_insensitive, Direction::Left, true);
  if (!right_rdfa) return right_rdfa.error();
  return RegexSearch{std::move(left_fdfa).value(), std::move(left_rdfa).value(), std::move(right_rdfa).value(),
                     std::move(right_fdfa).value()};
}

std::string to_string(const LazyDfa& dfa) {
  return fmt::format("LazyDfa {{ dfa: {}, cache: {}, direction: {}, match_all: {} }}",
                     regex::automaton_to_string(dfa.dfa), regex::cache_to_string(dfa.dfa), dfa.direction,
                     dfa.match_all);
}

std::string to_string(const RegexSearch& search) {
  return fmt::format("RegexSearch {{ left_fdfa: {}, left_rdfa: {}, right_rdfa: {}, right_fdfa: {} }}",
                     to_string(search.left_fdfa), to_string(search.left_rdfa), to_string(search.right_rdfa),
                     to_string(search.right_fdfa));
}

std::optional<Point> regex_search_walk(const Term& term, Point start, Point end, LazyDfa& dfa) {
  Walker walker(term.grid(), end, dfa);
  Result<std::optional<Point>> found = walker.run(start);
  if (!found) {
    log::warn(kSearchLogTarget, "Regex exceeded complexity limit");
    log::debug(kSearchLogTarget, "    {}", found.error().message);
    return std::nullopt;
  }
  return *found;
}

std::optional<Match> RegexIter::next_match() {
  const Term& term = *term_;
  if (direction_ == Direction::Right) {
    const std::optional<Point> end = regex_search_walk(term, point_, end_, regex_->right_fdfa);
    if (!end) return std::nullopt;
    const std::optional<Point> start = regex_search_walk(term, *end, point_, regex_->right_rdfa);
    if (!start) return std::nullopt;
    return Match{*start, *end};
  }
  const std::optional<Point> start = regex_search_walk(term, point_, end_, regex_->left_fdfa);
  if (!start) return std::nullopt;
  const std::optional<Point> end = regex_search_walk(term, *start, point_, regex_->left_rdfa);
  if (!end) return std::nullopt;
  return Match{*start, *end};
}

std::optional<Match> RegexIter::next() {
  if (done_) return std::nullopt;
  if (point_ == end_) done_ = true;
  const std::optional<Match> match = next_match();
  if (!match) {
    done_ = true;
    return std::nullopt;
  }
  // Rightward the search goes on after the match's end; leftward before its start, so that a
  // shorter match with the same start is not found again.
  const Point last = direction_ == Direction::Right ? match->end : match->start;
  const Point adjusted = adjust_for_wide_char(*term_, last, direction_);
  if (last == end_ || adjusted == end_) {
    done_ = true;
  } else {
    point_ = WalkGrid(term_->grid()).step(adjusted, direction_);
  }
  return match;
}

}  // namespace vozizu::terminal
