#pragma once
// A terminal wired to a recording listener, for the terminal tests.

#include <cstddef>
#include <limits>
#include <memory>

#include "support/recording_listener.h"
#include "support/term_test_peer.h"
#include "vozizu/terminal/term/term.h"

namespace vozizu::terminal::testing {

// A count past any grid, for operations that must clamp it.
inline constexpr std::size_t kHuge = std::numeric_limits<std::size_t>::max();

struct TermFixture {
  explicit TermFixture(TermSize size = TermSize{80, 24}, TermOptions options = default_options())
      : listener(std::make_shared<RecordingListener>()), term(size, std::move(options), listener) {}

  static TermOptions default_options() {
    TermOptions options;
    options.scrolling_history = 1000;
    return options;
  }

  // Pushes `lines` lines of history into the active grid.
  void add_history(std::size_t lines) {
    const LineRange screen{Line(0), Line(static_cast<std::int32_t>(term.screen_lines()))};
    for (std::size_t i = 0; i < lines; ++i) TermTestPeer::grid(term).scroll_up(screen, 1);
  }

  std::shared_ptr<RecordingListener> listener;
  Term term;
};

}  // namespace vozizu::terminal::testing
