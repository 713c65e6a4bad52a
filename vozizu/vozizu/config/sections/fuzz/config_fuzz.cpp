// Arbitrary text through the TOML adapter (with its nesting limit), then the root configuration reader
// and every section under it, run-time replacement of the whole root with the same document and with
// each of its entries, the colour list, the shared value readers, the binding and hint readers:
// whatever the input, reading must not crash and replacing must leave a valid configuration.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vozizu/bindings/binding_list.h"
#include "vozizu/color/color_list.h"
#include "vozizu/color/color_values.h"
#include "vozizu/color/colors.h"
#include "vozizu/config/core/delta.h"
#include "vozizu/config/core/program.h"
#include "vozizu/config/core/readers.h"
#include "vozizu/config/core/toml.h"
#include "vozizu/config/sections/hints.h"
#include "vozizu/config/sections/ui_config.h"

namespace {

using namespace vozizu;

// The binding readers on a value, and on each element when it is an array: a copy of a binding and
// the printed forms that log lines use must work on whatever was read.
void read_bindings(const config::Value& value) {
  (void)bindings::read_mode(value);
  (void)bindings::read_mods(value);
  (void)bindings::read_binding_key(value);
  (void)bindings::read_mouse_trigger(value);
  if (Result<bindings::Action> action = bindings::read_action(value)) {
    (void)action->to_short_string();
  }
  if (Result<bindings::KeyBindingList> keys = bindings::read_key_binding_list(value)) {
    for (const bindings::KeyBinding& binding : keys->bindings) {
      (void)bindings::binding_key_to_string(binding.trigger);
      (void)binding.action.to_string();
    }
  }
  if (const config::Array* array = value.as_array()) {
    for (const config::Value& element : *array) {
      if (Result<bindings::MouseBinding> binding = bindings::read_mouse_binding(element)) {
        const bindings::MouseBinding copy = *binding;
        (void)bindings::mouse_trigger_to_string(copy.trigger);
      }
    }
  }
  bindings::MouseBindingList mouse;
  (void)bindings::replace_mouse_binding_list(mouse, value);
}

// The hint readers on a value: every hint read prints, builds its key binding and compares with itself.
void read_hints(const config::Value& value) {
  (void)config::HintsAlphabet::validate(value);
  if (Result<config::HintList> hints = config::read_hint_list(value)) {
    for (const config::HintPtr& hint : *hints) {
      (void)config::to_string(*hint);
      (void)config::hint_key_binding(*hint);
      (void)(*hint == *hint);
    }
  }
}

void read_each_value(const config::Value& value) {
  (void)deserialize_rgb(value);
  (void)deserialize_cell_rgb(value);
  (void)deserialize_indexed_colors(value);
  (void)config::read_program(value);
  (void)config::read_delta<std::int8_t>(value);
  (void)config::read_lowercase_text(value);
  (void)config::read_f32(value);
  (void)config::read_integer<std::uint16_t>(value);
  (void)config::read_font_size(value);
  (void)config::ConfigCursorStyle::deserialize(value);
  (void)config::Class::read(value);
  (void)config::read_env(value);
  (void)config::read_log_level(value);
  read_bindings(value);
  read_hints(value);
  if (const config::Table* table = value.as_table()) {
    for (const config::TableEntry& entry : *table) {  // `keyboard.bindings`, `mouse.bindings`, `hints.enabled`
      read_bindings(entry.value);
      read_hints(entry.value);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Result<config::Table> document = config::parse_toml(text);
  if (!document) {
    return 0;
  }
  const config::Value root(std::move(document).value());
  Result<config::Colors> colors = config::read_colors(root);
  if (colors) {
    const ColorList list(*colors);
    (void)list[ColorList::kCount - 1];
    (void)colors->replace(root);
    const ColorList replaced(*colors);
    (void)replaced[0];
  }
  Result<config::UiConfig> ui_config = config::read_ui_config(root);
  if (ui_config) {
    (void)ui_config->window.effective_dimensions();
    (void)ui_config->replace(root);
    config::UiConfig copy = *ui_config;
    for (const config::TableEntry& entry : *root.as_table()) {
      config::Table one_entry;
      one_entry.insert_or_assign(entry.key, entry.value);
      (void)copy.replace(config::Value(std::move(one_entry)));
    }
    (void)(copy == *ui_config);
  }
  for (const config::TableEntry& entry : *root.as_table()) {
    read_each_value(entry.value);
  }
  return 0;
}
