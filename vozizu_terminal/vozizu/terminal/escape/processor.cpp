/*
 * Joins the synchronized-update buffer to the parser. advance arms the time budget in the shared
 * DispatchState, then lets SyncUpdate drive a TermSink, which runs the parser through a Performer
 * on the terminal. The sink reports bytes consumed and any sync-start request, replays held bytes
 * ignoring the budget, and ends an update by clearing the private mode.
 */
#include "vozizu/terminal/escape/processor.h"

#include <utility>

#include "vozizu/terminal/escape/performer.h"
#include "vozizu/terminal/term/named_mode.h"

namespace vozizu::terminal {

// Parses on behalf of the synchronized update.
class EscapeProcessor::TermSink {
 public:
  TermSink(EscapeProcessor& processor, Term& term) : processor_(processor), term_(term) {}

  escape::SyncParseResult parse(std::span<const std::uint8_t> bytes) {
    // The Performer holds only references, so the parser state and last printed character persist
    // across calls in processor_.
    escape::Performer performer(term_, processor_.state_);
    const std::size_t consumed = processor_.parser_.advance(performer, bytes);
    // Reading and clearing together keeps a stale request from being reported by the next parse.
    const bool begin = std::exchange(processor_.state_.sync_begin_requested, false);
    return {consumed, begin};
  }

  // Applies an update in one go: the time budget does not cut it.
  void release(std::span<const std::uint8_t> bytes) {
    // Without a stop time ParseBudget::spend always returns false, so the replay is never cut; the
    // old value is put back after.
    const std::optional<escape::ParseBudget::TimePoint> stop_at =
        std::exchange(processor_.state_.budget.stop_at, std::nullopt);
    escape::Performer performer(term_, processor_.state_);
    while (!bytes.empty()) {
      bytes = bytes.subspan(processor_.parser_.advance(performer, bytes));
      // A sequence asking for a sync start stops the parser early; clearing the flags lets the
      // loop go on until every held byte is parsed.
      processor_.state_.sync_begin_requested = false;
      processor_.state_.budget_spent = false;
    }
    processor_.state_.budget.stop_at = stop_at;
  }

  void end_of_update() { term_.unset_private_mode(static_cast<std::uint16_t>(NamedPrivateMode::SyncUpdate)); }

 private:
  EscapeProcessor& processor_;
  Term& term_;
};

EscapeProcessor::EscapeProcessor(escape::SyncUpdate::Now now, std::size_t sync_reserved_bytes)
    : now_(now), sync_(std::move(now), sync_reserved_bytes) {}

std::size_t EscapeProcessor::advance(Term& term, std::span<const std::uint8_t> bytes,
                                     std::optional<TimePoint> stop_at) {
  escape::ParseBudget& budget = state_.budget;
  budget.stop_at = stop_at;
  budget.now = &now_;
  // Resetting the counter keeps work left from an earlier call from forcing an early clock read.
  budget.work = 0;
  state_.budget_spent = false;
  TermSink sink(*this, term);
  const std::size_t taken = sync_.advance(sink, bytes);
  // Cleared so the budget only limits this call.
  budget.stop_at.reset();
  state_.budget_spent = false;
  return taken;
}

void EscapeProcessor::end_sync_update(Term& term) {
  TermSink sink(*this, term);
  sync_.end(sink);
}

}  // namespace vozizu::terminal
