/*
 * Reads the `debug` section. The log level has its own reader because its index in the name table
 * is cast straight to `log::Level`. The renderer uses the shared enum reader.
 */
#include "vozizu/config/sections/debug.h"

#include <array>
#include <string_view>

#include "vozizu/config/core/readers.h"
#include "vozizu/unicode/text.h"

namespace vozizu::config {

namespace {

constexpr std::array<std::string_view, 3> kRenderers = {"Glsl3", "Gles2", "Gles2Pure"};
// In the order of `log::Level`'s values.
constexpr std::array<std::string_view, 6> kLevels = {"OFF", "ERROR", "WARN", "INFO", "DEBUG", "TRACE"};

}  // namespace

Result<RendererPreference> read_renderer_preference(const Value& value) {
  return enum_reader<RendererPreference>(kRenderers)(value);
}

Result<log::Level> read_log_level(const Value& value) {
  const std::string* text = value.as_string();
  if (text == nullptr) {
    // A value that is not a text fails as an invalid type, and the message still lists all six
    // names.
    return invalid_type(value, one_of(kLevels));
  }
  for (std::size_t i = 0; i < kLevels.size(); ++i) {
    // ASCII case is ignored, so "warn" and "Warn" both match index 2, and that index is cast to
    // `log::Level`.
    if (unicode::equals_ignoring_ascii_case(*text, kLevels[i])) {
      return static_cast<log::Level>(i);
    }
  }
  // The error quotes the text as written, not a case-folded copy.
  return unknown_variant(*text, kLevels);
}

const Schema<DebugConfig>& DebugConfig::schema() {
  static const Schema<DebugConfig> kSchema{
      value_field("log_level", &DebugConfig::log_level, read_log_level),
      value_field("print_events", &DebugConfig::print_events, read_bool),
      value_field("persistent_logging", &DebugConfig::persistent_logging, read_bool),
      value_field("render_timer", &DebugConfig::render_timer, read_bool),
      value_field("highlight_damage", &DebugConfig::highlight_damage, read_bool),
      value_field("prefer_egl", &DebugConfig::prefer_egl, read_bool),
      override_only(value_field("ref_test", &DebugConfig::ref_test, read_bool)),
      optional_field("renderer", &DebugConfig::renderer, read_renderer_preference),
  };
  return kSchema;
}

}  // namespace vozizu::config
