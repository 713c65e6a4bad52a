/*
 * Reads the `hints` section from the configuration value tree, and gives hints their comparisons,
 * cached key bindings and debug strings. `read_hint_list` calls `read_hint` for each array
 * element. `read_hint` reads `binding`, `mouse` and the two flags directly, passing the binding
 * through `read_hint_binding` and `read_binding_field`, and hands every other entry to
 * `read_content` and then to `read_action`. While one hint is read, errors travel as
 * `KeyPathError`; at the list level they become a rendered `Error`. `hint_key_binding` fills the
 * binding's mutable cache on first call, so a binding, and with it a hint, can stop equalling an
 * unused copy.
 */
#include "vozizu/config/sections/hints.h"

#include <algorithm>
#include <array>
#include <utility>

#include <fmt/format.h>

#include "vozizu/base/log.h"
#include "vozizu/base/quoted.h"
#include "vozizu/config/core/readers.h"
#include "vozizu/unicode/text.h"
#include "vozizu/unicode/utf8.h"
#include "vozizu/unicode/width.h"

namespace vozizu::config {
namespace {

// Ordered like `HintInternalAction`: an enumerator's value is its index here, both for
// `hint_internal_action_name` and for `read_hint_internal_action`.
constexpr std::array<std::string_view, 4> kInternalActionNames = {"Copy", "Paste", "Select", "MoveViModeCursor"};
// Index 0 is `key`, 1 is `mods` and 2 is `mode`; `read_binding_field` switches on these indices
// and names its errors from this array.
constexpr std::array<std::string_view, 3> kHintBindingFields = {"key", "mods", "mode"};

// The pattern as bytes: the class holds the controls U+0000 and U+001F, DEL and U+009F as the
// characters themselves, and U+27E8 and U+27E9.
constexpr char kUrlPatternBytes[] =
    "(ipfs:|ipns:|magnet:|mailto:|gemini://|gopher://|https://|http://|news:|file:|git://|ssh:|ftp://)[^"
    "\x00-\x1f\x7f-\xc2\x9f"
    "<>\""
    "\\s{-}\\^\xe2\x9f\xa8\xe2\x9f\xa9`\\\\]+";

// A failure of a field read at `key` of the hint's table.
template <typename T>
Result<T, KeyPathError> at_key(Result<T> read, std::string_view key) {
  // Only a failed read gains a path, and that path holds the single element `key`.
  if (!read) {
    return KeyPathError{read.error().message, {std::string(key)}};
  }
  return std::move(read).value();
}

// An error with an empty key path, for failures that belong to the hint or the binding as a whole.
KeyPathError plain(Error error) { return KeyPathError{std::move(error.message), {}}; }

// Logs and does not fail: a bad `regex` or `hyperlinks` is skipped, and the hint goes on being
// read.
void log_hint_field_error(std::string_view field, const Error& error) {
  // The rendered form, untrimmed: the record ends with a line break.
  log::error(kConfigLogTarget, "Config error: hint's {}: {}", field, KeyPathError{error.message, {}}.render());
}

// Sees only the entries `read_hint` set aside. A field of the wrong type is logged and left unset,
// so `{regex = 1}` logs the type error and then fails the check below because neither field is
// set. `action` and `command` are passed over silently for `read_action`; any other key only
// warns.
Result<HintContent> read_content(const std::vector<const TableEntry*>& entries) {
  HintContent content;
  for (const TableEntry* entry : entries) {
    if (entry->key == "regex") {
      if (const std::string* text = entry->value.as_string()) {
        content.regex.emplace(*text);
      } else {
        log_hint_field_error("regex", invalid_type(entry->value, "a string"));
      }
    } else if (entry->key == "hyperlinks") {
      if (Result<bool> flag = read_bool(entry->value)) {
        content.hyperlinks = *flag;
      } else {
        log_hint_field_error("hyperlinks", flag.error());
      }
    } else if (entry->key != "action" && entry->key != "command") {
      log::warn(kConfigLogTarget, "Unrecognized hint field: {}", entry->key);
    }
  }
  if (!content.regex && !content.hyperlinks) {
    return Error{"Config error: At least one of the hint's regex or hint's hyperlinks must be set"};
  }
  return content;
}

// The first `action` or `command` entry in table order decides the result, and later ones are
// never looked at. A failing read returns its error without trying a later entry. When neither key
// is present, the fixed message at the end is returned.
Result<HintAction> read_action(const std::vector<const TableEntry*>& entries) {
  for (const TableEntry* entry : entries) {
    if (entry->key == "action") {
      const std::string* text = entry->value.as_string();
      if (text == nullptr) {
        return invalid_type(entry->value, one_of(kInternalActionNames));
      }
      Result<HintInternalAction> action = read_hint_internal_action(*text);
      if (!action) {
        return action.error();
      }
      return HintAction(*action);
    }
    if (entry->key == "command") {
      Result<Program> program = read_program(entry->value);
      if (!program) {
        return program.error();
      }
      return HintAction(std::move(program).value());
    }
  }
  return Error{"no variant of enum HintAction found in flattened data"};
}

// One field of a binding into `binding`; a failure names the field.
Result<void, KeyPathError> read_binding_field(HintBinding& binding, std::size_t field, const Value& value) {
  Result<void> read;
  // `field` is an index into `kHintBindingFields`; any value past 1 is read as `mode`.
  switch (field) {
    case 0:
      if (Result<BindingKey> key = bindings::read_binding_key(value)) {
        binding.key = std::move(key).value();
      } else {
        read = key.error();
      }
      break;
    case 1:
      if (Result<ModsWrapper> mods = bindings::read_mods(value)) {
        binding.mods = *mods;
      } else {
        read = mods.error();
      }
      break;
    default:
      if (Result<ModeWrapper> mode = bindings::read_mode(value)) {
        binding.mode = *mode;
      } else {
        read = mode.error();
      }
      break;
  }
  // `read` stays a success when the reader succeeded, so only a failure is tagged with the field's
  // name; for example, a bad `mods` gets the key path `mods`.
  if (!read) {
    return KeyPathError{read.error().message, {std::string(kHintBindingFields[field])}};
  }
  return {};
}

// Takes either a table with named fields or an array in field order. An omitted `mods` or `mode`
// keeps its default. The table form must name `key`, and the array form takes it from the first
// element, which is why an empty array is rejected up front.
Result<HintBinding, KeyPathError> read_hint_binding(const Value& value) {
  HintBinding binding;
  if (const Table* table = value.as_table()) {
    // Entries come in key order and the first problem in that order wins, whether an unknown key or a
    // bad value.
    bool has_key = false;
    for (const TableEntry& entry : *table) {
      std::size_t field = 0;
      // A linear lookup of the entry's key; when no name matches, `field` ends equal to the
      // array's size.
      while (field < kHintBindingFields.size() && kHintBindingFields[field] != entry.key) {
        ++field;
      }
      if (field == kHintBindingFields.size()) {
        return plain(unknown_field(entry.key, kHintBindingFields));
      }
      if (Result<void, KeyPathError> read = read_binding_field(binding, field, entry.value); !read) {
        return read.error();
      }
      // Only `key` (index 0) is required.
      has_key = has_key || field == 0;
    }
    if (!has_key) {
      return plain(missing_field("key"));
    }
    return binding;
  }
  if (const Array* array = value.as_array()) {
    if (array->empty()) {
      return plain(invalid_length(0, "struct HintBinding with 3 elements"));
    }
    // Reads at most three elements; for example, `[k, m]` sets key and mods and leaves mode at its
    // default.
    for (std::size_t field = 0; field < std::min(array->size(), kHintBindingFields.size()); ++field) {
      if (Result<void, KeyPathError> read = read_binding_field(binding, field, (*array)[field]); !read) {
        // Elements have no key of their own: the error belongs to the binding.
        return plain(Error{std::move(read.error().message)});
      }
    }
    // Checked after the elements, so a bad element among the first three is reported before an
    // overlong array: four elements with a bad second one report the mods error.
    if (array->size() > 3) {
      return plain(invalid_length(array->size(), "fewer elements in array"));
    }
    return binding;
  }
  return plain(invalid_type(value, "struct HintBinding"));
}

// Debug forms of the parts that `to_string(const Hint&)` prints.
std::string mode_to_string(const ModeWrapper& mode) {
  return fmt::format("ModeWrapper {{ mode: {}, not_mode: {} }}", mode.mode.flags_to_string(),
                     mode.not_mode.flags_to_string());
}

std::string mods_to_string(const ModsWrapper& mods) {
  return fmt::format("ModsWrapper({})", bindings::modifiers_to_string(mods.state));
}

std::string program_to_string(const Program& program) {
  if (program.is_just()) {
    return fmt::format("Just({})", vozizu::quoted(program.program()));
  }
  std::string args;
  for (const std::string& arg : program.args()) {
    // Arguments are joined with `, `, with no separator before the first one.
    args += args.empty() ? "" : ", ";
    args += vozizu::quoted(arg);
  }
  return fmt::format("WithArgs {{ program: {}, args: [{}] }}", vozizu::quoted(program.program()), args);
}

}  // namespace

// Walks the string one UTF-8 sequence at a time and counts code points, not bytes. The width test
// comes first, so a string with any wide character fails with the width message whatever its
// length. An empty string leaves the loop with a count of 0 and fails the count test, as `"a"`
// does; `"ab"` passes. The text is returned unchanged.
Result<std::string> HintsAlphabet::validate(const Value& value) {
  const std::string* text = value.as_string();
  if (text == nullptr) {
    return invalid_type(value, "a string");
  }
  std::size_t characters = 0;
  for (std::size_t pos = 0; pos < text->size();) {
    const unicode::Utf8Step step = unicode::decode_utf8(*text, pos);
    // The value tree holds valid UTF-8; anything else is not one column wide either.
    if (step.status != unicode::Utf8Status::complete || unicode::char_width(step.code_point) != 1) {
      return Error{"characters must be of width 1"};
    }
    pos += step.length;
    ++characters;
  }
  if (characters < 2) {
    return Error{"must include at last 2 characters"};
  }
  return *text;
}

std::string_view hint_internal_action_name(HintInternalAction action) {
  // `at` throws `std::out_of_range` for a value outside the four enumerators.
  return kInternalActionNames.at(static_cast<std::size_t>(action));
}

Result<HintInternalAction> read_hint_internal_action(std::string_view text) {
  // Both sides are lower-cased, so `copy`, `COPY` and `Copy` all give `Copy`; the error quotes the
  // text as written.
  const std::string lower = unicode::to_lowercase(text);
  for (std::size_t i = 0; i < kInternalActionNames.size(); ++i) {
    if (lower == unicode::to_lowercase(kInternalActionNames[i])) {
      return static_cast<HintInternalAction>(i);
    }
  }
  return unknown_variant(text, kInternalActionNames);
}

bool binding_keys_equal(const BindingKey& a, const BindingKey& b) {
  // Different alternatives, a physical key against a keycode, never match.
  if (a.index() != b.index()) {
    return false;
  }
  if (const auto* physical = std::get_if<bindings::PhysicalKey>(&a)) {
    return *physical == std::get<bindings::PhysicalKey>(b);
  }
  const auto& first = std::get<bindings::Keycode>(a);
  const auto& second = std::get<bindings::Keycode>(b);
  // `Any` matches any location: keycode `o` at `Standard` equals `o` at `Any`, but not `o` at a
  // different location that is not `Any`.
  const bool locations_match = first.location == second.location || first.location == bindings::BindingLocation::Any ||
                               second.location == bindings::BindingLocation::Any;
  return first.key == second.key && locations_match;
}

bool operator==(const HintBinding& a, const HintBinding& b) {
  return binding_keys_equal(a.key, b.key) && a.mods == b.mods && a.mode == b.mode && a.cache == b.cache;
}

bool operator==(const Hint& a, const Hint& b) {
  return a.content == b.content && a.action == b.action && a.post_processing == b.post_processing &&
         a.persist == b.persist && a.mouse == b.mouse && a.binding == b.binding;
}

// The cache is `mutable`, so it is filled through a const hint, and later calls return the same
// pointer. `weak_from_this` names the hint only when a `shared_ptr` owns it, as `read_hint_list`
// and `default_url_hint` arrange.
const KeyBinding* hint_key_binding(const Hint& hint) {
  if (!hint.binding) {
    return nullptr;
  }
  const HintBinding& binding = *hint.binding;
  if (!binding.cache) {
    binding.cache.emplace(KeyBinding{bindings::HintRef{hint.weak_from_this()}, binding.key, binding.mods,
                                     binding.mode.mode, binding.mode.not_mode});
  }
  return &*binding.cache;
}

// The array holds a zero byte inside the pattern, so the length comes from `sizeof` less the
// terminating NUL; a C-string scan would stop early.
std::string_view default_url_pattern() { return std::string_view(kUrlPatternBytes, sizeof(kUrlPatternBytes) - 1); }

HintPtr default_url_hint() {
  auto hint = std::make_shared<Hint>();
  hint->content.regex.emplace(std::string(default_url_pattern()));
  hint->content.hyperlinks = true;
  // The empty-string argument stays in place, and the match's text follows it as the last
  // argument.
  hint->action = Program::with_args("cmd", {"/c", "start", ""});
  hint->post_processing = true;
  hint->mouse = HintMouse{true, ModsWrapper{}};
  // `cache` starts empty; `hint_key_binding` builds it when it is first needed.
  hint->binding = HintBinding{
      bindings::Keycode{bindings::CharacterKey{"o"}, bindings::BindingLocation::Standard},
      ModsWrapper{bindings::modifiers::kControl | bindings::modifiers::kShift},
      ModeWrapper{},
      std::nullopt,
  };
  return hint;
}

const Schema<HintMouse>& HintMouse::schema() {
  static const Schema<HintMouse> kSchema{
      value_field("enabled", &HintMouse::enabled, read_bool),
      value_field("mods", &HintMouse::mods, bindings::read_mods),
  };
  return kSchema;
}

// The set-aside entries are pointers into `table`, so they are used up before this function
// returns.
Result<Hint, KeyPathError> read_hint(const Value& value) {
  const Table* table = value.as_table();
  if (table == nullptr) {
    return plain(invalid_type(value, "struct Hint"));
  }
  Hint hint;
  std::vector<const TableEntry*> set_aside;
  for (const TableEntry& entry : *table) {
    const std::string_view key = entry.key;
    if (key == "post_processing" || key == "persist") {
      Result<bool, KeyPathError> flag = at_key(read_bool(entry.value), key);
      if (!flag) {
        return flag.error();
      }
      (key == "persist" ? hint.persist : hint.post_processing) = *flag;
    } else if (key == "mouse") {
      Result<HintMouse, KeyPathError> mouse = at_key(read_record<HintMouse>(entry.value), key);
      if (!mouse) {
        return mouse.error();
      }
      hint.mouse = *mouse;
    } else if (key == "binding") {
      Result<HintBinding, KeyPathError> binding = read_hint_binding(entry.value);
      if (!binding) {
        // `under` adds `binding` to the field path from `read_hint_binding`, so a bad `mods`
        // reports both `binding` and `mods`.
        return KeyPathError(binding.error()).under(key);
      }
      hint.binding = std::move(binding).value();
    } else {
      set_aside.push_back(&entry);
    }
  }
  Result<HintContent> content = read_content(set_aside);
  if (!content) {
    // Content and action errors carry no key path.
    return plain(content.error());
  }
  hint.content = std::move(content).value();
  Result<HintAction> action = read_action(set_aside);
  if (!action) {
    return plain(action.error());
  }
  hint.action = std::move(action).value();
  return hint;
}

Result<HintList> read_hint_list(const Value& value) {
  const Array* array = value.as_array();
  if (array == nullptr) {
    return invalid_type(value, "a sequence");
  }
  HintList hints;
  // One slot per element; a failure returns early and drops the hints already read.
  hints.reserve(array->size());
  for (const Value& element : *array) {
    Result<Hint, KeyPathError> hint = read_hint(element);
    if (!hint) {
      // The rendered form without its final line break: the key path, when there is one, stays on a
      // line of its own.
      std::string text = hint.error().render();
      text.pop_back();
      return Error{std::move(text)};
    }
    // From here on the hint is owned by a `shared_ptr`, which `hint_key_binding` needs for
    // `weak_from_this`.
    hints.push_back(std::make_shared<const Hint>(std::move(hint).value()));
  }
  return hints;
}

const Schema<HintsConfig>& HintsConfig::schema() {
  static const Schema<HintsConfig> kSchema{
      value_field("alphabet", &HintsConfig::alphabet, HintsAlphabet::validate),
      value_field("enabled", &HintsConfig::enabled, read_hint_list),
  };
  return kSchema;
}

bool operator==(const HintsConfig& a, const HintsConfig& b) {
  // Order matters: the same hints in another order are unequal. The handles are dereferenced, so
  // two distinct handles to equal hints compare equal.
  if (a.alphabet != b.alphabet || a.enabled.size() != b.enabled.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.enabled.size(); ++i) {
    if (!(*a.enabled[i] == *b.enabled[i])) {
      return false;
    }
  }
  return true;
}

std::string to_string(const HintAction& action) {
  if (const auto* internal = std::get_if<HintInternalAction>(&action)) {
    return fmt::format("Action({})", hint_internal_action_name(*internal));
  }
  return fmt::format("Command({})", program_to_string(std::get<Program>(action)));
}

std::string to_string(const Hint& hint) {
  // Absent fields print as `None`, and present ones are wrapped in `Some(...)`.
  const std::string regex = hint.content.regex ? fmt::format("Some({})", hint.content.regex->to_string()) : "None";
  const std::string mouse = hint.mouse ? fmt::format("Some(HintMouse {{ enabled: {}, mods: {} }})", hint.mouse->enabled,
                                                     mods_to_string(hint.mouse->mods))
                                       : "None";
  const std::string binding = hint.binding
                                  ? fmt::format("Some(HintBinding {{ key: {}, mods: {}, mode: {}, .. }})",
                                                bindings::binding_key_to_string(hint.binding->key),
                                                mods_to_string(hint.binding->mods), mode_to_string(hint.binding->mode))
                                  : "None";
  return fmt::format(
      "Hint {{ content: HintContent {{ regex: {}, hyperlinks: {} }}, action: {}, post_processing: {}, persist: {}, "
      "mouse: {}, binding: {} }}",
      regex, hint.content.hyperlinks, to_string(hint.action), hint.post_processing, hint.persist, mouse, binding);
}

}  // namespace vozizu::config
