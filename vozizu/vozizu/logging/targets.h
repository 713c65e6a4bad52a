#pragma once
// Which log targets the program writes: its own (by the target's leading name) and those named in
// VOZIZU_EXTRA_LOG_TARGETS.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vozizu::logging {

inline constexpr std::string_view kExtraTargetsVariable = "VOZIZU_EXTRA_LOG_TARGETS";

// "vozizu", "vozizu_terminal", "vozizu_config_derive", "vozizu_log_window_config",
// "vozizu_window_event". (The font rasterizer logs under "vozizu::platform::font".)
bool is_program_target(std::string_view leading);

// The value split at every ";", empty pieces kept; no value (unset or not valid Unicode): empty list.
std::vector<std::string> extra_target_list(const std::optional<std::string>& value);

}  // namespace vozizu::logging
