/*
 * Replays a recording into a fresh terminal. `Replay` owns a `Term`, an `EscapeProcessor` and a
 * `Listener` that the `Term` shares. `feed` advances the processor one slice at a time, and after
 * each slice `handle_events` drains the listener. It keeps each event's debug text and appends any
 * answer bytes to the replies. `finish` ends a synchronized update still pending after the last
 * slice. The free functions read the terminal's grid as JSON or as trimmed screen text.
 */
#include "vozizu/replay/replay.h"

#include <algorithm>
#include <utility>
#include <variant>

#include "vozizu/color/color_list.h"
#include "vozizu/color/colors.h"
#include "vozizu/terminal/dump/json.h"
#include "vozizu/terminal/index.h"
#include "vozizu/terminal/term/event_answer.h"
#include "vozizu/unicode/utf8.h"

namespace vozizu::replay {

using namespace vozizu::terminal;

namespace {

using unicode::append_utf8;

// Only the history limit comes from the replay options; every other terminal option keeps its
// default.
TermOptions term_options(const ReplayOptions& options) {
  TermOptions term;
  term.scrolling_history = options.history;
  return term;
}

}  // namespace

// Keeps the events the terminal sends until the replay handles them.
class Replay::Listener final : public EventListener {
 public:
  void send_event(TermEvent event) override { pending_.push_back(std::move(event)); }
  // Hands over the whole list and leaves it empty, so each event is handled once.
  std::vector<TermEvent> take() { return std::exchange(pending_, {}); }

 private:
  std::vector<TermEvent> pending_;
};

// `listener_` is declared before `term_`, so the pointer already exists when the terminal is built
// with it.
Replay::Replay(const ReplayOptions& options)
    : options_(options),
      default_colors_(config::Colors{}),
      listener_(std::make_shared<Listener>()),
      term_(TermSize{options.columns, options.lines}, term_options(options), listener_) {}

void Replay::run(std::span<const std::uint8_t> recording) {
  feed(recording);
  finish();
}

void Replay::feed(std::span<const std::uint8_t> bytes) {
  // At least 1: a chunk of 0 would take zero bytes each time and never end the loop.
  const std::size_t chunk = std::max<std::size_t>(options_.chunk, 1);
  while (!bytes.empty()) {
    // For example, 10 bytes with a chunk of 4 give slices of 4, 4 and 2.
    const std::size_t length = std::min(chunk, bytes.size());
    processor_.advance(term_, bytes.first(length));
    bytes = bytes.subspan(length);
    // Events are handled after each slice, so replies keep the order in which the slices caused
    // them.
    handle_events();
  }
}

void Replay::finish() {
  // A set deadline means a synchronized update is still holding back its changes; ending it
  // applies them.
  if (processor_.sync_deadline()) {
    processor_.end_sync_update(term_);
    handle_events();
  }
}

void Replay::handle_events() {
  // Lines and columns are cut to their low 16 bits, as the application does.
  const WindowSize window{static_cast<std::uint16_t>(term_.screen_lines()), static_cast<std::uint16_t>(term_.columns()),
                          options_.cell_width, options_.cell_height};
  for (const TermEvent& event : listener_->take()) {
    events_.push_back(to_string(event));
    // No clipboard: loads get no reply.
    if (auto reply = answer_event(event, {window, term_.colors(), default_colors_.all(), nullptr})) {
      replies_ += *reply;
    }
  }
}

std::string grid_json(const Term& term) { return dump::dump_json(term.grid()); }

bool write_grid_json(const Term& term, const std::function<bool(std::string_view)>& write) {
  return dump::write_dump_json(term.grid(), write);
}

std::string screen_text(const Term& term) {
  const Grid& grid = term.grid();
  const auto offset = static_cast<std::int32_t>(grid.display_offset());
  std::string text;
  for (std::size_t i = 0; i < grid.screen_lines(); ++i) {
    const std::size_t start = text.size();
    for (const Cell& cell : grid[Line(static_cast<std::int32_t>(i) - offset)].cells()) {
      if (intersects(cell.flags, CellFlags::WIDE_CHAR_SPACER)) continue;
      append_utf8(text, cell.c);
      for (const char32_t mark : cell.zerowidth()) append_utf8(text, mark);
    }
    const std::size_t last = text.find_last_not_of(' ');
    // `find_last_not_of` searches the whole text, so a result before `start` means this line was
    // all blanks. For example, "a  b   " is cut just after "b".
    text.resize(last == std::string::npos || last < start ? start : last + 1);
    text += '\n';
  }
  return text;
}

}  // namespace vozizu::replay
