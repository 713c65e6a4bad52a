#pragma once
// The parser's handler: routes each event of the state machine to its dispatcher or `Term` operation.
//
//   print        -> Term::input (runs of text to Term::input_ascii_run / input_text_run); the
//                   character becomes the last printed character
//   execute      -> the C0 dispatcher
//   csi_dispatch -> the CSI dispatcher (which may request the start of a synchronized update); SGR
//                   straight to its walk
//   esc_dispatch -> the ESC dispatcher (the ignore flag is not passed on)
//   osc_dispatch -> the OSC dispatcher
//   hook/put/unhook -> DEBUG records only: DCS strings are consumed and dropped
//
// A requested synchronized-update start stops the parser right after the sequence that asked for it,
// and so does a spent time budget (`ParseBudget`).

#include <cstdint>
#include <span>
#include <string_view>

#include "vozizu/base/log.h"
#include "vozizu/terminal/escape/csi_dispatch.h"
#include "vozizu/terminal/escape/debug_format.h"
#include "vozizu/terminal/escape/dispatch_state.h"
#include "vozizu/terminal/escape/esc_dispatch.h"
#include "vozizu/terminal/escape/osc_dispatch.h"
#include "vozizu/terminal/escape/sgr.h"
#include "vozizu/terminal/term/escape_target.h"
#include "vozizu/terminal/term/execute.h"
#include "vozizu/terminal/term/term.h"
#include "vozizu/vtparse/handler.h"

namespace vozizu::terminal::escape {

class Performer {
 public:
  Performer(Term& term, DispatchState& state) : term_(term), state_(state) {}

  void print(char32_t c) {
    term_.input(c);
    state_.last_printed = c;
    spend(1);
  }
  void print_ascii_run(std::string_view run) {
    term_.input_ascii_run(run);
    state_.last_printed = static_cast<char32_t>(static_cast<unsigned char>(run.back()));
    spend(run.size());
  }
  void print_text_run(std::span<const char32_t> run) {
    term_.input_text_run(run);
    state_.last_printed = run.back();
    spend(run.size());
  }
  void execute(std::uint8_t byte) {
    terminal::execute(term_, byte);
    spend(kControlWork);
  }
  void csi_dispatch(const vtparse::Params& params, vtparse::Intermediates intermediates, bool ignore, char final) {
    if (final == 'm' && intermediates.empty() && !ignore) {
      // SGR, by far the most frequent sequence, goes straight to its walk (the row the CSI table
      // would pick for it).
      escape::select_graphic_rendition(term_, params);
    } else {
      escape::csi_dispatch(term_, state_, params, intermediates, ignore, final);
    }
    spend(ParseBudget::kWorkPerClockRead);
  }
  void esc_dispatch(vtparse::Intermediates intermediates, bool /*ignore*/, std::uint8_t final) {
    escape::esc_dispatch(term_, intermediates, final);
    spend(ParseBudget::kWorkPerClockRead);
  }
  void osc_dispatch(vtparse::OscParams params, bool bell_terminated) {
    escape::osc_dispatch(term_, params, bell_terminated);
    spend(kControlWork);
  }
  void hook(const vtparse::Params& params, vtparse::Intermediates intermediates, bool ignore, char final) {
    if (!log::enabled(log::Level::Debug)) return;
    log::debug(kEscapeLogTarget, "[unhandled hook] params={}, ints: {}, ignore: {}, action: {}", format_params(params),
               format_bytes(intermediates), ignore, format_quoted_char(static_cast<std::uint8_t>(final)));
  }
  void put(std::uint8_t byte) { log::debug(kEscapeLogTarget, "[unhandled put] byte={}", byte); }
  void unhook() { log::debug(kEscapeLogTarget, "[unhandled unhook]"); }

  bool stop_requested() const { return state_.sync_begin_requested || state_.budget_spent; }

 private:
  // A line feed may scroll a line; a string sets one value.
  static constexpr std::size_t kControlWork = 64;

  void spend(std::size_t units) {
    if (state_.budget.spend(units)) state_.budget_spent = true;
  }

  Term& term_;
  DispatchState& state_;
};

static_assert(vtparse::Handler<Performer>);

}  // namespace vozizu::terminal::escape
