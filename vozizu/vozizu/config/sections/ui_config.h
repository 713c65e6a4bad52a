#pragma once
// The root configuration: every section, the files it was read from and the four deprecated top-level
// keys.
//
// Reading (`read_ui_config`) starts from the defaults and follows the reading rules of
// config/core/record.h: each section by its own declaration, `env` as a whole map, keys the root does
// not know warned about after the table. A deprecated key is read into its own optional field (never
// into the section that replaced it), then its deprecation warning is logged, also when its value
// failed; "none" clears it silently. Which of an old and a new key takes effect is decided where the
// value is used (the `effective_*` accessors): the old key wins for the live reload and the working
// directory (and for imports, which the loader resolves from the raw tables), while `terminal.shell`
// wins over `shell`.
//
// `replace` puts a run-time override over the configuration by the replacement rules of
// config/core/record.h (the first error returned, nothing logged, no warning for deprecated keys).
// `config_paths`, `window.embed` and `debug.ref_test` can only be set that way: a file that names them
// is told they are unused.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "vozizu/color/colors.h"
#include "vozizu/config/core/program.h"
#include "vozizu/config/core/record.h"
#include "vozizu/config/sections/bell.h"
#include "vozizu/config/sections/cursor.h"
#include "vozizu/config/sections/debug.h"
#include "vozizu/config/sections/env.h"
#include "vozizu/config/sections/font.h"
#include "vozizu/config/sections/general.h"
#include "vozizu/config/sections/hints.h"
#include "vozizu/config/sections/keyboard.h"
#include "vozizu/config/sections/mouse.h"
#include "vozizu/config/sections/scrolling.h"
#include "vozizu/config/sections/selection.h"
#include "vozizu/config/sections/terminal.h"
#include "vozizu/config/sections/window.h"

namespace vozizu::config {

struct UiConfig {
  GeneralConfig general;
  EnvMap env;
  ScrollingConfig scrolling;
  CursorConfig cursor;
  SelectionConfig selection;
  FontConfig font;
  WindowConfig window;
  MouseConfig mouse;
  DebugConfig debug;
  BellConfig bell;
  Colors colors;
  // Every file a load visited (main file first, imports depth first, missing ones included); filled by
  // the loader, never read from a file.
  std::vector<std::filesystem::path> config_paths;
  HintsConfig hints;
  TerminalConfig terminal;
  KeyboardConfig keyboard;

  // Deprecated top-level keys, kept apart from the keys that replaced them.
  std::optional<Program> shell;
  std::optional<std::vector<std::string>> import;
  std::optional<std::filesystem::path> working_directory;
  std::optional<bool> live_config_reload;

  // The top-level `live_config_reload` when set, else `general.live_config_reload`.
  bool effective_live_config_reload() const { return live_config_reload.value_or(general.live_config_reload); }
  // The top-level `working_directory` when set, else `general.working_directory`.
  const std::optional<std::filesystem::path>& effective_working_directory() const {
    return working_directory ? working_directory : general.working_directory;
  }
  // `terminal.shell` when set, else the top-level `shell`.
  const std::optional<Program>& effective_shell() const { return terminal.shell ? terminal.shell : shell; }

  static const Schema<UiConfig>& schema();

  // Puts one override value (normally a table of nested one-entry tables) over the configuration:
  // key by key in ascending key order, the first error returned with the keys before it kept; a key
  // that no record has fails with "Field \"{key}\" does not exist"; a value that is not a table fails
  // with "invalid type: ..., expected a mapping". Logs nothing itself.
  Result<void> replace(const Value& value) { return replace_record(*this, value); }

  friend bool operator==(const UiConfig&, const UiConfig&) = default;
};

// The root reader: fails only when the value is not a table ("a mapping"); every other problem is
// logged and the key keeps its default.
Result<UiConfig> read_ui_config(const Value& value);

}  // namespace vozizu::config
