#pragma once
// ESC dispatch: ESC, optional intermediates, a final byte -> one terminal operation, or a DEBUG record
// for sequences the terminal does not support.

#include <cstdint>

#include "vozizu/terminal/term/term.h"
#include "vozizu/vtparse/handler.h"

namespace vozizu::terminal::escape {

void esc_dispatch(Term& term, vtparse::Intermediates intermediates, std::uint8_t final);

}  // namespace vozizu::terminal::escape
