#pragma once
// The binding lists as the sections (`keyboard`, `mouse`) and `UiConfig` hold them, read and replace
// them. The lists are the bindings component's.

#include "vozizu/base/result.h"
#include "vozizu/bindings/binding_list.h"
#include "vozizu/config/core/errors.h"
#include "vozizu/config/core/value.h"

namespace vozizu::config {

using bindings::KeyBindingList;
using bindings::MouseBindingList;
using bindings::read_key_binding_list;
using bindings::read_mouse_binding_list;
using bindings::replace_mouse_binding_list;

}  // namespace vozizu::config
