// Fields with rules beyond the plain ones: keys only run-time replacement may set, removed keys that
// always warn, and errors that carry the path of keys inside an entry read on its own.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "config/core/tests/config_test_support.h"
#include "vozizu/config/core/errors.h"
#include "vozizu/config/core/readers.h"
#include "vozizu/config/core/record.h"

namespace vozizu::config {
namespace {

using log::CapturedRecord;
using log::Level;
using testing::config_error;
using testing::read_logged;
using testing::replace_logged;
using testing::unused_key;

// Removal text given to `removed_field` for "old"; `removed_warning` wraps it as the Warn record
// under target "vozizu_config_derive" that a file read of "old" is expected to log.
constexpr std::string_view kRemoved = "Config warning: old has been removed";

CapturedRecord removed_warning() { return {Level::Warn, "vozizu_config_derive", std::string(kRemoved)}; }

// One-field record used only as the flattened group of `WithGroup`, so "title" is the key that
// left-over keys can reach.
struct Group {
  std::string title = "T";
  static const Schema<Group>& schema() {
    static const Schema<Group> kSchema{value_field("title", &Group::title, read_string)};
    return kSchema;
  }
  bool operator==(const Group&) const = default;
};

// One field of each special kind: "old" is removed (still read and stored, then warned about),
// while "embed" and "ref" are override-only, so a file read ignores them but run-time replacement
// sets them.
struct Special {
  bool old = false;
  std::optional<std::uint32_t> embed;
  bool ref = false;

  static const Schema<Special>& schema() {
    static const Schema<Special> kSchema{
        removed_field("old", &Special::old, read_bool, kRemoved),
        override_only(optional_field("embed", &Special::embed, read_integer<std::uint32_t>)),
        override_only(value_field("ref", &Special::ref, read_bool)),
    };
    return kSchema;
  }
  bool operator==(const Special&) const = default;
};

// The same keys with a flattened group taking the left-over keys.
struct WithGroup {
  std::optional<std::uint32_t> embed;
  Group group;

  static const Schema<WithGroup>& schema() {
    // The first braces hold the record's own fields and `flattened` names the member that gets
    // every key those fields don't claim; for a file read an override-only key counts as
    // unclaimed.
    static const Schema<WithGroup> kSchema{
        {override_only(optional_field("embed", &WithGroup::embed, read_integer<std::uint32_t>))},
        flattened(&WithGroup::group),
    };
    return kSchema;
  }
  bool operator==(const WithGroup&) const = default;
};

// Override-only keys are reported exactly like unknown keys, sorted among them in byte order
// ("aa", "embed", "ref", "zz"), and the record keeps its defaults.
TEST(OverrideOnlyField, FilesAreToldTheKeyIsUnusedInItsPlace) {
  const auto [record, logs] = read_logged<Special>("zz = 1\nref = true\nembed = 5\naa = 1\n");
  EXPECT_EQ(record, Special{});
  EXPECT_EQ(logs,
            (std::vector<CapturedRecord>{unused_key("aa"), unused_key("embed"), unused_key("ref"), unused_key("zz")}));
}

// "embed" is passed on to the group as a left-over, the group doesn't know it either and reports
// it unused, while "title" is set there.
TEST(OverrideOnlyField, FlattenedGroupGetsTheKeyWithTheOtherLeftOvers) {
  const auto [record, logs] = read_logged<WithGroup>("embed = 5\ntitle = \"X\"\n");
  WithGroup expected;
  expected.group.title = "X";
  EXPECT_EQ(record, expected);
  EXPECT_EQ(logs, (std::vector<CapturedRecord>{unused_key("embed")}));
}

TEST(OverrideOnlyField, ReplacementSetsIt) {
  Special special;
  EXPECT_EQ(replace_logged(special, "embed = 7\nref = true\n").first, "");
  EXPECT_EQ(special.embed, 7u);
  EXPECT_TRUE(special.ref);
  // -1 fails the u32 reader, so the reader's text comes back and the earlier 7 stays.
  EXPECT_EQ(replace_logged(special, "embed = -1\n").first, "invalid value: integer `-1`, expected u32");
  EXPECT_EQ(special.embed, 7u);
  WithGroup with_group;
  // Replacement reaches the override-only key and the flattened group's key in one call.
  EXPECT_EQ(replace_logged(with_group, "embed = 3\ntitle = \"Y\"\n").first, "");
  EXPECT_EQ(with_group.embed, 3u);
  EXPECT_EQ(with_group.group.title, "Y");
}

// Only keys a file can set are listed: the removed "old" is one, override-only keys are not, and
// `WithGroup`'s only key comes from its group.
TEST(OverrideOnlyField, IsNoKeyOfTheFile) {
  EXPECT_EQ(record_keys<Special>(), std::vector<std::string>{"old"});
  EXPECT_EQ(record_keys<WithGroup>(), std::vector<std::string>{"title"});
}

TEST(RemovedField, WarnsAfterEveryReadOfTheKey) {
  struct Case {
    const char* toml;
    bool old;
    std::vector<CapturedRecord> logs;
  };
  const Case cases[] = {
      {"old = true", true, {removed_warning()}},
      {"old = false", false, {removed_warning()}},
      {"old = 1",
       false,
       {config_error("Config error: old: invalid type: integer `1`, expected a boolean"), removed_warning()}},
      // "none" is no way out of a plain field: an error, then the warning.
      {"old = \"none\"",
       false,
       {config_error("Config error: old: invalid type: string \"none\", expected a boolean"), removed_warning()}},
      {"", false, {}},
  };
  // The warning follows every read of "old", even a failed one, which logs its error first and
  // leaves the default false; an absent key logs nothing.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toml);
    const auto [record, logs] = read_logged<Special>(c.toml);
    EXPECT_EQ(record.old, c.old);
    EXPECT_EQ(logs, c.logs);
  }
}

// Replacement treats a removed field as an ordinary value and logs no warning.
TEST(RemovedField, ReplacementStoresWithoutWarning) {
  Special special;
  const auto [error, logs] = replace_logged(special, "old = true");
  EXPECT_EQ(error, "");
  EXPECT_TRUE(special.old);
  EXPECT_TRUE(logs.empty());
}

TEST(KeyPathError, RendersUntrimmedWithThePathOnItsOwnLine) {
  EXPECT_EQ((KeyPathError{"missing field `key`", {}}.render()), "missing field `key`\n");
  KeyPathError inner{"invalid type: integer `1`, expected a string", {}};
  // Each `under` call puts its key in front, so calling from the innermost key outward yields keys
  // outermost first ("binding", "mods"), which `render` joins with dots on a line after the
  // message; with no keys only the message and a newline remain.
  const KeyPathError outer = std::move(inner).under("mods").under("binding");
  EXPECT_EQ(outer.keys, (std::vector<std::string>{"binding", "mods"}));
  EXPECT_EQ(outer.render(), "invalid type: integer `1`, expected a string\nin `binding.mods`\n");
}

}  // namespace
}  // namespace vozizu::config
