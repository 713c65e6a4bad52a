#pragma once
// The `debug` section: logging and diagnosis switches and the choice of text renderer.

#include <cstdint>
#include <optional>

#include "vozizu/base/log.h"
#include "vozizu/config/core/record.h"

namespace vozizu::config {

enum class RendererPreference : std::uint8_t {
  Glsl3,      // the OpenGL 3.3 text renderer
  Gles2,      // the OpenGL ES 2.0 text renderer
  Gles2Pure,  // the OpenGL ES 2.0 text renderer without dual-source blending
};

Result<RendererPreference> read_renderer_preference(const Value& value);

// "OFF", "ERROR", "WARN", "INFO", "DEBUG" or "TRACE", compared ignoring ASCII case; another text fails
// with "unknown variant `{as written}`, expected one of `OFF`, ...", another kind of value with the
// invalid-type form and the same list.
Result<log::Level> read_log_level(const Value& value);

struct DebugConfig {
  // The configured level; the level in force is the more verbose of this and the command line's, set
  // at start-up (a reload changes only this value).
  log::Level log_level = log::Level::Warn;
  bool print_events = false;
  bool persistent_logging = false;
  bool render_timer = false;
  bool highlight_damage = false;
  bool prefer_egl = false;
  // Set only at run time (command line, overrides).
  bool ref_test = false;
  // Absent: the renderer chooses.
  std::optional<RendererPreference> renderer;

  static const Schema<DebugConfig>& schema();
  Result<void> replace(const Value& value) { return replace_record(*this, value); }
  friend bool operator==(const DebugConfig&, const DebugConfig&) = default;
};

}  // namespace vozizu::config
