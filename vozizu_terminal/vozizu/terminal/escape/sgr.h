#pragma once
// SGR (CSI Pm m): the parameter list -> character attributes, applied in order.

#include "vozizu/terminal/term/term.h"
#include "vozizu/vtparse/params.h"

namespace vozizu::terminal::escape {

void select_graphic_rendition(Term& term, const vtparse::Params& params);

}  // namespace vozizu::terminal::escape
