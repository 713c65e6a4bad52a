/*
 * Maps one ESC sequence to one Term call, choosing by the number of intermediates: none goes to
 * the single-byte table, exactly one to DECALN or a charset designation, and two or more are never
 * handled. Every unmatched sequence ends as a DEBUG record.
 */
#include "vozizu/terminal/escape/esc_dispatch.h"

#include <optional>

#include "vozizu/base/log.h"
#include "vozizu/terminal/escape/debug_format.h"
#include "vozizu/terminal/term/escape_target.h"

namespace vozizu::terminal::escape {
namespace {

// The slot a designation intermediate names: ( ) * + are G0 to G3.
std::optional<CharsetSlot> designated_slot(std::uint8_t intermediate) {
  // Only these four designators name a slot; any other intermediate gives none, so the sequence is
  // logged as unhandled.
  switch (intermediate) {
    case '(': return CharsetSlot::G0;  // SCS G0
    case ')': return CharsetSlot::G1;  // SCS G1
    case '*': return CharsetSlot::G2;  // SCS G2
    case '+': return CharsetSlot::G3;  // SCS G3
    default: return std::nullopt;
  }
}

void log_unhandled(vtparse::Intermediates intermediates, std::uint8_t final) {
  // Checked first so that the formatted strings are built only when DEBUG records are kept.
  if (!log::enabled(log::Level::Debug)) return;
  log::debug(kEscapeLogTarget, "[unhandled] esc_dispatch ints={}, byte={} ({:02x})", format_bytes(intermediates),
             format_quoted_char(final), final);
}

// Sequences with exactly one intermediate: designations and DECALN.
bool dispatch_one_intermediate(Term& term, std::uint8_t intermediate, std::uint8_t final) {
  // '#' is not a designator, so DECALN is tested before the slot lookup; ESC # with another final
  // byte gets no slot and is logged.
  if (final == '8' && intermediate == '#') {
    term.decaln();
    return true;
  }
  const auto slot = designated_slot(intermediate);
  if (!slot) return false;
  // Only two charsets are known: with a valid slot, any final byte other than '0' or 'B' is still
  // unhandled.
  if (final == '0') {
    term.configure_charset(*slot, Charset::SpecialCharacterAndLineDrawing);
    return true;
  }
  if (final == 'B') {
    term.configure_charset(*slot, Charset::Ascii);
    return true;
  }
  return false;
}

bool dispatch_no_intermediate(Term& term, std::uint8_t final) {
  switch (final) {
    case '7': term.save_cursor_position(); return true;           // DECSC
    case '8': term.restore_cursor_position(); return true;        // DECRC
    case '=': term.set_keypad_application_mode(); return true;    // DECKPAM
    case '>': term.unset_keypad_application_mode(); return true;  // DECKPNM
    case 'D': term.linefeed(); return true;                       // IND
    case 'E':                                                     // NEL
      // Line feed first, then return to column 0, giving a move to the start of the next line.
      term.linefeed();
      term.carriage_return();
      return true;
    case 'H': term.set_horizontal_tabstop(); return true;         // HTS
    case 'M': term.reverse_index(); return true;                  // RI
    // A lone string terminator is accepted without effect, so it is not logged.
    case '\\': return true;                                       // string terminator
    case 'c': term.full_reset(); return true;                     // RIS
    case 'Z': term.identify_terminal(std::nullopt); return true;  // DECID
    default: return false;
  }
}

}  // namespace

void esc_dispatch(Term& term, vtparse::Intermediates intermediates, std::uint8_t final) {
  bool handled = false;
  // With two or more intermediates neither branch runs and handled stays false.
  if (intermediates.empty()) {
    handled = dispatch_no_intermediate(term, final);
  } else if (intermediates.size() == 1) {
    handled = dispatch_one_intermediate(term, intermediates[0], final);
  }
  if (!handled) log_unhandled(intermediates, final);
}

}  // namespace vozizu::terminal::escape
