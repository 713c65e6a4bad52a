/*
 * Builds the `hints` schema once, on first use: `alphabet` is read as a text and `enabled` through
 * the hint-list reader.
 */
#include "vozizu/config/hints.h"

#include "vozizu/config/readers.h"

namespace vozizu::config {

const Schema<HintsConfig>& HintsConfig::schema() {
  static const Schema<HintsConfig> kSchema{
      value_field("alphabet", &HintsConfig::alphabet, read_string),
      value_field("enabled", &HintsConfig::enabled, read_hint_list),
  };
  return kSchema;
}

}  // namespace vozizu::config
