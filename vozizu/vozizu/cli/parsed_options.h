#pragma once
// The parsed `-o` overrides: each value's text with the TOML table parsed from it, in the order given.
//
// The list is applied after every load of the configuration (start-up and each reload) and to each
// window's copy. An override the configuration rejects is logged once and removed for good; the others
// keep their order, so of two overrides of the same key the later one still wins.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "vozizu/config/core/value.h"
#include "vozizu/config/sections/ui_config.h"

namespace vozizu::cli {

inline constexpr std::string_view kOverrideTarget = "vozizu_log_window_config";

struct ParsedOption {
  std::string text;     // the value as given
  config::Table table;  // what it parsed into
};

class ParsedOptions {
 public:
  ParsedOptions() = default;
  explicit ParsedOptions(std::vector<ParsedOption> options) : options_(std::move(options)) {}

  // Puts every override over `config` in order. One that fails logs ERROR "Unable to override option
  // '{}': {}" (target `kOverrideTarget`) and is removed; the changes of the ones before it stay.
  void apply_overrides(config::UiConfig& config);

  // `config` itself when the list is empty, else a copy with the overrides applied.
  std::shared_ptr<const config::UiConfig> overridden_copy(std::shared_ptr<const config::UiConfig> config);

  const std::vector<ParsedOption>& options() const { return options_; }
  bool empty() const { return options_.empty(); }

 private:
  std::vector<ParsedOption> options_;
};

}  // namespace vozizu::cli
