/*
 * Reads one binding entry, a table, into a RawBinding and then narrows it to a key or a mouse
 * binding. `read_raw_binding` maps each table key to a Field index and rejects unknown or repeated
 * fields. It stores each field through `read_into`, which passes the value to that field's reader.
 * After the walk it checks the rules that span fields and builds the Action from whichever of
 * action, chars or command was given. `read_key_binding` and `read_mouse_binding` call it and then
 * require their own trigger.
 */
#include "vozizu/bindings/binding.h"

#include <array>
#include <cstdint>
#include <string_view>

#include <fmt/format.h>

#include "vozizu/config/core/errors.h"
#include "vozizu/config/core/program.h"
#include "vozizu/config/core/readers.h"
#include "vozizu/unicode/text.h"

namespace vozizu::bindings {
namespace {

// Enumerators follow kFieldNames order, so a name's index in that array casts straight to its
// Field in the switch below.
enum class Field : std::uint8_t { Key, Mods, Mode, Action, Chars, Mouse, Command };

constexpr std::array<std::string_view, 7> kFieldNames = {"key", "mods", "mode", "action", "chars", "mouse", "command"};

// An integer key is a scancode and must fit in 32 bits: 0 through 4294967295 pass, while -1 or
// 4294967296 fail with the scancode message. Any other value goes to the key-name reader.
Result<BindingKey> read_entry_key(const config::Value& value) {
  if (const std::int64_t* number = value.as_integer()) {
    if (*number < 0 || *number > 0xFFFFFFFF) {
      return make_error(fmt::format("Invalid key binding, scancode is too big: {}", *number));
    }
    return BindingKey(PhysicalKey{static_cast<std::uint32_t>(*number)});
  }
  return read_binding_key(value);
}

// Reads `value` with `reader` into `slot`; the error, if any, is returned.
template <typename T, typename Reader>
Result<void> read_into(std::optional<T>& slot, const config::Value& value, Reader reader) {
  // Leaves `slot` untouched on failure; the caller stops at the first error, so a partly read
  // entry is never used.
  Result<T> read = reader(value);
  if (!read) {
    return read.error();
  }
  slot = std::move(read).value();
  return {};
}

}  // namespace

Result<RawBinding> read_raw_binding(const config::Value& value) {
  const config::Table* table = value.as_table();
  if (table == nullptr) {
    return config::invalid_type(value, "binding specification");
  }
  std::optional<BindingKey> key;
  std::optional<ModsWrapper> mods;
  std::optional<ModeWrapper> mode;
  std::optional<Action> action;
  std::optional<std::string> chars;
  std::optional<MouseTrigger> mouse;
  std::optional<config::Program> command;
  // One flag per field, indexed like kFieldNames, so the same field given twice under different
  // cases is caught.
  std::array<bool, kFieldNames.size()> seen{};

  for (const config::TableEntry& entry : *table) {
    // Lower-casing maps `Key` and `key` both to index 0; the unknown-field error still quotes the
    // key as written.
    const std::string name = unicode::ascii_lowercase(entry.key);
    std::size_t index = 0;
    while (index < kFieldNames.size() && kFieldNames[index] != name) {
      ++index;
    }
    if (index == kFieldNames.size()) {
      return config::unknown_field(entry.key, kFieldNames);
    }
    if (seen[index]) {
      return config::duplicate_field(kFieldNames[index]);
    }
    seen[index] = true;
    Result<void> read;
    switch (static_cast<Field>(index)) {
      case Field::Key: read = read_into(key, entry.value, read_entry_key); break;
      case Field::Mods: read = read_into(mods, entry.value, read_mods); break;
      case Field::Mode: read = read_into(mode, entry.value, read_mode); break;
      case Field::Action: read = read_into(action, entry.value, read_action); break;
      case Field::Chars: read = read_into(chars, entry.value, config::read_string); break;
      case Field::Mouse: read = read_into(mouse, entry.value, read_mouse_trigger); break;
      case Field::Command: read = read_into(command, entry.value, config::read_program); break;
    }
    if (!read) {
      return read.error();
    }
  }

  // Counts the three action sources, so giving none of them fails, and so does giving two, such as
  // `chars` together with `action`.
  if (int(action.has_value()) + int(chars.has_value()) + int(command.has_value()) != 1) {
    return make_error("must specify exactly one of chars, action or command");
  }
  // Checked before the trigger check, so an entry with a mouse-only action and no trigger at all
  // reports this message.
  if (action && action->get_if<MouseAction>() != nullptr && !mouse) {
    return make_error(fmt::format("action `{}` is only available for mouse bindings", action->to_short_string()));
  }
  if (!key && !mouse) {
    return make_error("bindings require mouse button or key");
  }
  // A missing `mods` yields a default ModsWrapper, a missing `mode` yields empty mode and not-mode
  // sets, and `chars` text becomes an Esc action.
  RawBinding raw{action  ? std::move(*action)
                 : chars ? Action(Esc{std::move(*chars)})
                         : Action(std::move(*command)),
                 std::move(key),
                 mouse,
                 mods.value_or(ModsWrapper{}),
                 mode ? mode->mode : BindingMode{},
                 mode ? mode->not_mode : BindingMode{}};
  return raw;
}

Result<KeyBinding> read_key_binding(const config::Value& value) {
  Result<RawBinding> raw = read_raw_binding(value);
  if (!raw) {
    return raw.error();
  }
  // An entry with both triggers passes here, and its mouse trigger is not carried into the
  // KeyBinding.
  if (!raw->key) {
    return make_error("expected key binding, got mouse binding");
  }
  return KeyBinding{std::move(raw->action), std::move(*raw->key), raw->mods, raw->mode, raw->notmode};
}

Result<MouseBinding> read_mouse_binding(const config::Value& value) {
  Result<RawBinding> raw = read_raw_binding(value);
  if (!raw) {
    return raw.error();
  }
  // An entry with both triggers passes here too, so the same entry can be read by both lists.
  if (!raw->mouse) {
    return make_error("expected mouse binding, got key binding");
  }
  return MouseBinding{std::move(raw->action), *raw->mouse, raw->mods, raw->mode, raw->notmode};
}

}  // namespace vozizu::bindings
