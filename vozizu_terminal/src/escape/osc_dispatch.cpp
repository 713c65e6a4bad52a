#include "escape/osc_dispatch.h"

#include <string>

#include "escape/debug_format.h"
#include "term/escape_target.h"
#include "vozizu/log.h"

namespace vozizu::terminal::escape {

// No command is supported yet: titles, colours, hyperlinks and the clipboard come with the OSC
// handling. Every string is logged as unhandled, its parameters as lists of byte values.
void osc_dispatch(Term& /*term*/, vtparse::OscParams params, bool /*bell_terminated*/) {
  if (!log::enabled(log::Level::Debug)) return;
  std::string text;
  for (std::size_t i = 0; i < params.size(); ++i) {
    if (i != 0) text += ", ";
    text += format_bytes(params[i]);
  }
  log::debug(kEscapeLogTarget, "[unhandled osc_dispatch]: [{}] at line 1341", text);
}

}  // namespace vozizu::terminal::escape
