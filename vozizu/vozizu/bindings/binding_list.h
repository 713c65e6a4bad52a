#pragma once
// The `keyboard.bindings` and `mouse.bindings` values: the user's bindings in front of the defaults
// they do not override.
//
// Reading an array reads each element on its own: a bad element is logged ("...; ignoring binding")
// and skipped, the others keep their order. Then every default that some user binding overlaps is
// dropped (user bindings never drop one another). A default D and a user binding U overlap when
//   - their triggers are equal (key codes equal with compatible locations: equal, or either `Any`;
//     scancodes equal; a key code never equals a scancode);
//   - their modifier sets are equal;
//   - their required modes share a flag, an empty `mode` counting as every flag;
//   - neither excludes a flag the other requires (the modes as written).

#include <vector>

#include "vozizu/base/result.h"
#include "vozizu/bindings/binding.h"
#include "vozizu/bindings/defaults.h"
#include "vozizu/config/core/value.h"

namespace vozizu::bindings {

struct KeyBindingList {
  // The effective list: user bindings in array order, then the surviving defaults in their order.
  std::vector<KeyBinding> bindings = default_key_bindings();
  // The array elements that were read into bindings, exactly as written.
  std::vector<config::Value> user_bindings;

  bool operator==(const KeyBindingList&) const = default;
};

struct MouseBindingList {
  std::vector<MouseBinding> bindings = default_mouse_bindings();
  std::vector<config::Value> user_bindings;

  bool operator==(const MouseBindingList&) const = default;
};

// Whether two bindings do not overlap (see above); `default_binding` is the one that would be dropped.
bool key_bindings_differ(const KeyBinding& default_binding, const KeyBinding& user_binding);
bool mouse_bindings_differ(const MouseBinding& default_binding, const MouseBinding& user_binding);

// Removes, in place and keeping the order of the rest, every binding that `user_binding` overlaps.
void retain_unmatched_key_bindings(std::vector<KeyBinding>& defaults, const KeyBinding& user_binding);
void retain_unmatched_mouse_bindings(std::vector<MouseBinding>& defaults, const MouseBinding& user_binding);

// `keyboard.bindings` (from a file or at run time): an array, else "invalid type: ..., expected a
// sequence". Bad elements are logged and skipped; they never fail the list.
Result<KeyBindingList> read_key_binding_list(const config::Value& value);
// `mouse.bindings`, read the same way.
Result<MouseBindingList> read_mouse_binding_list(const config::Value& value);

// `mouse.bindings` at run time. A table is applied key by key: `bindings` installs exactly the listed
// mouse bindings (no defaults, no merge; the first bad element fails it), `user_bindings` replaces the
// stored elements alone, any other key fails. Anything else is read as `read_mouse_binding_list` does
// and replaces the list whole.
Result<void> replace_mouse_binding_list(MouseBindingList& list, const config::Value& value);

}  // namespace vozizu::bindings
