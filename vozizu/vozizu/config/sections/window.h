#pragma once
// The `window` section: size in cells, position, padding, decorations, start-up mode, identity (title
// and class), opacity and the window-system preferences.
//
// `title` and `class` sit directly in the window table: they are the record's flattened group, read
// from the keys the window table does not know once the table is done (so their messages, and the
// "Unused config key" warnings of the group, follow the table's own errors). A key `identity` is read
// (its messages logged) and then always replaced by that group.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "vozizu/config/core/delta.h"
#include "vozizu/config/core/record.h"
#include "vozizu/terminal/term/title.h"

namespace vozizu::config {

// The longest window title in bytes, the same as for titles the terminal's peer sets: window systems
// refuse far longer ones (X11 ends the program for a title of 16 MiB).
inline constexpr std::size_t kMaxTitleBytes = terminal::SharedTitle::kMaxBytes;

enum class Decorations : std::uint8_t { Full, Transparent, Buttonless, None };
enum class StartupMode : std::uint8_t { Windowed, Maximized, Fullscreen, SimpleFullscreen };
enum class OptionAsAlt : std::uint8_t { OnlyLeft, OnlyRight, Both, None };
enum class Theme : std::uint8_t { Light, Dark };
enum class WindowLevel : std::uint8_t { Normal, AlwaysOnTop };

Result<Decorations> read_decorations(const Value& value);
Result<StartupMode> read_startup_mode(const Value& value);
Result<OptionAsAlt> read_option_as_alt(const Value& value);
Result<Theme> read_theme(const Value& value);
Result<WindowLevel> read_window_level(const Value& value);

struct Dimensions {
  std::uint64_t columns = 0;
  std::uint64_t lines = 0;

  static const Schema<Dimensions>& schema();
  Result<void> replace(const Value& value) { return replace_record(*this, value); }
  friend bool operator==(const Dimensions&, const Dimensions&) = default;
};

// The window class; also what the command line's class option gives.
struct Class {
  std::string general = "Vozizu";
  std::string instance = "Vozizu";

  // Reading a file: a text sets `instance`; a table is read from the defaults, its `general` and
  // `instance` errors logged as "Config error: class.general: {}" / "class.instance", any other key
  // warned about at once ("Unrecognized class field: {}"); anything else fails ("a mapping").
  static Result<Class> read(const Value& value);
  // Run time: a table replaces `general` and `instance` key by key (other keys: no such field);
  // anything else is read whole with `read` and replaces the class.
  Result<void> replace(const Value& value);

  static const Schema<Class>& schema();
  friend bool operator==(const Class&, const Class&) = default;
};

struct Identity {
  // At most `kMaxTitleBytes`: a longer title, configured or given on the command line, is cut at the
  // last character boundary before the limit.
  std::string title = "Vozizu";
  Class window_class;  // the key `class`

  static const Schema<Identity>& schema();
  Result<void> replace(const Value& value) { return replace_record(*this, value); }
  friend bool operator==(const Identity&, const Identity&) = default;
};

// The title and class a window was given on the command line.
struct WindowIdentity {
  std::optional<std::string> title;
  std::optional<Class> window_class;

  // Puts the given title and class over `identity` (a copy of the configured one).
  void override_identity_config(Identity& identity) const;
};

struct WindowConfig {
  Dimensions dimensions;
  std::optional<Delta<std::int32_t>> position;
  Delta<std::uint16_t> padding;
  bool dynamic_padding = false;
  Decorations decorations = Decorations::Full;
  StartupMode startup_mode = StartupMode::Windowed;
  Identity identity;
  bool dynamic_title = false;
  float opacity = 1.0f;  // clamped to 0..1
  bool blur = false;
  OptionAsAlt option_as_alt = OptionAsAlt::None;
  bool resize_increments = false;
  std::optional<Theme> decorations_theme_variant;
  WindowLevel level = WindowLevel::Normal;
  // The window to embed into; set only at run time (command line, overrides).
  std::optional<std::uint32_t> embed;

  // The configured size in cells when both parts are non-zero. When exactly one is zero, WARN
  // "Both `lines` and `columns` must be non-zero ..." is logged (once per call: once per window).
  std::optional<Dimensions> effective_dimensions() const;

  static const Schema<WindowConfig>& schema();
  Result<void> replace(const Value& value) { return replace_record(*this, value); }
  friend bool operator==(const WindowConfig&, const WindowConfig&) = default;
};

}  // namespace vozizu::config
