/*
 * Maps each supported C0 control byte to its `Term` operation.
 */
#include "vozizu/terminal/term/execute.h"

#include "vozizu/base/log.h"
#include "vozizu/terminal/term/escape_target.h"

namespace vozizu::terminal {

void execute(Term& term, std::uint8_t byte) {
  switch (byte) {
    case 0x07: term.bell(); break;
    case 0x08: term.backspace(); break;
    case 0x09: term.horizontal_tab(); break;
    case 0x0A:
    case 0x0B:
    // LF, VT and FF all run the same linefeed.
    case 0x0C: term.linefeed(); break;
    case 0x0D: term.carriage_return(); break;
    // SO shifts to the G1 charset slot, and SI shifts back to G0.
    case 0x0E: term.select_charset_slot(CharsetSlot::G1); break;
    case 0x0F: term.select_charset_slot(CharsetSlot::G0); break;
    case 0x1A: term.substitute(); break;
    // The byte is logged as two hex digits.
    default: log::debug(kEscapeLogTarget, "[unhandled] execute byte={:02x}", byte); break;
  }
}

}  // namespace vozizu::terminal
