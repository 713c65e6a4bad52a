/*
 * Builds the effective key and mouse binding lists from a configuration array and the built-in
 * defaults. `read_list` reads each element with the per-entry reader and logs and skips any
 * element that fails. Then, for each user binding, it removes the defaults that `bindings_overlap`
 * says the binding covers, and appends the defaults that remain. The public `*_bindings_differ`
 * and `retain_unmatched_*` wrappers use the same overlap test. `replace_mouse_binding_list`
 * updates an existing list in place.
 */
#include "vozizu/bindings/binding_list.h"

#include <algorithm>

#include "vozizu/base/log.h"
#include "vozizu/config/core/errors.h"
#include "vozizu/config/core/record.h"

namespace vozizu::bindings {
namespace {

// Any on either side matches every location, so a user `+` with location Any overlaps both the
// plain and the Numpad default rows for `+`.
bool locations_compatible(BindingLocation a, BindingLocation b) {
  return a == b || a == BindingLocation::Any || b == BindingLocation::Any;
}

bool triggers_equal(const BindingKey& a, const BindingKey& b) {
  const Keycode* code_a = std::get_if<Keycode>(&a);
  const Keycode* code_b = std::get_if<Keycode>(&b);
  if (code_a != nullptr && code_b != nullptr) {
    return code_a->key == code_b->key && locations_compatible(code_a->location, code_b->location);
  }
  // Two scancodes compare by value; a key code against a scancode falls through to false.
  if (code_a == nullptr && code_b == nullptr) {
    return std::get<PhysicalKey>(a) == std::get<PhysicalKey>(b);
  }
  return false;
}

bool triggers_equal(MouseTrigger a, MouseTrigger b) { return a == b; }

template <typename Trigger>
bool bindings_overlap(const Binding<Trigger>& d, const Binding<Trigger>& u) {
  // An empty required mode counts as every flag for the intersection only, and the not-mode checks
  // use the modes as written. Example: the default Paste (mode empty, not-mode VI) against a user
  // Paste with mode VI gives all flags meeting VI, which is non-empty, but the default's not-mode
  // VI meets the user's mode VI, so the two do not overlap and the default stays.
  const auto widened = [](BindingMode mode) { return mode.empty() ? BindingMode{BindingMode::kAll} : mode; };
  return triggers_equal(d.trigger, u.trigger) && d.mods == u.mods && widened(d.mode).intersects(widened(u.mode)) &&
         !d.notmode.intersects(u.mode) && !u.notmode.intersects(d.mode);
}

template <typename Trigger>
void retain_unmatched(std::vector<Binding<Trigger>>& defaults, const Binding<Trigger>& user_binding) {
  // std::erase_if keeps the survivors in their original order, so the appended defaults keep their
  // table order.
  std::erase_if(defaults, [&](const Binding<Trigger>& d) { return bindings_overlap(d, user_binding); });
}

template <typename BindingT, typename List, typename Reader>
Result<List> read_list(const config::Value& value, std::vector<BindingT> defaults, Reader read_binding) {
  const config::Array* array = value.as_array();
  if (array == nullptr) {
    return config::invalid_type(value, "a sequence");
  }
  List list{{}, {}};  // not the defaults: `defaults` already holds a fresh copy
  list.bindings.reserve(array->size() + defaults.size());
  for (const config::Value& element : *array) {
    Result<BindingT> binding = read_binding(element);
    if (!binding) {
      // Wraps the message in a KeyPathError with an empty path so it renders like other config
      // errors.
      log::error(config::kConfigLogTarget, "Config error: {}; ignoring binding",
                 config::KeyPathError{binding.error().message, {}}.render());
      continue;
    }
    list.bindings.push_back(std::move(binding).value());
    // Only elements that read successfully are recorded, so user_bindings stays parallel to the
    // user part of bindings.
    list.user_bindings.push_back(element);
  }
  // Runs after every element is read and compares user bindings only with defaults, so two user
  // bindings on the same trigger both stay.
  for (const BindingT& user_binding : list.bindings) {
    retain_unmatched(defaults, user_binding);
  }
  list.bindings.insert(list.bindings.end(), std::make_move_iterator(defaults.begin()),
                       std::make_move_iterator(defaults.end()));
  return list;
}

}  // namespace

bool key_bindings_differ(const KeyBinding& default_binding, const KeyBinding& user_binding) {
  return !bindings_overlap(default_binding, user_binding);
}
bool mouse_bindings_differ(const MouseBinding& default_binding, const MouseBinding& user_binding) {
  return !bindings_overlap(default_binding, user_binding);
}

void retain_unmatched_key_bindings(std::vector<KeyBinding>& defaults, const KeyBinding& user_binding) {
  retain_unmatched(defaults, user_binding);
}
void retain_unmatched_mouse_bindings(std::vector<MouseBinding>& defaults, const MouseBinding& user_binding) {
  retain_unmatched(defaults, user_binding);
}

Result<KeyBindingList> read_key_binding_list(const config::Value& value) {
  return read_list<KeyBinding, KeyBindingList>(value, default_key_bindings(), read_key_binding);
}

Result<MouseBindingList> read_mouse_binding_list(const config::Value& value) {
  return read_list<MouseBinding, MouseBindingList>(value, default_mouse_bindings(), read_mouse_binding);
}

// A value that is not a table replaces the list whole, and the assignment happens only after the
// read succeeds, so a failed read leaves the list as it was.
Result<void> replace_mouse_binding_list(MouseBindingList& list, const config::Value& value) {
  const config::Table* table = value.as_table();
  if (table == nullptr) {
    Result<MouseBindingList> read = read_mouse_binding_list(value);
    if (!read) {
      return read.error();
    }
    list = std::move(read).value();
    return {};
  }
  // Entries are applied one at a time, so when a later key fails, the changes made by earlier keys
  // stay in place.
  for (const config::TableEntry& entry : *table) {
    if (entry.key == "bindings") {
      const config::Array* array = entry.value.as_array();
      if (array == nullptr) {
        return config::invalid_type(entry.value, "a sequence");
      }
      std::vector<MouseBinding> bindings;
      bindings.reserve(array->size());
      for (const config::Value& element : *array) {
        Result<MouseBinding> binding = read_mouse_binding(element);
        if (!binding) {
          return binding.error();
        }
        bindings.push_back(std::move(binding).value());
      }
      // Assigned only after every element reads, so a bad element leaves the current bindings
      // untouched.
      list.bindings = std::move(bindings);
    } else if (entry.key == "user_bindings") {
      const config::Array* array = entry.value.as_array();
      if (array == nullptr) {
        return config::invalid_type(entry.value, "a sequence");
      }
      list.user_bindings = *array;
    } else {
      return config::no_such_field(entry.key);
    }
  }
  return {};
}

}  // namespace vozizu::bindings
