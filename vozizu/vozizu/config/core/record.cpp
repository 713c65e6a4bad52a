/*
 * Formats the fixed log messages and the missing-field error that the record reading and
 * replacement rules use. Every log line goes under `kConfigLogTarget`.
 */
#include "vozizu/config/core/record.h"

#include <fmt/format.h>

#include "vozizu/base/log.h"
#include "vozizu/unicode/text.h"

namespace vozizu::config {

void log_config_error(std::string_view key, std::string_view message) {
  // Only the message is trimmed of white space; the key is printed as given.
  log::error(kConfigLogTarget, "Config error: {}: {}", key, unicode::trim_white_space(message));
}

void log_unused_key(std::string_view key) { log::warn(kConfigLogTarget, "Unused config key: {}", key); }

void log_config_warning(std::string_view text) { log::warn(kConfigLogTarget, "{}", text); }

Error no_such_field(std::string_view key) { return Error{fmt::format("Field \"{}\" does not exist", key)}; }

}  // namespace vozizu::config
