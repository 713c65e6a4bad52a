#pragma once
// What the dispatchers read and change besides the `Term`: the processor's own state.

#include <optional>

namespace vozizu::terminal::escape {

struct DispatchState {
  // The character most recently handed to `Term::input` by a print event (U+FFFD and DEL included);
  // CSI b prints it again. Never cleared once set.
  std::optional<char32_t> last_printed;
  // Set by the CSI dispatcher after it handled a set-private-mode sequence naming 2026: the processor
  // stops parsing right after that sequence and starts a synchronized update. The processor clears it.
  bool sync_begin_requested = false;
};

}  // namespace vozizu::terminal::escape
