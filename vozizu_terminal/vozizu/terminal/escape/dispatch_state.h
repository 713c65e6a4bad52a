#pragma once
// What the dispatchers read and change besides the `Term`: the processor's own state.

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>

namespace vozizu::terminal::escape {

// A limit on how long one call of the processor may parse: the terminal is locked meanwhile. Work is
// counted in units of about one printed character; the clock is read once enough has piled up, and a
// control sequence (which may rewrite the whole screen or print a character tens of thousands of
// times) counts as that much on its own. So parsing stops within one sequence of the limit.
struct ParseBudget {
  using TimePoint = std::chrono::steady_clock::time_point;
  static constexpr std::size_t kWorkPerClockRead = 4096;

  // Counts `units` of work; true once the limit has passed.
  bool spend(std::size_t units) {
    if (!stop_at) return false;
    work += units;
    if (work < kWorkPerClockRead) return false;
    work = 0;
    return (*now)() >= *stop_at;
  }

  // None: no limit.
  std::optional<TimePoint> stop_at;
  // The processor's clock; set whenever `stop_at` is.
  const std::function<TimePoint()>* now = nullptr;
  std::size_t work = 0;
};

struct DispatchState {
  // The character most recently handed to `Term::input` by a print event (U+FFFD and DEL included);
  // CSI b prints it again. Never cleared once set.
  std::optional<char32_t> last_printed;
  // Set by the CSI dispatcher after it handled a set-private-mode sequence naming 2026: the processor
  // stops parsing right after that sequence and starts a synchronized update. The processor clears it.
  bool sync_begin_requested = false;
  // The time limit of the current parse; the parser stops once `budget_spent` is set.
  ParseBudget budget;
  bool budget_spent = false;
};

}  // namespace vozizu::terminal::escape
