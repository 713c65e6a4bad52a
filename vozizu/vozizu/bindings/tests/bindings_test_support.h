#pragma once
// Helpers for binding tests: a binding's fields in their printed forms, so tables of expected
// bindings read like the configuration that gives them.

#include <ostream>
#include <string>
#include <variant>

#include "vozizu/bindings/binding.h"

namespace vozizu::bindings::testing {

// "Copy@Any", "'+'@Numpad", "Scancode(PhysicalKey(0x24))".
inline std::string describe_trigger(const BindingKey& key) {
  if (const Keycode* keycode = std::get_if<Keycode>(&key)) {
    static constexpr const char* kLocations[] = {"Standard", "Numpad", "Any"};
    return key_to_string(keycode->key) + "@" + kLocations[static_cast<int>(keycode->location)];
  }
  return binding_key_to_string(key);
}
inline std::string describe_trigger(MouseTrigger trigger) { return mouse_trigger_to_string(trigger); }

// One binding's fields, each in its printed form.
struct Described {
  std::string trigger;
  std::string mods;
  std::string mode;
  std::string notmode;
  std::string action;

  bool operator==(const Described&) const = default;
};

template <typename Trigger>
Described describe(const Binding<Trigger>& binding) {
  return {describe_trigger(binding.trigger), modifiers_to_string(binding.mods.state), binding.mode.flags_to_string(),
          binding.notmode.flags_to_string(), binding.action.to_string()};
}

inline std::ostream& operator<<(std::ostream& out, const Described& d) {
  return out << "{" << d.trigger << ", " << d.mods << ", " << d.mode << ", " << d.notmode << ", " << d.action << "}";
}

}  // namespace vozizu::bindings::testing
