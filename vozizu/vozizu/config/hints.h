#pragma once
// The `hints` section: the label alphabet and the hints.

#include <string>

#include "vozizu/config/binding_slots.h"
#include "vozizu/config/record.h"

namespace vozizu::config {

struct HintsConfig {
  // Read as a text for now; its checks come with the hints.
  std::string alphabet = "jfkdls;ahgurieowpq";
  HintList enabled;

  static const Schema<HintsConfig>& schema();
  Result<void> replace(const Value& value) { return replace_record(*this, value); }
  friend bool operator==(const HintsConfig&, const HintsConfig&) = default;
};

}  // namespace vozizu::config
