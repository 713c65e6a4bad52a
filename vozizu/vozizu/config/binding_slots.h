#pragma once
// Stand-ins for the key and mouse binding lists and the hint list until those components land: the
// sections (`keyboard`, `mouse`, `hints`) and `UiConfig` already hold them and read and replace them
// through the functions below, so the real types replace this file without touching the sections'
// declarations beyond these names.
//
// For now a list keeps the user's array elements as written (`user_bindings`, `entries`) and has no
// effective bindings or hints: the real readers, defaults and merge come with the bindings and hints.

#include <vector>

#include "vozizu/config/errors.h"
#include "vozizu/config/value.h"
#include "vozizu/base/result.h"

namespace vozizu::config {

struct KeyBindingList {
  std::vector<Value> user_bindings;
  friend bool operator==(const KeyBindingList&, const KeyBindingList&) = default;
};

struct MouseBindingList {
  std::vector<Value> user_bindings;
  friend bool operator==(const MouseBindingList&, const MouseBindingList&) = default;
};

struct HintList {
  std::vector<Value> entries;
  friend bool operator==(const HintList&, const HintList&) = default;
};

namespace slots {

inline Result<std::vector<Value>> read_array(const Value& value) {
  if (const Array* array = value.as_array()) {
    return *array;
  }
  return invalid_type(value, "a sequence");
}

}  // namespace slots

// `keyboard.bindings` from a file and at run time: an array, else "invalid type: ..., expected a sequence".
inline Result<KeyBindingList> read_key_binding_list(const Value& value) {
  Result<std::vector<Value>> elements = slots::read_array(value);
  if (!elements) {
    return elements.error();
  }
  return KeyBindingList{std::move(elements).value()};
}

// `mouse.bindings` from a file, and at run time given anything but a table.
inline Result<MouseBindingList> read_mouse_binding_list(const Value& value) {
  Result<std::vector<Value>> elements = slots::read_array(value);
  if (!elements) {
    return elements.error();
  }
  return MouseBindingList{std::move(elements).value()};
}

// `mouse.bindings` at run time: a table goes key by key to the list, anything else is read as a list.
inline Result<void> replace_mouse_binding_list(MouseBindingList& list, const Value& value) {
  Result<MouseBindingList> read = read_mouse_binding_list(value);
  if (!read) {
    return read.error();
  }
  list = std::move(read).value();
  return {};
}

// `hints.enabled` from a file and at run time.
inline Result<HintList> read_hint_list(const Value& value) {
  Result<std::vector<Value>> elements = slots::read_array(value);
  if (!elements) {
    return elements.error();
  }
  return HintList{std::move(elements).value()};
}

}  // namespace vozizu::config
