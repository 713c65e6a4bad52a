#pragma once
// The `hints` section: the characters hint labels are made of, and the hints.
//
// A hint finds text on the screen (matches of its regex, and OSC 8 hyperlinks when `hyperlinks` is
// set) and says what is done with a chosen match (`action`: copy, paste, select, move the vi cursor,
// or run a program with the match's text as its last argument). It may be started by a key binding
// and may let the mouse pick its matches.
//
// Ownership. Every hint lives in a shared handle (`HintPtr`); the configuration, copies of it, the
// window's hint mode and its matches share hints and never copy them. A hint never changes after
// reading except for two lazily filled parts: the state of its `LazyRegex` and its binding's cached
// key binding. That key binding's action names the hint that holds it; the name is a non-owning
// reference (`bindings::HintRef`), so there is no ownership cycle and a reload that drops the old
// configuration frees its hints, their automata and their cached bindings.
//
// Reading a hint (`read_hint`) walks its table in key order: `binding`, `mouse`, `persist`,
// `post_processing` are read as they come (a failure fails the hint, with the key path where it arose);
// every other entry is set aside. The content (`regex`, `hyperlinks`) is read from the entries set
// aside, then the action (the first of `action`, `command`), so a hint lacking both reports its content.
// One failing hint fails the whole `enabled` list, which then keeps its default (the URL hint).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "vozizu/base/result.h"
#include "vozizu/bindings/binding.h"
#include "vozizu/config/core/errors.h"
#include "vozizu/config/core/program.h"
#include "vozizu/config/core/record.h"
#include "vozizu/config/sections/lazy_regex.h"

namespace vozizu::config {

using bindings::BindingKey;
using bindings::KeyBinding;
using bindings::ModeWrapper;
using bindings::ModsWrapper;

// The alphabet of the labels: at least two characters, each one terminal column wide. Repeats are
// allowed; the text is kept as written.
inline constexpr std::string_view kDefaultHintsAlphabet = "jfkdls;ahgurieowpq";
struct HintsAlphabet {
  // A string whose characters all have width 1 ("characters must be of width 1", checked first) and
  // that has at least 2 of them ("must include at last 2 characters").
  static Result<std::string> validate(const Value& value);
};

enum class HintInternalAction : std::uint8_t { Copy, Paste, Select, MoveViModeCursor };
std::string_view hint_internal_action_name(HintInternalAction action);
// The name without regard to case (full Unicode lower-casing); otherwise
// "unknown variant `{as written}`, expected one of `Copy`, `Paste`, `Select`, `MoveViModeCursor`".
Result<HintInternalAction> read_hint_internal_action(std::string_view text);

// What is done with a chosen match: an internal action, or a program run with the match's text
// appended to its arguments.
using HintAction = std::variant<HintInternalAction, Program>;

// What a hint finds. After reading, `regex` is present or `hyperlinks` is true.
struct HintContent {
  std::optional<LazyRegex> regex;
  bool hyperlinks = false;
  friend bool operator==(const HintContent&, const HintContent&) = default;
};

// The `mouse` table of a hint: its matches are highlighted under the pointer while all of `mods` are
// held.
struct HintMouse {
  bool enabled = false;
  ModsWrapper mods;

  static const Schema<HintMouse>& schema();
  friend bool operator==(const HintMouse&, const HintMouse&) = default;
};

// The key binding that starts hint mode for a hint. `cache` is the built key binding, filled by
// `hint_key_binding` on first need and never changed after.
struct HintBinding {
  BindingKey key;
  ModsWrapper mods;
  ModeWrapper mode;
  mutable std::optional<KeyBinding> cache;

  // Equal keys (`binding_keys_equal`), mods and modes, and equal caches: both absent, or both built
  // for the same hint. A used binding therefore differs from an unused one.
  friend bool operator==(const HintBinding& a, const HintBinding& b);
};

// Key triggers as hint bindings compare them: scancodes by their key; logical keys by kind and
// content, with equal locations or at least one of them `Any`.
bool binding_keys_equal(const BindingKey& a, const BindingKey& b);

struct Hint : std::enable_shared_from_this<Hint> {
  HintContent content;
  HintAction action = HintInternalAction::Copy;
  bool post_processing = false;
  bool persist = false;
  std::optional<HintMouse> mouse;
  std::optional<HintBinding> binding;

  // All fields equal (regexes by `LazyRegex` equality, bindings by `HintBinding` equality).
  friend bool operator==(const Hint& a, const Hint& b);
};

using HintPtr = std::shared_ptr<const Hint>;
using HintList = std::vector<HintPtr>;

// The key binding of a hint that has a `binding`, built on first call and cached in the binding:
// trigger `key`, modifiers `mods`, the `mode` flags required and excluded, and the action that starts
// this hint (a non-owning `bindings::HintRef`; the hint must live in a `HintPtr`). Null without a
// binding.
const KeyBinding* hint_key_binding(const Hint& hint);

// The pattern of the default URL hint: a scheme, then one or more characters that are not controls,
// white space, "<>\"{|}^`\\", U+27E8 or U+27E9.
std::string_view default_url_pattern();
// A new default URL hint: the pattern above (uncompiled) and hyperlinks; runs `cmd /c start ""` with
// the match; post-processed; the mouse picks it with no modifier; Control+Shift+o starts it.
HintPtr default_url_hint();

// One hint from one value; the error names the keys below the hint where it arose.
Result<Hint, KeyPathError> read_hint(const Value& value);
// An array of hints, each in a new shared handle; all or nothing: the first failing hint fails the list
// with its error ("{message}" or "{message}\nin `{key path}`"). Not an array: "invalid type: ...,
// expected a sequence".
Result<HintList> read_hint_list(const Value& value);

struct HintsConfig {
  std::string alphabet{kDefaultHintsAlphabet};
  HintList enabled{default_url_hint()};

  static const Schema<HintsConfig>& schema();
  Result<void> replace(const Value& value) { return replace_record(*this, value); }
  // The alphabets equal and the hints equal one by one (by value, not by identity).
  friend bool operator==(const HintsConfig& a, const HintsConfig& b);
};

// Printed forms for debug output: `Hint { content: HintContent { regex: Some(LazyRegex(..)),
// hyperlinks: true }, action: Command(WithArgs { .. }), post_processing: true, persist: false, mouse:
// Some(HintMouse { enabled: true, mods: .. }), binding: Some(HintBinding { key: .., mods: .., mode:
// .., .. }) }`.
std::string to_string(const HintAction& action);
std::string to_string(const Hint& hint);

}  // namespace vozizu::config
