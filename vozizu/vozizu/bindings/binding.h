#pragma once
// A binding and the reader of one binding entry (a table of the `bindings` array of the `keyboard` or
// `mouse` section).
//
// The entry reader walks the table's keys in ascending byte order (the order tables keep), so the
// first bad field by that order decides the error: `Key` sorts before `action`. Field names match
// without regard to ASCII case; two spellings of one field are a duplicate. After the walk it checks
// that exactly one of `action`, `chars` and `command` was given, that a mouse-only action has a mouse
// trigger, and that some trigger was given.

#include <optional>
#include <string>

#include "vozizu/base/result.h"
#include "vozizu/bindings/action.h"
#include "vozizu/bindings/trigger.h"
#include "vozizu/config/core/value.h"

namespace vozizu::bindings {

template <typename Trigger>
struct Binding {
  Action action;
  Trigger trigger;
  ModsWrapper mods;
  BindingMode mode;
  BindingMode notmode;

  bool operator==(const Binding&) const = default;
};

using KeyBinding = Binding<BindingKey>;
using MouseBinding = Binding<MouseTrigger>;

// One entry as read, before the list it belongs to picks its trigger.
struct RawBinding {
  Action action;
  std::optional<BindingKey> key;
  std::optional<MouseTrigger> mouse;
  ModsWrapper mods;
  BindingMode mode;
  BindingMode notmode;

  bool operator==(const RawBinding&) const = default;
};

// One error sentence on failure (the message only; the list reader renders it for its log line).
Result<RawBinding> read_raw_binding(const config::Value& value);
// The entry as a key binding; an entry without `key` fails with "expected key binding, got mouse
// binding". A `mouse` given as well is dropped.
Result<KeyBinding> read_key_binding(const config::Value& value);
// The entry as a mouse binding; without `mouse`: "expected mouse binding, got key binding".
Result<MouseBinding> read_mouse_binding(const config::Value& value);

}  // namespace vozizu::bindings
