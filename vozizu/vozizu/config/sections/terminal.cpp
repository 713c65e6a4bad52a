/*
 * Reads the `terminal` section. The schema pairs each key with its field and reader: shell is
 * optional and read as a program, and osc52 is matched case-insensitively against four lower-case
 * names through a shared enum reader.
 */
#include "vozizu/config/sections/terminal.h"

#include <array>
#include <string_view>

#include "vozizu/config/core/readers.h"

namespace vozizu::config {

namespace {
constexpr std::array<std::string_view, 4> kOsc52Names = {"disabled", "onlycopy", "onlypaste", "copypaste"};
}  // namespace

Result<Osc52> read_osc52(const Value& value) { return lowercased_enum_reader<Osc52>(kOsc52Names)(value); }

const Schema<TerminalConfig>& TerminalConfig::schema() {
  static const Schema<TerminalConfig> kSchema{
      optional_field("shell", &TerminalConfig::shell, read_program),
      value_field("osc52", &TerminalConfig::osc52, read_osc52),
  };
  return kSchema;
}

}  // namespace vozizu::config
