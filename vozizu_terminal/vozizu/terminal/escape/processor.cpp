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
    escape::Performer performer(term_, processor_.state_);
    const std::size_t consumed = processor_.parser_.advance(performer, bytes);
    const bool begin = std::exchange(processor_.state_.sync_begin_requested, false);
    return {consumed, begin};
  }

  void release(std::span<const std::uint8_t> bytes) {
    escape::Performer performer(term_, processor_.state_);
    while (!bytes.empty()) {
      bytes = bytes.subspan(processor_.parser_.advance(performer, bytes));
      processor_.state_.sync_begin_requested = false;
    }
  }

  void end_of_update() { term_.unset_private_mode(static_cast<std::uint16_t>(NamedPrivateMode::SyncUpdate)); }

 private:
  EscapeProcessor& processor_;
  Term& term_;
};

EscapeProcessor::EscapeProcessor(escape::SyncUpdate::Now now) : sync_(std::move(now)) {}

void EscapeProcessor::advance(Term& term, std::span<const std::uint8_t> bytes) {
  TermSink sink(*this, term);
  sync_.advance(sink, bytes);
}

void EscapeProcessor::end_sync_update(Term& term) {
  TermSink sink(*this, term);
  sync_.end(sink);
}

}  // namespace vozizu::terminal
