// Feeds arbitrary bytes through an `EscapeProcessor` into a small `Term`, once whole and once cut into
// slices, ends any pending synchronized update, and checks that both terminals show the same grid and
// sent the same events. Crashes and sanitizer reports in any terminal operation are found on the way.
// A third run takes the same slices with vi mode on, scrolling the viewport, resizing the terminal
// (which reflows the text) and changing the history limit between them, and checks after every step
// that the vi cursor is still on the grid.
//
// Input layout: byte 0 = number of cuts (mod 16), then two bytes per cut (position, little endian,
// taken modulo the stream length + 1), then the stream. The high byte of the n-th cut also picks the
// size of the n-th resize (1 to 16 columns, 1 to 8 lines). The terminal is 12x5 with a history of 20
// lines so that wrapping, scrolling, region edges and the history limit are reached quickly. Every
// input builds its terminals afresh, so each must be cheap to build and to compare: hundreds of inputs
// a second, not a few.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vozizu/terminal/dump/json.h"
#include "vozizu/terminal/escape/processor.h"
#include "vozizu/terminal/grid/scroll_request.h"
#include "vozizu/terminal/renderable/renderable_content.h"
#include "vozizu/terminal/term/term.h"

namespace {

using namespace vozizu::terminal;

class EventTexts final : public EventListener {
 public:
  void send_event(TermEvent event) override { texts.push_back(to_string(event)); }
  std::vector<std::string> texts;
};

// A terminal and its processor for one input. The processor reserves no synchronized-update buffer: the
// program's 2 MiB would cost far more than the input (the buffer grows when an update holds bytes).
struct Run {
  Run()
      : events(std::make_shared<EventTexts>()),
        term(TermSize{12, 5}, options(), events),
        processor(fixed_clock, kSyncReservation) {}

  static constexpr std::size_t kSyncReservation = 0;

  static TermOptions options() {
    TermOptions options;
    options.scrolling_history = 20;
    return options;
  }
  static escape::SyncUpdate::TimePoint fixed_clock() { return {}; }

  std::shared_ptr<EventTexts> events;
  Term term;
  EscapeProcessor processor;
};

// The grid in the reference-test dump's form, with the ids that links without an id of their own get
// from the process-wide counter ("17_vozizu") renumbered by first appearance: the second run draws
// later numbers. Only the rows in use are written, with the ring's layout: the spare rows (a ring
// grows by a thousand at a time) are reset before they are used again, and writing them all cost far
// more than running the input.
std::string grid_dump(const Term& term) {
  static constexpr std::string_view kSuffix = "_vozizu\"";
  const Grid& grid = term.grid();
  const Storage& raw = grid.raw();
  std::string dump;
  for (Line line = grid.topmost_line(); line <= grid.bottommost_line(); ++line) dump::append_json(dump, grid[line]);
  for (const std::size_t value :
       {raw.zero(), raw.len(), raw.visible_lines(), raw.physical_rows().size(), grid.columns(), grid.screen_lines(),
        grid.display_offset(), grid.max_scroll_limit()}) {
    dump += ',' + std::to_string(value);
  }
  std::vector<std::string> seen;
  std::size_t pos = 0;
  while ((pos = dump.find(kSuffix, pos)) != std::string::npos) {
    std::size_t start = pos;
    while (start > 0 && dump[start - 1] >= '0' && dump[start - 1] <= '9') --start;
    if (start == pos || start == 0 || dump[start - 1] != '"') {
      pos += kSuffix.size();
      continue;
    }
    const std::string number = dump.substr(start, pos - start);
    const auto found = std::find(seen.begin(), seen.end(), number);
    const std::size_t rank = static_cast<std::size_t>(found - seen.begin());
    if (found == seen.end()) seen.push_back(number);
    const std::string replacement = "#" + std::to_string(rank);
    dump.replace(start, pos - start, replacement);
    pos = start + replacement.size() + kSuffix.size();
  }
  return dump;
}

// Drawing a frame reads the cell under the vi cursor.
void check_vi_cursor(const Term& term) {
  const Grid& grid = term.grid();
  const Point point = term.vi_mode_cursor().point;
  if (point.line < grid.topmost_line() || point.line > grid.bottommost_line() || point.column > grid.last_column()) {
    std::fprintf(stderr, "the vi cursor (%d, %zu) left the grid\n", point.line.value, point.column.value);
    std::abort();
  }
  static_cast<void>(visible_content(term));
  static_cast<void>(grid[point]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t cut_count = data[0] % 16;
  if (size < 1 + 2 * cut_count) return 0;
  const std::span<const std::uint8_t> stream(data + 1 + 2 * cut_count, size - 1 - 2 * cut_count);
  std::vector<std::size_t> cuts;
  std::vector<TermSize> sizes;
  for (std::size_t i = 0; i < cut_count; ++i) {
    const std::size_t raw = data[1 + 2 * i] | (std::size_t{data[2 + 2 * i]} << 8);
    cuts.push_back(raw % (stream.size() + 1));
    sizes.push_back(TermSize{1 + data[2 + 2 * i] % 16u, 1 + data[2 + 2 * i] / 16u % 8u});
  }
  std::sort(cuts.begin(), cuts.end());

  Run whole;
  whole.processor.advance(whole.term, stream);
  whole.processor.end_sync_update(whole.term);

  Run sliced;
  std::size_t begin = 0;
  for (const std::size_t cut : cuts) {
    sliced.processor.advance(sliced.term, stream.subspan(begin, cut - begin));
    begin = cut;
  }
  sliced.processor.advance(sliced.term, stream.subspan(begin));
  sliced.processor.end_sync_update(sliced.term);

  if (grid_dump(whole.term) != grid_dump(sliced.term) || whole.events->texts != sliced.events->texts ||
      whole.term.mode() != sliced.term.mode()) {
    std::fprintf(stderr, "slicing changed the outcome\n");
    std::abort();
  }

  // The same slices with the user at work between them: vi mode on, the viewport scrolled back, the
  // window resized, the history limit changed. The vi cursor must stay on the grid through every step.
  Run interactive;
  interactive.term.toggle_vi_mode();
  check_vi_cursor(interactive.term);
  begin = 0;
  for (std::size_t i = 0; i <= cuts.size(); ++i) {
    const std::size_t end = i < cuts.size() ? cuts[i] : stream.size();
    interactive.processor.advance(interactive.term, stream.subspan(begin, end - begin));
    check_vi_cursor(interactive.term);
    begin = end;
    interactive.term.scroll_viewport(ScrollRequest::delta(static_cast<std::int32_t>(i % 3) * 4));
    check_vi_cursor(interactive.term);
    if (i % 2 == 1) {
      interactive.term.resize(sizes[i / 2]);
      check_vi_cursor(interactive.term);
    }
    if (i % 4 == 3) {
      TermOptions options = interactive.term.options();
      options.scrolling_history = (i / 4) % 2 == 0 ? 2 : 20;
      interactive.term.set_options(options);
      check_vi_cursor(interactive.term);
    }
  }
  interactive.processor.end_sync_update(interactive.term);
  check_vi_cursor(interactive.term);
  return 0;
}
