/*
 * Reads the `window` section of the configuration into `WindowConfig` and its nested records. Each
 * enum reader maps a fixed list of names to enum values. Each schema ties a key to a field and the
 * reader for it. `Class` gets hand-written reading so that a bare text or a table both work. In
 * `WindowConfig`'s schema the table's own keys are read first, then the flattened identity group.
 * `effective_dimensions` decides at window creation whether the configured size in cells applies.
 */
#include "vozizu/config/sections/window.h"

#include <array>
#include <string_view>
#include <utility>

#include "vozizu/base/log.h"
#include "vozizu/config/core/readers.h"

namespace vozizu::config {

namespace {

// Each name list is in the same order as the enumerators of its enum in the header (`Decorations`,
// `StartupMode`, `OptionAsAlt`, `Theme`, `WindowLevel`); keep the two in step when either one
// changes.
constexpr std::array<std::string_view, 4> kDecorations = {"Full", "Transparent", "Buttonless", "None"};
constexpr std::array<std::string_view, 4> kStartupModes = {"Windowed", "Maximized", "Fullscreen", "SimpleFullscreen"};
constexpr std::array<std::string_view, 4> kOptionAsAlt = {"OnlyLeft", "OnlyRight", "Both", "None"};
constexpr std::array<std::string_view, 2> kThemes = {"Light", "Dark"};
constexpr std::array<std::string_view, 2> kWindowLevels = {"Normal", "AlwaysOnTop"};

// A value that is not text returns the string reader's error unchanged; only a successful text is
// cut to `kMaxTitleBytes`, the same limit `override_identity_config` puts on command-line titles.
Result<std::string> read_title(const Value& value) {
  Result<std::string> title = read_string(value);
  if (!title) return title;
  return terminal::truncate_utf8(std::move(title).value(), kMaxTitleBytes);
}

}  // namespace

// Each reader builds an `enum_reader` over its name list on every call and applies it to the value
// at once.
Result<Decorations> read_decorations(const Value& value) { return enum_reader<Decorations>(kDecorations)(value); }
Result<StartupMode> read_startup_mode(const Value& value) { return enum_reader<StartupMode>(kStartupModes)(value); }
Result<OptionAsAlt> read_option_as_alt(const Value& value) { return enum_reader<OptionAsAlt>(kOptionAsAlt)(value); }
Result<Theme> read_theme(const Value& value) { return enum_reader<Theme>(kThemes)(value); }
Result<WindowLevel> read_window_level(const Value& value) { return enum_reader<WindowLevel>(kWindowLevels)(value); }

// Zero is the default for both parts, and `effective_dimensions` treats a zero part as "not
// configured".
const Schema<Dimensions>& Dimensions::schema() {
  static const Schema<Dimensions> kSchema{
      value_field("columns", &Dimensions::columns, read_integer<std::uint64_t>),
      value_field("lines", &Dimensions::lines, read_integer<std::uint64_t>),
  };
  return kSchema;
}

// Used when a table replaces the class at run time through `replace_record`, and for the nested
// key names that `Identity`'s `class` field gets from `record_keys<Class>`.
const Schema<Class>& Class::schema() {
  static const Schema<Class> kSchema{
      value_field("general", &Class::general, read_string),
      value_field("instance", &Class::instance, read_string),
  };
  return kSchema;
}

Result<Class> Class::read(const Value& value) {
  // A bare text sets only `instance`; `general` keeps its default, so `class = "foo"` gives
  // general "Vozizu" and instance "foo".
  if (const std::string* text = value.as_string()) {
    Class out;
    out.instance = *text;
    return out;
  }
  const Table* table = value.as_table();
  if (table == nullptr) {
    return invalid_type(value, kExpectedMapping);
  }
  // Not the common table reader: the messages name the class's parts with their section, and a
  // stray key is reported where it is met.
  Class out;
  // The table holds each key once and in sorted order, so `general` is always handled before
  // `instance`.
  for (const TableEntry& entry : *table) {
    // Keys are matched exactly, with case; any other key falls through to the warning below.
    std::string* part = entry.key == "general" ? &out.general : entry.key == "instance" ? &out.instance : nullptr;
    if (part == nullptr) {
      log::warn(kConfigLogTarget, "Unrecognized class field: {}", entry.key);
      continue;
    }
    Result<std::string> text = read_string(entry.value);
    if (!text) {
      // A bad value leaves that part at its default, and reading goes on with the next key.
      log_config_error("class." + entry.key, text.error().message);
      continue;
    }
    *part = std::move(text).value();
  }
  // Returns success even when a part failed, since its error has already been logged.
  return out;
}

Result<void> Class::replace(const Value& value) {
  // A table goes through the schema key by key, so a part the table does not name keeps its
  // current value instead of being reset to the default.
  if (value.as_table() != nullptr) {
    return replace_record(*this, value);
  }
  Result<Class> read_class = read(value);
  if (!read_class) {
    // On failure `*this` is left unchanged.
    return read_class.error();
  }
  *this = std::move(read_class).value();
  return {};
}

// The `class` key has two readers. The file reader goes through `Class::read`, which starts from
// the defaults. The run-time replacer goes through `Class::replace`, which changes only what it is
// given. `record_keys<Class>` supplies the nested key names.
const Schema<Identity>& Identity::schema() {
  static const Schema<Identity> kSchema{
      value_field("title", &Identity::title, read_title),
      custom_field<Identity>(
          {"class"},
          [](Identity& identity, const Value& value) -> Result<void> {
            // If reading fails, `identity.window_class` is left as it was and the error goes to
            // the schema.
            Result<Class> read_class = Class::read(value);
            if (!read_class) {
              return read_class.error();
            }
            identity.window_class = std::move(read_class).value();
            return {};
          },
          [](Identity& identity, const Value& value) { return identity.window_class.replace(value); },
          &record_keys<Class>),
  };
  return kSchema;
}

void WindowIdentity::override_identity_config(Identity& identity) const {
  if (title) {
    // Cut the same way `read_title` cuts configured titles, so both sources keep the same byte
    // limit.
    identity.title = terminal::truncate_utf8(*title, kMaxTitleBytes);
  }
  if (window_class) {
    // The given class replaces both `general` and `instance` of the configured one.
    identity.window_class = *window_class;
  }
}

std::optional<Dimensions> WindowConfig::effective_dimensions() const {
  // Both parts set, so the configured size is used as is.
  if (dimensions.columns != 0 && dimensions.lines != 0) {
    return dimensions;
  }
  if (dimensions.columns != 0 || dimensions.lines != 0) {
    const bool columns_zero = dimensions.columns == 0;
    log::warn(kConfigLogTarget,
              "Both `lines` and `columns` must be non-zero for `window.dimensions` to take effect. Configured "
              "value of `{}` is 0 while that of `{}` is {}",
              columns_zero ? "columns" : "lines", columns_zero ? "lines" : "columns",
              columns_zero ? dimensions.lines : dimensions.columns);
  }
  // Reached with no warning when both parts are zero, which is the default.
  return std::nullopt;
}

const Schema<WindowConfig>& WindowConfig::schema() {
  static const Schema<WindowConfig> kSchema{
      {
          record_field("dimensions", &WindowConfig::dimensions),
          optional_record_field("position", &WindowConfig::position),
          record_field("padding", &WindowConfig::padding),
          value_field("dynamic_padding", &WindowConfig::dynamic_padding, read_bool),
          value_field("decorations", &WindowConfig::decorations, read_decorations),
          value_field("startup_mode", &WindowConfig::startup_mode, read_startup_mode),
          // Read for its messages only: the flattened group replaces it after the table. At run time the
          // key does not exist (the group answers for every unknown key, naming it).
          custom_field<WindowConfig>(
              {"identity"},
              [](WindowConfig& window, const Value& value) -> Result<void> {
                // Errors from reading the `identity` table are returned; on success the value set
                // here is overwritten later by the flattened group.
                Result<Identity> identity = read_record<Identity>(value);
                if (!identity) {
                  return identity.error();
                }
                window.identity = std::move(identity).value();
                return {};
              },
              [](WindowConfig&, const Value&) -> Result<void> { return no_such_field("identity"); }),
          value_field("dynamic_title", &WindowConfig::dynamic_title, read_bool),
          value_field("opacity", &WindowConfig::opacity,
                      [](const Value& value) { return read_clamped_f32(value, 0.0f, 1.0f); }),
          value_field("blur", &WindowConfig::blur, read_bool),
          value_field("option_as_alt", &WindowConfig::option_as_alt, read_option_as_alt),
          value_field("resize_increments", &WindowConfig::resize_increments, read_bool),
          optional_field("decorations_theme_variant", &WindowConfig::decorations_theme_variant, read_theme),
          value_field("level", &WindowConfig::level, read_window_level),
          override_only(optional_field("embed", &WindowConfig::embed, read_integer<std::uint32_t>)),
      },
      flattened(&WindowConfig::identity),
  };
  return kSchema;
}

}  // namespace vozizu::config
