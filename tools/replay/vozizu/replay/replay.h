#pragma once
// Replaying a recording: the bytes a program wrote are fed into a fresh terminal through the escape
// processor, the way the PTY thread feeds them, and the outcome is read back as the reference-test
// grid, the replies the terminal sent to the program, its events and its screen text.
//
// Events are handled after every slice, as the application handles them after a read pass: each one
// is kept in its debug form, and those that answer the program add the reply bytes of
// `terminal::answer_event` (vozizu/terminal/term/event_answer.h), with the terminal's size and the
// given cell size as the text area and the default colour list as the configured colours. A replay
// has no focused window and no clipboard: clipboard loads get no reply.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vozizu/color/color_list.h"
#include "vozizu/replay/replay_options.h"
#include "vozizu/terminal/escape/processor.h"
#include "vozizu/terminal/grid/grid.h"
#include "vozizu/terminal/term/term.h"

namespace vozizu::replay {

class Replay {
 public:
  explicit Replay(const ReplayOptions& options);

  // Feeds the whole recording in slices of the configured chunk size and ends a synchronized update
  // still pending at the end.
  void run(std::span<const std::uint8_t> recording);

  // The same in parts, for a recording read piece by piece: `feed` slices `bytes` at the chunk size,
  // so parts whose sizes are multiples of the chunk size (but the last) give the slices of `run`.
  void feed(std::span<const std::uint8_t> bytes);
  void finish();

  const terminal::Term& term() const { return term_; }
  // Every byte the terminal sent back, in order.
  const std::string& replies() const { return replies_; }
  // One debug text per event, in order.
  const std::vector<std::string>& events() const { return events_; }

 private:
  class Listener;

  void handle_events();

  ReplayOptions options_;
  // What colour requests are answered with when the program did not set the colour itself.
  ColorList default_colors_;
  std::shared_ptr<Listener> listener_;
  terminal::Term term_;
  terminal::EscapeProcessor processor_;
  std::string replies_;
  std::vector<std::string> events_;
};

// The reference-test JSON of the terminal's active grid (normalised as above).
std::string grid_json(const terminal::Term& term);
// The same document handed to `write` in pieces (see dump::write_dump_json).
bool write_grid_json(const terminal::Term& term, const std::function<bool(std::string_view)>& write);

// The visible lines as UTF-8, one per line with trailing blanks trimmed, each ended by '\n'. Wide
// characters appear once; zero-width characters follow the character they join.
std::string screen_text(const terminal::Term& term);

}  // namespace vozizu::replay
