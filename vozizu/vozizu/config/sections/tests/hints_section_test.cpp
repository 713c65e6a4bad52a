// The `hints` section: the alphabet checks, the all-or-nothing hint list with its exact log records,
// content before action, the hint binding forms, the default URL hint, equality of hints, and the
// release of a configuration's hints (with their cached bindings) when it is dropped.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/sections/tests/section_cases.h"
#include "vozizu/config/sections/hints.h"
#include "vozizu/config/sections/ui_config.h"
#include "vozizu/unicode/utf8.h"

namespace vozizu::config {
namespace {

using bindings::BindingLocation;
using bindings::CharacterKey;
using bindings::Keycode;
using testing::config_error;
using testing::SectionCase;
using testing::value_of;
namespace modifiers = bindings::modifiers;

// The log target that the expected warnings and per-field hint errors are recorded under.
constexpr std::string_view kTarget = "vozizu_config_derive";

// Builds a warn-level record under kTarget for comparison with captured logs.
log::CapturedRecord warning(std::string text) { return {log::Level::Warn, std::string(kTarget), std::move(text)}; }

// The hints of an inline TOML array, read by the list reader.
HintList hints_of(std::string_view array) {
  Result<HintList> hints = read_hint_list(value_of(array));
  // A failed read is marked as a test failure, yet an empty list is still returned so the test can
  // go on.
  EXPECT_TRUE(hints.ok()) << array;
  return hints.ok() ? std::move(hints).value() : HintList{};
}

// Reads a single hint table, whose error type carries a key path. On failure it records a test
// failure and returns a default Hint.
Hint one_hint(std::string_view table) {
  Result<Hint, KeyPathError> hint = read_hint(value_of(table));
  EXPECT_TRUE(hint.ok()) << table;
  return hint.ok() ? std::move(hint).value() : Hint();
}

// The alphabet needs at least two characters of width 1, and repeats are allowed. Width is checked
// before length, so a single wide character reports width. A rejected alphabet or list keeps its
// default.
TEST(HintsSection, TablesWithTheirLogRecords) {
  const auto none = [](HintsConfig&) {};
  // Any hint that fails drops the whole enabled list and keeps the default. Regex or hyperlinks
  // must be present before the action is checked. A wrongly typed regex or hyperlinks is only
  // logged, at error level under kTarget with a trailing newline, and that field is left out. A
  // bad action, command, post_processing, mouse or binding fails the hint, and the message names
  // the nested path after "in". A capitalised field is warned about and treated as missing. A
  // binding array with zero or more than three elements fails.
  const SectionCase<HintsConfig> cases[] = {
      {"no keys: default alphabet and the URL hint", "", none, {}},
      {"two letters", "alphabet = \"ab\"", [](HintsConfig& c) { c.alphabet = "ab"; }, {}},
      {"a repeated letter", "alphabet = \"aa\"", [](HintsConfig& c) { c.alphabet = "aa"; }, {}},
      {"one letter",
       "alphabet = \"a\"",
       none,
       {config_error("Config error: alphabet: must include at last 2 characters")}},
      {"empty", "alphabet = \"\"", none, {config_error("Config error: alphabet: must include at last 2 characters")}},
      {"a tab", "alphabet = \"a\\tb\"", none, {config_error("Config error: alphabet: characters must be of width 1")}},
      {"two wide characters",
       "alphabet = \"\u6f22\u5b57\"",
       none,
       {config_error("Config error: alphabet: characters must be of width 1")}},
      {"width checked before length",
       "alphabet = \"\u6f22\"",
       none,
       {config_error("Config error: alphabet: characters must be of width 1")}},
      {"alphabet not a string",
       "alphabet = 5",
       none,
       {config_error("Config error: alphabet: invalid type: integer `5`, expected a string")}},
      {"empty list removes the URL hint", "enabled = []", [](HintsConfig& c) { c.enabled.clear(); }, {}},
      {"enabled not a list",
       "enabled = 1",
       none,
       {config_error("Config error: enabled: invalid type: integer `1`, expected a sequence")}},
      {"a hint that is not a table",
       "enabled = [1]",
       none,
       {config_error("Config error: enabled: invalid type: integer `1`, expected struct Hint")}},
      {"one bad hint costs the whole list",
       "[[enabled]]\nregex = \"x\"\naction = \"Copy\"\n[[enabled]]\nregex = \"y\"\n",
       none,
       {config_error("Config error: enabled: no variant of enum HintAction found in flattened data")}},
      {"content checked before action",
       "[[enabled]]\naction = \"Copy\"\n",
       none,
       {config_error("Config error: enabled: Config error: At least one of the hint's regex or hint's hyperlinks "
                     "must be set")}},
      {"a regex that is not a string leaves a hyperlinks hint",
       "[[enabled]]\nregex = 5\nhyperlinks = true\naction = \"copy\"\n",
       [](HintsConfig& c) { c.enabled = hints_of("[{ hyperlinks = true, action = \"Copy\" }]"); },
       {{log::Level::Error, std::string(kTarget),
         "Config error: hint's regex: invalid type: integer `5`, expected a string\n"}}},
      {"hyperlinks not a boolean",
       "[[enabled]]\nregex = \"x\"\nhyperlinks = \"yes\"\naction = \"Copy\"\n",
       [](HintsConfig& c) { c.enabled = hints_of("[{ regex = \"x\", action = \"Copy\" }]"); },
       {{log::Level::Error, std::string(kTarget),
         "Config error: hint's hyperlinks: invalid type: string \"yes\", expected a boolean\n"}}},
      {"capitalised field is unknown",
       "[[enabled]]\nRegex = \"x\"\naction = \"Copy\"\n",
       none,
       {warning("Unrecognized hint field: Regex"),
        config_error("Config error: enabled: Config error: At least one of the hint's regex or hint's hyperlinks "
                     "must be set")}},
      {"action names ignore case",
       "[[enabled]]\nhyperlinks = true\naction = \"MOVEVIMODECURSOR\"\n",
       [](HintsConfig& c) { c.enabled = hints_of("[{ hyperlinks = true, action = \"MoveViModeCursor\" }]"); },
       {}},
      {"unknown action",
       "[[enabled]]\nhyperlinks = true\naction = \"Open\"\n",
       none,
       {config_error("Config error: enabled: unknown variant `Open`, expected one of `Copy`, `Paste`, `Select`, "
                     "`MoveViModeCursor`")}},
      {"action not a string",
       "[[enabled]]\nhyperlinks = true\naction = 1\n",
       none,
       {config_error("Config error: enabled: invalid type: integer `1`, expected one of `Copy`, `Paste`, `Select`, "
                     "`MoveViModeCursor`")}},
      {"command not a program",
       "[[enabled]]\nhyperlinks = true\ncommand = 1\n",
       none,
       {config_error("Config error: enabled: data did not match any variant of untagged enum Program")}},
      {"post_processing not a boolean",
       "[[enabled]]\nhyperlinks = true\naction = \"Copy\"\npost_processing = 1\n",
       none,
       {config_error("Config error: enabled: invalid type: integer `1`, expected a boolean\nin `post_processing`")}},
      {"mouse not a table",
       "[[enabled]]\nhyperlinks = true\naction = \"Copy\"\nmouse = 1\n",
       none,
       {config_error("Config error: enabled: invalid type: integer `1`, expected a mapping\nin `mouse`")}},
      {"mouse fields keep their defaults",
       "[[enabled]]\nhyperlinks = true\naction = \"Copy\"\nmouse = { enabled = true, mods = \"Foo\", x = 1 }\n",
       [](HintsConfig& c) {
         // Inside mouse, the bad mods value and the unknown key are logged on their own and the
         // hint still loads, taking only enabled and keeping mods at its default.
         c.enabled = hints_of("[{ hyperlinks = true, action = \"Copy\", mouse = { enabled = true } }]");
       },
       {config_error("Config error: mods: invalid value: string \"Foo\", expected None or a subset of "
                     "Shift|Control|Super|Command|Alt|Option"),
        testing::unused_key("x")}},
      {"binding without key",
       "[[enabled]]\nhyperlinks = true\naction = \"Copy\"\nbinding = { mods = \"Control\" }\n",
       none,
       {config_error("Config error: enabled: missing field `key`\nin `binding`")}},
      {"binding with a capitalised field",
       "[[enabled]]\nhyperlinks = true\naction = \"Copy\"\nbinding = { key = \"o\", Mods = \"Control\" }\n",
       none,
       {config_error("Config error: enabled: unknown field `Mods`, expected one of `key`, `mods`, `mode`\nin "
                     "`binding`")}},
      {"binding value error names its key",
       "[[enabled]]\nhyperlinks = true\naction = \"Copy\"\nbinding = { key = \"o\", mods = \"Foo\" }\n",
       none,
       {config_error("Config error: enabled: invalid value: string \"Foo\", expected None or a subset of "
                     "Shift|Control|Super|Command|Alt|Option\nin `binding.mods`")}},
      {"binding key out of the scancode range",
       "[[enabled]]\nhyperlinks = true\naction = \"Copy\"\nbinding = { key = -1 }\n",
       none,
       {config_error("Config error: enabled: invalid type: integer `-1`, expected a string\nin `binding.key`")}},
      {"empty binding array",
       "[[enabled]]\nhyperlinks = true\naction = \"Copy\"\nbinding = []\n",
       none,
       {config_error("Config error: enabled: invalid length 0, expected struct HintBinding with 3 elements\nin "
                     "`binding`")}},
      {"binding array of four",
       "[[enabled]]\nhyperlinks = true\naction = \"Copy\"\nbinding = [\"o\", \"Control\", \"Vi\", 1]\n",
       none,
       {config_error("Config error: enabled: invalid length 4, expected fewer elements in array\nin `binding`")}},
      {"binding not a table or array",
       "[[enabled]]\nhyperlinks = true\naction = \"Copy\"\nbinding = 1\n",
       none,
       {config_error("Config error: enabled: invalid type: integer `1`, expected struct HintBinding\nin `binding`")}},
      {"unknown section key",
       "foo = 1\nalphabet = \"xy\"\n",
       [](HintsConfig& c) { c.alphabet = "xy"; },
       {testing::unused_key("foo")}},
  };
  testing::check_section_cases<HintsConfig>(cases);
}

TEST(HintsSection, SectionNotATableKeepsTheDefault) {
  // The section is read as part of the whole UI configuration. A non-table hints value logs one
  // error and leaves every hints field at its default.
  const auto [config, logs] = testing::read_logged<UiConfig>("hints = 1\n");
  EXPECT_TRUE(config.hints == HintsConfig{});
  EXPECT_EQ(logs, (std::vector<log::CapturedRecord>{
                      config_error("Config error: hints: invalid type: integer `1`, expected a mapping")}));
}

TEST(HintsSection, HintFields) {
  // With both action and command given, the action is kept. A command alone becomes a program
  // action, in either text or table form.
  const Hint both = one_hint("{ regex = \"x\", action = \"Copy\", command = \"ls\" }");
  EXPECT_EQ(both.action, HintAction(HintInternalAction::Copy));
  EXPECT_EQ(one_hint("{ regex = \"x\", command = \"ls\" }").action, HintAction(Program::just("ls")));
  EXPECT_EQ(one_hint("{ regex = \"x\", command = { program = \"cmd\", args = [\"/c\", \"start\", \"\"] } }").action,
            HintAction(Program::with_args("cmd", {"/c", "start", ""})));

  // A hyperlinks-only hint has no regex. persist is read from the table, post_processing is off by
  // default, and mouse is absent unless given.
  const Hint hyperlinks_only = one_hint("{ hyperlinks = true, action = \"Paste\", persist = true }");
  EXPECT_FALSE(hyperlinks_only.content.regex.has_value());
  EXPECT_TRUE(hyperlinks_only.persist);
  EXPECT_FALSE(hyperlinks_only.post_processing);
  EXPECT_FALSE(hyperlinks_only.mouse.has_value());

  // An empty mouse table still creates a mouse entry, with enabled false.
  const Hint empty_mouse = one_hint("{ hyperlinks = true, action = \"Copy\", mouse = {} }");
  ASSERT_TRUE(empty_mouse.mouse.has_value());
  EXPECT_FALSE(empty_mouse.mouse->enabled);

  // An empty regex pattern is kept, and reading it does not compile it.
  const Hint regex = one_hint("{ regex = \"\", action = \"Select\", post_processing = true }");
  ASSERT_TRUE(regex.content.regex.has_value());
  EXPECT_EQ(regex.content.regex->pattern(), "");
  EXPECT_EQ(regex.content.regex->state(), LazyRegex::State::Pattern);  // not compiled by reading
}

TEST(HintsSection, BindingForms) {
  // A character key in table form gets location Any, and mods join names with "|". The cached
  // binding starts empty.
  const Hint table =
      one_hint("{ hyperlinks = true, action = \"Copy\", binding = { key = \"o\", mods = \"Control|Shift\" } }");
  ASSERT_TRUE(table.binding.has_value());
  EXPECT_EQ(table.binding->key, BindingKey(Keycode{CharacterKey{"o"}, BindingLocation::Any}));
  EXPECT_EQ(table.binding->mods.state, modifiers::kControl | modifiers::kShift);
  EXPECT_FALSE(table.binding->cache.has_value());

  // Array form is key, mods, mode in that order, and trailing elements may be left out.
  const Hint array = one_hint("{ hyperlinks = true, action = \"Copy\", binding = [\"o\", \"Control\"] }");
  ASSERT_TRUE(array.binding.has_value());
  EXPECT_EQ(array.binding->mods.state, modifiers::kControl);

  const Hint with_mode =
      one_hint("{ hyperlinks = true, action = \"Copy\", binding = [\"o\", \"None\", \"Vi|~Search\"] }");
  ASSERT_TRUE(with_mode.binding.has_value());
  // In "Vi|~Search", the "~" puts Search into not_mode rather than mode.
  EXPECT_EQ(with_mode.binding->mode.mode.bits, bindings::BindingMode::VI);
  EXPECT_EQ(with_mode.binding->mode.not_mode.bits, bindings::BindingMode::SEARCH);

  // An integer key is read as a physical scancode rather than a character.
  const Hint scancode = one_hint("{ hyperlinks = true, action = \"Copy\", binding = { key = 24 } }");
  ASSERT_TRUE(scancode.binding.has_value());
  EXPECT_EQ(scancode.binding->key, BindingKey(bindings::PhysicalKey{24}));
}

// Location Any equals any location, but two concrete locations differ. Different characters
// differ, and a character key never equals a physical key. Physical keys are equal when their
// codes match.
TEST(HintsSection, BindingKeysCompareLocationsWithAny) {
  const BindingKey any = Keycode{CharacterKey{"o"}, BindingLocation::Any};
  const BindingKey standard = Keycode{CharacterKey{"o"}, BindingLocation::Standard};
  const BindingKey numpad = Keycode{CharacterKey{"o"}, BindingLocation::Numpad};
  const BindingKey other = Keycode{CharacterKey{"p"}, BindingLocation::Any};
  EXPECT_TRUE(binding_keys_equal(any, standard));
  EXPECT_TRUE(binding_keys_equal(numpad, any));
  EXPECT_FALSE(binding_keys_equal(standard, numpad));
  EXPECT_FALSE(binding_keys_equal(any, other));
  EXPECT_FALSE(binding_keys_equal(any, bindings::PhysicalKey{24}));
  EXPECT_TRUE(binding_keys_equal(bindings::PhysicalKey{24}, bindings::PhysicalKey{24}));
}

TEST(HintsSection, DefaultUrlHint) {
  const HintsConfig config;
  // The default alphabet has 18 single-width characters.
  EXPECT_EQ(config.alphabet, "jfkdls;ahgurieowpq");
  ASSERT_EQ(config.enabled.size(), 1u);
  const Hint& hint = *config.enabled[0];
  ASSERT_TRUE(hint.content.regex.has_value());
  EXPECT_EQ(hint.content.regex->pattern(), default_url_pattern());
  EXPECT_EQ(hint.content.regex->state(), LazyRegex::State::Pattern);
  EXPECT_TRUE(hint.content.hyperlinks);
  EXPECT_EQ(hint.action, HintAction(Program::with_args("cmd", {"/c", "start", ""})));
  EXPECT_TRUE(hint.post_processing);
  EXPECT_FALSE(hint.persist);
  EXPECT_EQ(hint.mouse, (HintMouse{true, ModsWrapper{}}));
  ASSERT_TRUE(hint.binding.has_value());
  // The default binding uses the Standard location, whereas bindings read from TOML get Any.
  EXPECT_EQ(hint.binding->key, BindingKey(Keycode{CharacterKey{"o"}, BindingLocation::Standard}));
  EXPECT_EQ(hint.binding->mods.state, modifiers::kControl | modifiers::kShift);
  EXPECT_EQ(hint.binding->mode, ModeWrapper{});
  EXPECT_FALSE(hint.binding->cache.has_value());

  // Every default is a new hint.
  EXPECT_NE(HintsConfig{}.enabled[0], config.enabled[0]);
}

TEST(HintsSection, DefaultUrlPatternIsByteExact) {
  using namespace std::string_literals;
  // Built from std::string literals with the s suffix because the pattern contains a NUL byte,
  // where a plain C string would end.
  const std::string expected =
      "(ipfs:|ipns:|magnet:|mailto:|gemini://|gopher://|https://|http://|news:|file:|git://|ssh:|ftp://)[^"s +
      "\0-\x1f\x7f-\u009f"s + "<>\"" + "\\s{-}\\^\u27e8\u27e9`\\\\]+";
  EXPECT_EQ(default_url_pattern(), expected);
  EXPECT_EQ(default_url_pattern().size(), 127u);
  std::size_t characters = 0;
  // Advances by the length of each decoded UTF-8 sequence, counting one character per step.
  for (std::size_t pos = 0; pos < expected.size(); pos += unicode::decode_utf8(expected, pos).length) ++characters;
  EXPECT_EQ(characters, 122u);
  // The 99 bytes before the NUL are the parenthesised scheme group and "[^".
  EXPECT_EQ(default_url_pattern()[99], '\0');
}

TEST(HintsSection, EqualityOfHints) {
  const std::string_view table = "{ hyperlinks = true, action = \"Copy\", binding = { key = \"o\" } }";
  const HintList a = hints_of(fmt::format("[{}]", table));
  const HintList b = hints_of(fmt::format("[{}]", table));
  // Two hints read from the same table start out equal.
  EXPECT_TRUE(*a[0] == *b[0]);
  // Building the key binding of one makes them differ; building the other's makes them differ still,
  // each cache naming its own hint.
  ASSERT_NE(hint_key_binding(*a[0]), nullptr);
  EXPECT_FALSE(*a[0] == *b[0]);
  ASSERT_NE(hint_key_binding(*b[0]), nullptr);
  EXPECT_FALSE(*a[0] == *b[0]);
  EXPECT_TRUE(*a[0] == *a[0]);

  // Compiling one of two equal regex hints makes them unequal, so equality depends on the regex
  // state as well as the pattern.
  const HintList c = hints_of("[{ regex = \"x+\", action = \"Copy\" }]");
  const HintList d = hints_of("[{ regex = \"x+\", action = \"Copy\" }]");
  EXPECT_TRUE(*c[0] == *d[0]);
  // The empty callback only makes with_compiled compile the pattern, which is expected to succeed.
  EXPECT_TRUE(c[0]->content.regex->with_compiled([](terminal::RegexSearch&) {}));
  EXPECT_FALSE(*c[0] == *d[0]);

  // A different action, or a mouse entry present on one side only, also breaks equality.
  EXPECT_FALSE(*hints_of("[{ regex = \"x\", action = \"Copy\" }]")[0] ==
               *hints_of("[{ regex = \"x\", action = \"Paste\" }]")[0]);
  EXPECT_FALSE(*hints_of("[{ regex = \"x\", action = \"Copy\" }]")[0] ==
               *hints_of("[{ regex = \"x\", action = \"Copy\", mouse = {} }]")[0]);
}

TEST(HintsSection, KeyBindingOfAHint) {
  const HintsConfig config;
  const HintPtr& hint = config.enabled[0];
  // Builds the key binding from the hint's binding and caches it in the hint.
  const KeyBinding* binding = hint_key_binding(*hint);
  ASSERT_NE(binding, nullptr);
  EXPECT_EQ(binding->trigger, BindingKey(Keycode{CharacterKey{"o"}, BindingLocation::Standard}));
  EXPECT_EQ(binding->mods.state, modifiers::kControl | modifiers::kShift);
  const bindings::HintRef* action = binding->action.get_if<bindings::HintRef>();
  ASSERT_NE(action, nullptr);
  // The binding's action points back at its own hint through a weak reference.
  EXPECT_EQ(action->hint.lock(), hint);
  // Built once.
  EXPECT_EQ(hint_key_binding(*hint), binding);
  // A hint with no binding yields no key binding.
  EXPECT_EQ(hint_key_binding(one_hint("{ hyperlinks = true, action = \"Copy\" }")), nullptr);
}

TEST(HintsSection, DroppedConfigurationReleasesItsHints) {
  auto config = std::make_unique<UiConfig>();
  // Observes the URL hint without keeping it alive.
  const std::weak_ptr<const Hint> url_hint = config->hints.enabled[0];
  // Use it as input handling and the display would: build its key binding, compile its regex.
  const KeyBinding* binding = hint_key_binding(*config->hints.enabled[0]);
  ASSERT_NE(binding, nullptr);
  ASSERT_TRUE(config->hints.enabled[0]->content.regex->with_compiled([](terminal::RegexSearch&) {}));

  // A copy (a window's own configuration) shares the hint and keeps it alive.
  auto copy = std::make_unique<UiConfig>(*config);
  // Copying a UiConfig copies the shared pointer, so both configs hold the same hint.
  EXPECT_EQ(copy->hints.enabled[0], config->hints.enabled[0]);
  *config = UiConfig{};  // a reload
  // The copy still holds the hint after the original is replaced.
  EXPECT_FALSE(url_hint.expired());
  copy.reset();
  // Dropping the last holder releases the hint, even with its binding built and its regex
  // compiled, because the binding refers back to it only weakly.
  EXPECT_TRUE(url_hint.expired());
}

TEST(HintsSection, PrintedForm) {
  const Hint hint = one_hint("{ regex = \"a+\", action = \"Copy\", mouse = { enabled = true }, binding = [\"o\"] }");
  // The binding's cache is not printed and appears as "..". The key is printed with
  // binding_key_to_string, so its text is not fixed here.
  EXPECT_EQ(to_string(hint),
            "Hint { content: HintContent { regex: Some(LazyRegex(Pattern(\"a+\"))), hyperlinks: false }, action: "
            "Action(Copy), post_processing: false, persist: false, mouse: Some(HintMouse { enabled: true, mods: "
            "ModsWrapper(0x0) }), binding: Some(HintBinding { key: " +
                bindings::binding_key_to_string(hint.binding->key) +
                ", mods: ModsWrapper(0x0), mode: ModeWrapper { mode: 0x0, not_mode: 0x0 }, .. }) }");
  // A program action prints as Command wrapping the program's own form.
  EXPECT_EQ(to_string(HintAction(Program::just("ls"))), "Command(Just(\"ls\"))");
}

}  // namespace
}  // namespace vozizu::config
