#pragma once
// The escape-sequence processor of one terminal: the byte-level parser, the last printed character,
// and the synchronized-update deadline and buffer (sync_update.h describes the update).
//
// Owned by the PTY thread's loop state and only used there, with the terminal locked. It is never
// reset: a full terminal reset and a resize leave the parser's state, the last printed character and
// a pending synchronized update alone.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "vozizu/terminal/escape/dispatch_state.h"
#include "vozizu/terminal/escape/sync_update.h"
#include "vozizu/terminal/term/term.h"
#include "vozizu/vtparse/parser.h"

namespace vozizu::terminal {

class EscapeProcessor {
 public:
  using TimePoint = escape::SyncUpdate::TimePoint;

  // `now` is the monotonic clock the synchronized-update deadline is measured on. The synchronized-update
  // buffer reserves `sync_reserved_bytes` (see escape::SyncUpdate); tests and fuzzers that make many
  // processors reserve less.
  explicit EscapeProcessor(escape::SyncUpdate::Now now = &escape::SyncUpdate::Clock::now,
                           std::size_t sync_reserved_bytes = escape::SyncUpdate::kReservedBytes);

  // Parses the bytes into the terminal, or holds them back while a synchronized update is pending.
  // With `stop_at`, parsing stops soon after that time on the processor's clock (within one control
  // sequence, see `escape::ParseBudget`), so that the caller can let go of the terminal for a while.
  // Returns the number of bytes taken: all of them unless it stopped early; the rest must be given to
  // the next call.
  std::size_t advance(Term& term, std::span<const std::uint8_t> bytes, std::optional<TimePoint> stop_at = std::nullopt);
  // Parses every held byte and ends the synchronized update (also safe when none is pending).
  void end_sync_update(Term& term);

  // The synchronized update's deadline; set exactly while an update is pending.
  std::optional<TimePoint> sync_deadline() const { return sync_.deadline(); }
  // The bytes held back by the pending update.
  std::size_t sync_buffered_len() const { return sync_.buffered_len(); }
  // The character CSI b repeats.
  std::optional<char32_t> last_printed() const { return state_.last_printed; }

 private:
  class TermSink;

  escape::SyncUpdate::Now now_;
  vtparse::Parser parser_;
  escape::DispatchState state_;
  escape::SyncUpdate sync_;
};

}  // namespace vozizu::terminal
