#pragma once
// The C0 control dispatcher: runs the terminal operation of a control byte the parser delivers.

#include <cstdint>

#include "vozizu/terminal/term/term.h"

namespace vozizu::terminal {

// Runs BEL, BS, HT, LF/VT/FF, CR, SO, SI or SUB; every other byte (the rest of 0x00-0x1F and the C1
// controls 0x80-0x9F) is only logged at DEBUG under the escape-sequence layer's target.
void execute(Term& term, std::uint8_t byte);

}  // namespace vozizu::terminal
