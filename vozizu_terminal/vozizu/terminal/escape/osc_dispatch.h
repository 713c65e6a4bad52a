#pragma once
// OSC dispatch: an operating-system command string -> a terminal operation.

#include "vozizu/terminal/term/term.h"
#include "vozizu/vtparse/handler.h"

namespace vozizu::terminal::escape {

void osc_dispatch(Term& term, vtparse::OscParams params, bool bell_terminated);

}  // namespace vozizu::terminal::escape
