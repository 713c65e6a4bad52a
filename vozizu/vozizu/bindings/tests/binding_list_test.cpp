// Binding arrays merged over the defaults: which defaults a user binding drops (triggers, locations,
// scancodes, modifiers, mode conditions), order of the result, and bad elements logged and skipped.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/core/tests/config_test_support.h"
#include "vozizu/bindings/binding_list.h"

namespace vozizu::bindings {
namespace {

using config::testing::config_error;
using config::testing::value_of;

// The 1-based numbers of the defaults that survive behind `user_count` user bindings.
template <typename BindingT>
std::vector<int> surviving_defaults(const std::vector<BindingT>& bindings, std::size_t user_count,
                                    const std::vector<BindingT>& defaults) {
  // A cursor walks the defaults once. For each binding after the user ones it advances to the next
  // equal default and records its 1-based number, or -1 if none is left. The cursor never moves
  // back, so reordered defaults also show as -1. With defaults A,B,C and a tail A,C the result is
  // {1, 3}.
  std::vector<int> numbers;
  std::size_t next = 0;
  for (std::size_t i = user_count; i < bindings.size(); ++i) {
    while (next < defaults.size() && !(defaults[next] == bindings[i])) {
      ++next;
    }
    // The pre-increment both steps past the match, so a later equal default must be found anew,
    // and turns the 0-based index into the 1-based number.
    numbers.push_back(next < defaults.size() ? static_cast<int>(++next) : -1);
  }
  return numbers;
}

// Every default number from 1 to `count` except `removed`.
std::vector<int> all_but(int count, std::vector<int> removed) {
  // Builds the expected survivors in ascending order; all_but(3, {2}) gives {1, 3}.
  std::vector<int> numbers;
  for (int n = 1; n <= count; ++n) {
    if (std::find(removed.begin(), removed.end(), n) == removed.end()) {
      numbers.push_back(n);
    }
  }
  return numbers;
}

// For every case the read logs nothing, user_bindings holds the raw array elements, and the first
// effective binding is the first user element. The defaults behind the users are all 114 minus the
// listed numbers, in their original order.
TEST(KeyBindingList, UserBindingsDropTheDefaultsTheyOverlap) {
  struct Case {
    const char* name;
    const char* toml;          // the `keyboard.bindings` array with one or more good elements
    std::vector<int> removed;  // default numbers dropped
  };
  const Case cases[] = {
      {"no modes drops every mode variant", R"([{ key = "Copy", action = "Paste" }])", {1, 2}},
      {"not-mode keeps a default that requires it", R"([{ key = "Copy", mode = "~Vi", action = "Paste" }])", {1}},
      {"empty default mode counts as every flag",
       R"([{ key = "l", mods = "Control", mode = "Vi", action = "Paste" }])",
       {5, 6}},
      {"mode conflict keeps the default", R"([{ key = "Paste", mode = "Vi", action = "Copy" }])", {4}},
      {"location Any drops Any and Numpad", R"([{ key = "+", mods = "Control", action = "None" }])", {111, 113}},
      {"location Numpad drops Numpad and Any",
       R"([{ key = "NumpadAdd", mods = "Control", action = "None" }])",
       {111, 113}},
      {"location Standard keeps Numpad", R"([{ key = "Plus", mods = "Control", action = "None" }])", {111}},
      {"numpad Enter alias", R"([{ key = "NumpadEnter", action = "None" }])", {26, 55, 90, 99}},
      {"standard Enter keeps numpad Enter", R"([{ key = "Return", action = "None" }])", {55, 90, 99}},
      {"modifiers compared exactly", R"([{ key = "V", mods = "Control|Shift", action = "Copy" }])", {102, 103}},
      {"scancode drops nothing", R"([{ key = 47, action = "Copy" }])", {}},
      {"alias of a named key, modes that share no flag kept",
       R"([{ key = "Up", mode = "AppCursor", action = "None" }])",
       {13}},
  };
  const std::vector<KeyBinding> defaults = default_key_bindings();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const config::Value array = value_of(c.toml);
    log::ScopedCapture capture;
    Result<KeyBindingList> list = read_key_binding_list(array);
    ASSERT_TRUE(list.ok());
    EXPECT_TRUE(capture.records().empty());
    // Every element in these cases is good, so the element count equals the number of user
    // bindings at the front of the list.
    const std::size_t users = array.as_array()->size();
    ASSERT_EQ(list->user_bindings, *array.as_array());
    Result<KeyBinding> first = read_key_binding(array.as_array()->front());
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(list->bindings.front(), *first);
    EXPECT_EQ(surviving_defaults(list->bindings, users, defaults), all_but(114, c.removed));
  }
}

// An empty array yields exactly the defaults with no stored elements. A default-constructed list
// already holds the defaults, so code that never reads the setting still gets them.
TEST(KeyBindingList, DefaultsWhenNothingIsGiven) {
  Result<KeyBindingList> keys = read_key_binding_list(value_of("[]"));
  ASSERT_TRUE(keys.ok());
  EXPECT_EQ(keys->bindings, default_key_bindings());
  EXPECT_TRUE(keys->user_bindings.empty());
  Result<MouseBindingList> mouse = read_mouse_binding_list(value_of("[]"));
  ASSERT_TRUE(mouse.ok());
  EXPECT_EQ(mouse->bindings, default_mouse_bindings());
  EXPECT_EQ(KeyBindingList{}.bindings, default_key_bindings());
  EXPECT_EQ(MouseBindingList{}.bindings, default_mouse_bindings());
}

// A bad element (unknown action, non-table) is logged with "; ignoring binding" and skipped. Good
// ones keep their array order, duplicates are not merged, and the `Copy` binding drops defaults 1
// and 2.
TEST(KeyBindingList, BadElementsAreLoggedAndSkippedInPlace) {
  const config::Value array = value_of(R"([
      { key = "a", action = "Copy" },
      { key = "b", action = "Foo" },
      { key = "Copy", action = "Paste" },
      { key = "a", action = "Copy" },
      "nope",
  ])");
  log::ScopedCapture capture;
  Result<KeyBindingList> list = read_key_binding_list(array);
  ASSERT_TRUE(list.ok());
  const std::vector<log::CapturedRecord> expected_logs = {
      config_error("Config error: unknown keyboard action `Foo`\n; ignoring binding"),
      config_error("Config error: invalid type: string \"nope\", expected binding specification\n; ignoring binding"),
  };
  EXPECT_EQ(capture.records(), expected_logs);
  const config::Array& elements = *array.as_array();
  EXPECT_EQ(list->user_bindings, (std::vector<config::Value>{elements[0], elements[2], elements[3]}));
  // Three user bindings plus 114 defaults minus the two that `Copy` drops.
  ASSERT_EQ(list->bindings.size(), 3u + 112u);
  // Two equal user bindings are both kept, in array order.
  EXPECT_EQ(list->bindings[0], *read_key_binding(elements[0]));
  EXPECT_EQ(list->bindings[1], *read_key_binding(elements[2]));
  EXPECT_EQ(list->bindings[2], *read_key_binding(elements[3]));
  EXPECT_EQ(surviving_defaults(list->bindings, 3, default_key_bindings()), all_but(114, {1, 2}));
}

// A non-table element, one without an action and one without a key each log once. Failing elements
// never fail the list, so the result is the plain defaults.
TEST(KeyBindingList, AllElementsFailingLeavesTheDefaults) {
  log::ScopedCapture capture;
  Result<KeyBindingList> list = read_key_binding_list(value_of(R"([1, { key = "a" }, { action = "Copy" }])"));
  ASSERT_TRUE(list.ok());
  EXPECT_EQ(capture.records().size(), 3u);
  EXPECT_EQ(list->bindings, default_key_bindings());
  EXPECT_TRUE(list->user_bindings.empty());
}

// Unlike a bad element, a value that is not an array fails the whole read. The error is a type
// error ending ", expected a sequence", for key lists and mouse lists alike.
TEST(BindingLists, NotAnArrayFailsWhole) {
  for (const char* toml : {R"("Copy")", "{ key = \"a\" }"}) {
    SCOPED_TRACE(toml);
    Result<KeyBindingList> keys = read_key_binding_list(value_of(toml));
    ASSERT_FALSE(keys.ok());
    EXPECT_TRUE(keys.error().message.starts_with("invalid type: ")) << keys.error().message;
    EXPECT_TRUE(keys.error().message.ends_with(", expected a sequence")) << keys.error().message;
    EXPECT_FALSE(read_mouse_binding_list(value_of(toml)).ok());
  }
}

// The mouse defaults are Right, Right+Control and Middle excluding Vi. A Middle binding that
// requires Vi can never apply together with that default, so it drops nothing. Button number 2 is
// not equal to any named button, so it drops nothing either.
TEST(MouseBindingList, UserBindingsDropOverlappingDefaults) {
  struct Case {
    const char* name;
    const char* toml;
    std::vector<int> removed;
  };
  const Case cases[] = {
      {"required mode forbidden by the default", R"([{ mouse = "Middle", mode = "Vi", action = "Paste" }])", {}},
      {"same button and modifiers", R"([{ mouse = "Middle", action = "Paste" }])", {3}},
      {"modifiers must be equal", R"([{ mouse = "Right", mods = "Control", action = "Copy" }])", {2}},
      {"button numbers are not named buttons", R"([{ mouse = 2, action = "Copy" }])", {}},
  };
  const std::vector<MouseBinding> defaults = default_mouse_bindings();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result<MouseBindingList> list = read_mouse_binding_list(value_of(c.toml));
    ASSERT_TRUE(list.ok());
    ASSERT_EQ(list->user_bindings.size(), 1u);
    EXPECT_EQ(surviving_defaults(list->bindings, 1, defaults), all_but(3, c.removed));
  }
}

// An array is merged over fresh defaults: Middle drops default 3, leaving one user binding plus
// two defaults. A table's `bindings` installs exactly that list, and its `user_bindings` replaces
// only the stored elements. The error cases expect the list unchanged.
TEST(MouseBindingList, RunTimeReplacement) {
  struct Case {
    const char* name;
    const char* toml;
    std::string error;
    std::size_t bindings;       // size of the effective list afterwards
    std::size_t user_bindings;  // size of the stored elements afterwards
  };
  const Case cases[] = {
      {"array merges over fresh defaults", R"([{ mouse = "Middle", action = "Copy" }])", "", 3, 1},
      {"table installs exactly its list", R"({ bindings = [{ mouse = "Left", action = "Copy" }] })", "", 1, 1},
      {"table user_bindings changes only them", R"({ user_bindings = [1, 2] })", "", 3, 2},
      {"a bad element fails the table's list",
       R"({ bindings = [{ mouse = "Left", action = "Copy" }, { key = "a", action = "Copy" }] })",
       "expected mouse binding, got key binding", 3, 1},
      {"unknown key", R"({ other = 1 })", "Field \"other\" does not exist", 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A Back binding plus the three defaults gives four. Popping one leaves three bindings and one
    // stored element, the counts the failing cases expect afterwards.
    MouseBindingList list = *read_mouse_binding_list(value_of(R"([{ mouse = "Back", action = "Copy" }])"));
    ASSERT_EQ(list.bindings.size(), 4u);
    list.bindings.pop_back();  // three bindings, one user element
    Result<void> replaced = replace_mouse_binding_list(list, value_of(c.toml));
    // An empty expected error means the replacement succeeded.
    EXPECT_EQ(replaced.ok() ? "" : replaced.error().message, c.error);
    EXPECT_EQ(list.bindings.size(), c.bindings);
    EXPECT_EQ(list.user_bindings.size(), c.user_bindings);
  }
}

}  // namespace
}  // namespace vozizu::bindings
