#include "vozizu/platform/environment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace vozizu::platform {
namespace {

TEST(Environment, SetVariablesAreReadBackAndListedAndEmptyIsNotUnset) {
  ASSERT_TRUE(set_env("VOZIZU_TEST_SET", "h\xC3\xA9llo").ok());
  ASSERT_TRUE(set_env("VOZIZU_TEST_EMPTY", "").ok());

  const auto set = get_env("VOZIZU_TEST_SET");
  ASSERT_TRUE(set.has_value());
  EXPECT_EQ(set->value, "h\xC3\xA9llo");
  EXPECT_TRUE(set->valid_unicode);

  const auto empty = get_env("VOZIZU_TEST_EMPTY");
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(empty->value, "");

  EXPECT_FALSE(get_env("VOZIZU_TEST_NEVER_SET").has_value());

  const auto vars = environment();
  EXPECT_NE(std::find(vars.begin(), vars.end(), std::pair<std::string, std::string>("VOZIZU_TEST_SET", "h\xC3\xA9llo")),
            vars.end());
}

#ifndef _WIN32
TEST(Environment, ValuesThatAreNotUtf8AreKeptAndFlagged) {
  ASSERT_TRUE(set_env("VOZIZU_TEST_BYTES",
                      "a\xFF"
                      "b")
                  .ok());
  const auto value = get_env("VOZIZU_TEST_BYTES");
  ASSERT_TRUE(value.has_value());
  EXPECT_FALSE(value->valid_unicode);
  EXPECT_EQ(value->value,
            "a\xFF"
            "b");
}
#endif

std::size_t count_named(std::string_view name) {
  const auto vars = environment();
  return static_cast<std::size_t>(
      std::count_if(vars.begin(), vars.end(), [&](const auto& var) { return var.first == name; }));
}

// Many variables at once: each as one `set_env` would set it, a later pair of a name winning, what the
// system cannot hold left out and named, and the environment still working for `set_env` afterwards.
TEST(Environment, SetEnvsSetsEachPairOnceAndNamesThoseItCannot) {
  ASSERT_TRUE(set_env("VOZIZU_TEST_KEPT", "kept").ok());
  ASSERT_TRUE(set_env("VOZIZU_TEST_REPLACED", "old").ok());
  const std::string nul_name("VOZIZU_TEST_NUL\0NAME", 20);
  const std::vector<std::pair<std::string, std::string>> variables = {
      {"VOZIZU_TEST_TWICE", "first"},
      {"VOZIZU_TEST_REPLACED", "new"},
      {"", "empty name"},
      {"VOZIZU_TEST_EQUALS=NAME", "x"},
      {nul_name, "x"},
      {"VOZIZU_TEST_NUL_VALUE", std::string("a\0b", 3)},
      {"VOZIZU_TEST_EMPTY_VALUE", ""},
      {"VOZIZU_TEST_UTF8", "h\xC3\xA9llo"},
      {"VOZIZU_TEST_TWICE", "second"},
  };
  const Result<std::vector<EnvFailure>> set = set_envs(variables);
  ASSERT_TRUE(set.ok()) << set.error().message;
  std::vector<std::string> refused;
  for (const EnvFailure& failure : *set) {
    refused.push_back(failure.name);
    EXPECT_THAT(failure.message, testing::HasSubstr("(os error ")) << failure.name;
  }
  EXPECT_EQ(refused, (std::vector<std::string>{"", "VOZIZU_TEST_EQUALS=NAME", nul_name, "VOZIZU_TEST_NUL_VALUE"}));

  const struct {
    std::string name;
    std::optional<std::string> value;
  } expected[] = {
      {"VOZIZU_TEST_TWICE", "second"},
      {"VOZIZU_TEST_REPLACED", "new"},
      {"VOZIZU_TEST_KEPT", "kept"},
      {"VOZIZU_TEST_EMPTY_VALUE", ""},
      {"VOZIZU_TEST_UTF8", "h\xC3\xA9llo"},
      // Nothing of a refused pair, not even the name up to the '=' or the NUL.
      {"VOZIZU_TEST_NUL_VALUE", std::nullopt},
      {"VOZIZU_TEST_EQUALS", std::nullopt},
      {"VOZIZU_TEST_NUL", std::nullopt},
  };
  for (const auto& e : expected) {
    const std::optional<EnvValue> value = get_env(e.name);
    EXPECT_EQ(value ? std::optional(value->value) : std::nullopt, e.value) << e.name;
    EXPECT_EQ(count_named(e.name), e.value ? 1U : 0U) << e.name;
  }

  // The environment set in one step takes single changes as before.
  ASSERT_TRUE(set_env("VOZIZU_TEST_TWICE", "third").ok());
  ASSERT_TRUE(set_env("VOZIZU_TEST_AFTER", "after").ok());
  EXPECT_EQ(get_env("VOZIZU_TEST_TWICE")->value, "third");
  EXPECT_EQ(get_env("VOZIZU_TEST_AFTER")->value, "after");
  EXPECT_EQ(get_env("VOZIZU_TEST_KEPT")->value, "kept");
  EXPECT_EQ(count_named("VOZIZU_TEST_TWICE"), 1U);

  // Nothing to set changes nothing.
  const Result<std::vector<EnvFailure>> nothing = set_envs({{"", "x"}});
  ASSERT_TRUE(nothing.ok());
  EXPECT_EQ(nothing->size(), 1U);
}

#ifdef _WIN32
std::wstring wide_env(const wchar_t* name) {
  std::wstring value(64, L'\0');
  const DWORD length = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
  value.resize(length < value.size() ? length : 0);
  return value;
}

// What the system keeps in the environment besides plain variables survives a change of it: the folder
// of each drive (names that start with '='), values that are not valid UTF-16; and a name is one
// variable whatever the case of its letters.
TEST(Environment, SetEnvsKeepsTheSystemsEntriesAndComparesNamesAsItDoes) {
  const std::wstring unpaired = {L'a', static_cast<wchar_t>(0xD800), L'b'};
  ASSERT_TRUE(SetEnvironmentVariableW(L"=Q:", L"Q:\\some dir"));
  ASSERT_TRUE(SetEnvironmentVariableW(L"VOZIZU_TEST_SURROGATE", unpaired.c_str()));
  ASSERT_TRUE(set_env("VOZIZU_TEST_CASE", "upper").ok());

  const Result<std::vector<EnvFailure>> set =
      set_envs({{"vozizu_test_case", "lower"}, {"=R:", "R:\\other"}, {"VOZIZU_TEST_ADDED", "added"}});
  ASSERT_TRUE(set.ok()) << set.error().message;
  EXPECT_TRUE(set->empty());

  EXPECT_EQ(wide_env(L"=Q:"), L"Q:\\some dir");
  EXPECT_EQ(wide_env(L"=R:"), L"R:\\other");
  EXPECT_EQ(wide_env(L"VOZIZU_TEST_SURROGATE"), unpaired);
  EXPECT_EQ(get_env("VOZIZU_TEST_CASE")->value, "lower");
  EXPECT_EQ(get_env("VOZIZU_TEST_ADDED")->value, "added");
  const auto vars = environment();
  EXPECT_EQ(
      std::count_if(vars.begin(), vars.end(),
                    [](const auto& var) { return var.first == "vozizu_test_case" || var.first == "VOZIZU_TEST_CASE"; }),
      1);
  // The block stays sorted by name, as the system keeps it.
  std::vector<std::string> names;
  for (const auto& var : vars) {
    if (!var.first.starts_with('=')) names.push_back(var.first);
  }
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return std::toupper(static_cast<unsigned char>(x)) < std::toupper(static_cast<unsigned char>(y));
    });
  }));
}
#endif

}  // namespace
}  // namespace vozizu::platform
