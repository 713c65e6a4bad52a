#include "vozizu/cli/parsed_options.h"

#include "vozizu/base/log.h"

namespace vozizu::cli {

void ParsedOptions::apply_overrides(config::UiConfig& config) {
  // A failed override is erased rather than swapped with the last one: swapping would move a later
  // override before earlier ones and let an earlier value of the same key win.
  for (auto it = options_.begin(); it != options_.end();) {
    const Result<void> result = config.replace(config::Value(it->table));
    if (result) {
      ++it;
      continue;
    }
    log::error(kOverrideTarget, "Unable to override option '{}': {}", it->text, result.error().message);
    it = options_.erase(it);
  }
}

std::shared_ptr<const config::UiConfig> ParsedOptions::overridden_copy(std::shared_ptr<const config::UiConfig> config) {
  if (options_.empty()) {
    return config;
  }
  auto copy = std::make_shared<config::UiConfig>(*config);
  apply_overrides(*copy);
  return copy;
}

}  // namespace vozizu::cli
