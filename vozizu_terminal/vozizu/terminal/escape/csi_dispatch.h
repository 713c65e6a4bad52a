#pragma once
// CSI dispatch: one control sequence -> one terminal operation, a loop of mode changes, or a DEBUG
// record for sequences the terminal does not support or refuses.

#include "vozizu/terminal/escape/dispatch_state.h"
#include "vozizu/terminal/term/term.h"
#include "vozizu/vtparse/handler.h"
#include "vozizu/vtparse/params.h"

namespace vozizu::terminal::escape {

void csi_dispatch(Term& term, DispatchState& state, const vtparse::Params& params, vtparse::Intermediates intermediates,
                  bool ignore, char final);

}  // namespace vozizu::terminal::escape
