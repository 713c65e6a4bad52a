/*
 * Builds the schema the generic record reader walks for the root configuration. Each section key
 * maps to its member. `env` has its own read and merge functions. `config_paths` is accepted only
 * as an override. Each of the four deprecated top-level keys fills its own optional member and
 * carries its warning text. read_ui_config runs read_record over this schema.
 */
#include "vozizu/config/sections/ui_config.h"

#include "vozizu/config/core/readers.h"

namespace vozizu::config {

namespace {

// These texts must match, character for character, what the tests build with their deprecation
// helper.
constexpr std::string_view kLiveConfigReloadWarning =
    "Config warning: live_config_reload has been deprecated; use general.live_config_reload instead\n"
    "Use `vozizu migrate` to automatically resolve it";
constexpr std::string_view kWorkingDirectoryWarning =
    "Config warning: working_directory has been deprecated; use general.working_directory instead\n"
    "Use `vozizu migrate` to automatically resolve it";
constexpr std::string_view kImportWarning =
    "Config warning: import has been deprecated; use general.import instead\n"
    "Use `vozizu migrate` to automatically resolve it";
constexpr std::string_view kShellWarning =
    "Config warning: shell has been deprecated; use terminal.shell instead\n"
    "Use `vozizu migrate` to automatically resolve it";

// `env`: read whole from a file (a bad entry drops the map), merged into the stored map at run time.
Field<UiConfig> env_field() {
  // On a file read, the map is replaced only when every entry is valid; otherwise the error is
  // returned and the previous map stays. On replacement, merge_env merges into the stored map.
  return custom_field<UiConfig>(
      {"env"},
      [](UiConfig& config, const Value& value) -> Result<void> {
        Result<EnvMap> env = read_env(value);
        if (!env) {
          return env.error();
        }
        config.env = std::move(env).value();
        return {};
      },
      [](UiConfig& config, const Value& value) { return merge_env(config.env, value); });
}

}  // namespace

const Schema<UiConfig>& UiConfig::schema() {
  // A function-local static, built once on first use; C++ makes its initialization thread-safe.
  static const Schema<UiConfig> kSchema{
      record_field("general", &UiConfig::general),
      env_field(),
      record_field("scrolling", &UiConfig::scrolling),
      record_field("cursor", &UiConfig::cursor),
      record_field("selection", &UiConfig::selection),
      record_field("font", &UiConfig::font),
      record_field("window", &UiConfig::window),
      record_field("mouse", &UiConfig::mouse),
      record_field("debug", &UiConfig::debug),
      record_field("bell", &UiConfig::bell),
      record_field("colors", &UiConfig::colors),
      override_only(value_field("config_paths", &UiConfig::config_paths, read_path_list)),
      record_field("hints", &UiConfig::hints),
      record_field("terminal", &UiConfig::terminal),
      record_field("keyboard", &UiConfig::keyboard),
      deprecated_field("shell", &UiConfig::shell, read_program, kShellWarning),
      deprecated_field("import", &UiConfig::import, read_string_list, kImportWarning),
      deprecated_field("working_directory", &UiConfig::working_directory, read_path, kWorkingDirectoryWarning),
      deprecated_field("live_config_reload", &UiConfig::live_config_reload, read_bool, kLiveConfigReloadWarning),
  };
  return kSchema;
}

// Fails only when read_record rejects the top-level value; other problems are logged, and the
// affected keys keep their defaults.
Result<UiConfig> read_ui_config(const Value& value) { return read_record<UiConfig>(value); }

}  // namespace vozizu::config
