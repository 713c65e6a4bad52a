#pragma once
// The binding lists and the hint list as the sections (`keyboard`, `mouse`, `hints`) and `UiConfig`
// hold them, read and replace them.
//
// The key and mouse binding lists are the bindings component's. The hint list is still a stand-in
// until the hints land: it keeps the user's array elements as written (`entries`) and has no hints.

#include <vector>

#include "vozizu/base/result.h"
#include "vozizu/bindings/binding_list.h"
#include "vozizu/config/errors.h"
#include "vozizu/config/value.h"

namespace vozizu::config {

using bindings::KeyBindingList;
using bindings::MouseBindingList;
using bindings::read_key_binding_list;
using bindings::read_mouse_binding_list;
using bindings::replace_mouse_binding_list;

struct HintList {
  std::vector<Value> entries;
  friend bool operator==(const HintList&, const HintList&) = default;
};

// `hints.enabled` from a file and at run time: an array, else "invalid type: ..., expected a sequence".
inline Result<HintList> read_hint_list(const Value& value) {
  if (const Array* array = value.as_array()) {
    return HintList{*array};
  }
  return invalid_type(value, "a sequence");
}

}  // namespace vozizu::config
