#pragma once
// The `terminal` section: the shell of new windows and the peer's clipboard access through OSC 52.

#include <optional>

#include "vozizu/config/core/program.h"
#include "vozizu/config/core/record.h"
#include "vozizu/terminal/term/options.h"

namespace vozizu::config {

using Osc52 = terminal::Osc52;

// The lower-cased text of the value matched against "disabled", "onlycopy", "onlypaste" and
// "copypaste"; an unknown text is named lower-cased in the error, a value that is not a text expects
// "a string".
Result<Osc52> read_osc52(const Value& value);

struct TerminalConfig {
  std::optional<Program> shell;
  Osc52 osc52 = Osc52::OnlyCopy;

  static const Schema<TerminalConfig>& schema();
  Result<void> replace(const Value& value) { return replace_record(*this, value); }
  friend bool operator==(const TerminalConfig&, const TerminalConfig&) = default;
};

}  // namespace vozizu::config
