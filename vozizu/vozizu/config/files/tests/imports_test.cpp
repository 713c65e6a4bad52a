// A file's import list (which key, errors for the list and for elements, the depth budget, where
// paths resolve) and the merge of imported trees under their importer, pairwise and as a list.

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vozizu/base/test_rounds.h"
#include "vozizu/config/core/toml.h"
#include "vozizu/config/files/imports.h"
#include "vozizu/platform/file_system.h"

namespace vozizu::config {
namespace {

// Parses a TOML document into a table Value; a parse error is recorded as a non-fatal failure
// naming the text, and a default-constructed Value is returned so the case still runs and fails at
// its comparisons.
Value toml_value(std::string_view text) {
  Result<Table> parsed = parse_toml(text);
  EXPECT_TRUE(parsed.ok()) << text;
  return parsed.ok() ? Value(std::move(parsed).value()) : Value();
}

// Builds paths through the platform's text conversion, so a text like "sub/b.toml" gets this
// system's separators before it is joined to a folder.
std::filesystem::path native(std::string_view text) { return platform::path_from_text(std::string(text)); }

#ifdef _WIN32
// A root that makes the test's paths absolute here: on Windows an absolute path needs both a drive
// and a root, as the Windows-only test shows.
constexpr const char* kRoot = "C:\\";
#else
constexpr const char* kRoot = "/";
#endif

TEST(Imports, ListsAndTheirErrors) {
  // Relative imports in every case resolve against folder, the importer's parent, as the expected
  // entries show.
  const std::filesystem::path file = native(std::string(kRoot) + "cfg") / "main.toml";
  const std::filesystem::path folder = file.parent_path();
  const std::filesystem::path home = native(std::string(kRoot) + "home");
  const std::filesystem::path absolute = native(std::string(kRoot) + "abs") / "x.toml";
  const std::string absolute_text = platform::path_text(absolute);
  struct Case {
    const char* name;
    std::string toml;
    unsigned depth;
    std::optional<std::string> error;
    std::vector<ImportEntry> entries;
  };
  const std::string element_error = "Invalid import element type: expected path string";
  std::string absolute_toml = absolute_text;
  // Doubles each backslash so the path survives inside a TOML basic string: insert uses i and then
  // moves it onto the inserted copy, and the loop step passes the original, so C:\abs becomes
  // C:\\abs and no backslash is doubled twice. POSIX paths have none.
  for (std::size_t i = 0; i < absolute_toml.size(); ++i) {
    if (absolute_toml[i] == '\\') absolute_toml.insert(i++, "\\");
  }
  // The depth is the budget left to the importer: zero still accepts an empty list but refuses any
  // non-empty one. A bad element becomes an error entry in its place without stopping the list, a
  // top-level import hides general.import, and only a "~/" prefix is expanded against home.
  const Case cases[] = {
      {"no import", "x = 1", 5, std::nullopt, {}},
      {"empty array at depth 0", "import = []", 0, std::nullopt, {}},
      {"single string", "import = \"a.toml\"", 5, "Invalid import type: expected a sequence", {}},
      {"depth spent", "import = [\"a.toml\"]", 0, "Exceeded maximum configuration import depth", {}},
      {"elements in order",
       "import = [\"a.toml\", 3, \"sub/b.toml\"]",
       5,
       std::nullopt,
       {ImportPath{"a.toml", folder / "a.toml"}, element_error,
        ImportPath{"sub/b.toml", folder / native("sub/b.toml")}}},
      {"general import", "general.import = [\"g.toml\"]", 1, std::nullopt, {ImportPath{"g.toml", folder / "g.toml"}}},
      {"top level wins",
       "import = [\"t.toml\"]\ngeneral.import = [\"g.toml\"]",
       5,
       std::nullopt,
       {ImportPath{"t.toml", folder / "t.toml"}}},
      {"empty general table", "general = {}", 5, std::nullopt, {}},
      {"home prefix",
       "import = [\"~/x/y.toml\", \"~x.toml\"]",
       5,
       std::nullopt,
       {ImportPath{"~/x/y.toml", home / native("x/y.toml")}, ImportPath{"~x.toml", folder / "~x.toml"}}},
      {"absolute path unchanged",
       "import = [\"" + absolute_toml + "\"]",
       5,
       std::nullopt,
       {ImportPath{absolute_text, absolute}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Value tree = toml_value(c.toml);
    // imports takes the parsed table, the importer's path, the depth left and an optional home
    // folder, and returns one list-level error plus the entries.
    const ImportList list = imports(*tree.as_table(), file, c.depth, home);
    EXPECT_EQ(list.error, c.error);
    EXPECT_EQ(list.entries, c.entries);
  }

  // Without a home folder a "~/" path is taken literally, relative to the importer.
  const ImportList no_home = imports(*toml_value("import = [\"~/y.toml\"]").as_table(), file, 5, std::nullopt);
  EXPECT_EQ(no_home.entries, (std::vector<ImportEntry>{ImportPath{"~/y.toml", folder / native("~/y.toml")}}));
}

#ifdef _WIN32
TEST(Imports, WindowsAbsolutePathsNeedADriveAndARoot) {
  // A path with a root but no drive, or a drive but no root, is joined to the importer's folder;
  // only drive-and-root and share paths stay as written.
  const std::filesystem::path file = native("C:\\cfg\\main.toml");
  const ImportList list =
      imports(*toml_value("import = ['\\x.toml', 'D:y.toml', 'D:\\z.toml', '\\\\srv\\share\\w.toml']").as_table(), file,
              5, std::nullopt);
  EXPECT_EQ(list.entries,
            (std::vector<ImportEntry>{ImportPath{"\\x.toml", native("C:\\cfg") / native("\\x.toml")},
                                      ImportPath{"D:y.toml", native("C:\\cfg") / native("D:y.toml")},
                                      ImportPath{"D:\\z.toml", native("D:\\z.toml")},
                                      ImportPath{"\\\\srv\\share\\w.toml", native("\\\\srv\\share\\w.toml")}}));
}
#endif

TEST(Merge, TablesByKeyArraysConcatenatedOtherwiseTheReplacement) {
  struct Case {
    const char* name;
    std::string base;
    std::string replacement;
    std::string expected;
  };
  // The second argument wins wherever the kinds differ; only two tables merge key by key and only
  // two arrays join, base first.
  const Case cases[] = {
      {"nested tables by key", "a.x = 1\na.y = 2\nb = 1", "a.y = 3\na.z = 4\nc = 1",
       "a.x = 1\na.y = 3\na.z = 4\nb = 1\nc = 1"},
      {"arrays concatenated, base first", "l = [1, 2]\nt.l = [\"a\"]", "l = [3]\nt.l = [\"b\"]",
       "l = [1, 2, 3]\nt.l = [\"a\", \"b\"]"},
      {"scalar replaces table", "a.x = 1", "a = 2", "a = 2"},
      {"table replaces scalar", "a = 2", "a.x = 1", "a.x = 1"},
      {"table replaces array", "a = [1]", "a.x = 1", "a.x = 1"},
      {"array replaces scalar", "a = 1", "a = [1]", "a = [1]"},
      {"interleaved keys keep their order", "a = 1\nc = 3\nt.b = 1\nt.d = 1", "b = 2\nd = 4\nt.a = 2\nt.c = 2",
       "a = 1\nb = 2\nc = 3\nd = 4\nt.a = 2\nt.b = 1\nt.c = 2\nt.d = 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(merge(toml_value(c.base), toml_value(c.replacement)), toml_value(c.expected));
  }
}

// The pairwise merge as it was written before lists were merged in one pass: both tables' sorted
// entries walked side by side. The list merge must give what folding with it gives.
Value reference_merge(Value base, Value replacement) {
  // Both tables: take_entries is relied on to give entries in key order, so one side-by-side pass
  // merges them, recursing where a key is in both. Base {a, c} with replacement {b} gives a, b, c.
  if (base.as_table() != nullptr && replacement.as_table() != nullptr) {
    std::vector<TableEntry> base_entries = base.as_table()->take_entries();
    std::vector<TableEntry> replacement_entries = replacement.as_table()->take_entries();
    std::vector<TableEntry> merged;
    auto b = base_entries.begin();
    auto r = replacement_entries.begin();
    while (b != base_entries.end() || r != replacement_entries.end()) {
      if (r == replacement_entries.end() || (b != base_entries.end() && b->key < r->key)) {
        merged.push_back(std::move(*b++));
      } else if (b == base_entries.end() || r->key < b->key) {
        merged.push_back(std::move(*r++));
      } else {
        merged.push_back(TableEntry{std::move(b->key), reference_merge(std::move(b->value), std::move(r->value))});
        ++b;
        ++r;
      }
    }
    return Value(Table::from_entries(std::move(merged)));
  }
  // Two arrays: the replacement's elements go after the base's. Any other pair, a scalar over a
  // table included, gives the replacement outright.
  if (Array* base_array = base.as_array(); base_array != nullptr && replacement.as_array() != nullptr) {
    base_array->insert(base_array->end(), replacement.as_array()->begin(), replacement.as_array()->end());
    return base;
  }
  return replacement;
}

Value reference_fold(const std::vector<Value>& values) {
  // An empty list folds to an empty table, which is what the "none" case's empty document parses
  // to.
  if (values.empty()) return Value(Table{});
  Value result = values.front();
  // A left fold: each value lands on everything before it, so a table between two arrays first
  // replaces the first array and is then replaced by the second.
  for (std::size_t i = 1; i < values.size(); ++i) result = reference_merge(std::move(result), values[i]);
  return result;
}

// A compact text of the value, for failure messages.
std::string describe(const Value& value) {
  if (const Table* table = value.as_table()) {
    std::string text = "{";
    for (const TableEntry& entry : *table) text += entry.key + "=" + describe(entry.value) + " ";
    return text + "}";
  }
  if (const Array* array = value.as_array()) {
    std::string text = "[";
    for (const Value& element : *array) text += describe(element) + " ";
    return text + "]";
  }
  if (const std::string* text = value.as_string()) return "'" + *text + "'";
  if (const std::int64_t* number = value.as_integer()) return std::to_string(*number);
  if (const bool* flag = value.as_bool()) return *flag ? "true" : "false";
  // Kinds without an accessor above show as a question mark; the text is only for failure
  // messages.
  return "?";
}

std::string describe(const std::vector<Value>& values) {
  std::string text;
  for (const Value& value : values) text += describe(value) + " ; ";
  return text;
}

TEST(MergeAll, FoldsTheValuesInOrder) {
  struct Case {
    const char* name;
    std::vector<std::string> values;  // TOML documents
    std::string expected;
  };
  const Case cases[] = {
      {"none", {}, ""},
      {"one", {"a.x = [1]\nb = 1"}, "a.x = [1]\nb = 1"},
      {"later wins, keys add up",
       {"a = 1\nt.x = 1", "a = 2\nt.y = 2", "a = 3\nb = 3"},
       "a = 3\nb = 3\nt.x = 1\nt.y = 2"},
      {"arrays joined in order", {"l = [1]", "l = [2, 3]", "m = 1", "l = []", "l = [4]"}, "l = [1, 2, 3, 4]\nm = 1"},
      // A table between two arrays replaces the first and is replaced by the second: merging the
      // last two first would join the arrays instead, so the order of the fold matters.
      {"array, table, array", {"l = [1]", "l.x = 1", "l = [2]"}, "l = [2]"},
      {"table, array, table", {"t.x = 1", "t = [1]", "t.y = 2"}, "t.y = 2"},
      {"scalar cuts a run of arrays", {"l = [1]", "l = 2", "l = [3]", "l = [4]"}, "l = [3, 4]"},
      {"scalar cuts a run of tables", {"t.x = 1", "t = 'a'", "t.y = 2", "t.z = 3"}, "t.y = 2\nt.z = 3"},
      {"nested runs",
       {"t.u.l = [1]\nt.u.a = 1", "t.u.l = [2]", "t.u = 1", "t.u.l = [3]", "t.u.l = [4]\nt.v = 1"},
       "t.u.l = [3, 4]\nt.v = 1"},
      {"keys of the files interleave",
       {"\"\u00e9\" = 1\nb = 1", "B = 2\n\"\u00e9\" = 2\na = 2"},
       "B = 2\na = 2\nb = 1\n\"\u00e9\" = 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Value> values;
    for (const std::string& text : c.values) values.push_back(toml_value(text));
    const Value expected = toml_value(c.expected);
    // The reference fold is checked against the expected documents too, so the random test below
    // compares merge_all with a fold that passes all these cases.
    EXPECT_EQ(reference_fold(values), expected);
    const Value merged = merge_all(values);
    EXPECT_EQ(merged, expected) << describe(merged);
  }

  // Values that are not tables.
  EXPECT_EQ(merge_all({Value(1), Value(Array{2}), Value(Array{3})}), Value(Array{2, 3}));
  EXPECT_EQ(merge_all({Value(Array{1}), Value(Table{{"a", 1}})}), Value(Table{{"a", 1}}));
  EXPECT_EQ(merge_all({Value(Table{{"a", 1}}), Value("x")}), Value("x"));
}

// Random values of every kind the merge tells apart, with few keys so that they collide often.
class ValueGenerator {
 public:
  // Tables built at this depth draw up to six entries, deeper ones up to three; depth counts down
  // toward zero, where no table is drawn.
  static constexpr int kTopDepth = 3;

  explicit ValueGenerator(std::uint32_t seed) : random_(seed) {}

  Value value(int depth) {
    // At depth 0 only kinds 0 to 3 can come up, so the recursion ends; above it two draws in six,
    // 4 and 5, give a table one level down.
    switch (pick(depth > 0 ? 6 : 4)) {
      // Integers 0 to 2, strings "p" or "q" and two booleans: few values, so equal scalars meet
      // often.
      case 0: return Value(static_cast<std::int64_t>(pick(3)));
      case 1: return Value(std::string(1, static_cast<char>('p' + pick(2))));
      case 2: return Value(pick(2) == 0);
      case 3: {
        Array array;
        for (std::size_t n = pick(3); n > 0; --n) array.emplace_back(static_cast<std::int64_t>(pick(3)));
        return Value(std::move(array));
      }
      default: return Value(table(depth - 1));
    }
  }

  Table table(int depth) {
    static const char* const kKeys[] = {"a", "b", "B", "\xC3\xA9"};
    std::vector<TableEntry> entries;
    // Larger at the top, where many values meet.
    for (std::size_t n = pick(depth >= kTopDepth ? 7 : 4); n > 0; --n) {
      entries.push_back(TableEntry{kKeys[pick(4)], value(depth)});
    }
    return Table::from_entries(std::move(entries));
  }

  // A uniform draw from 0 to count - 1; count must be at least one.
  std::size_t pick(std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_); }

 private:
  // One engine for every draw, so the fixed seed gives the same values on each run.
  std::mt19937 random_;
};

TEST(MergeAll, AgreesWithThePairwiseFoldOnRandomValues) {
  ValueGenerator generator(20260704);
  const std::size_t rounds = vozizu::test_rounds(20000);
  int mismatches = 0;
  // Stops after five mismatches so a broken merge does not flood the output.
  for (std::size_t round = 0; round < rounds && mismatches < 5; ++round) {
    // Mostly tables, as files are; sometimes any value. Enough of them, at times, that a level
    // gathers more entries than a sort handles by plain insertion.
    std::vector<Value> values;
    // Zero to nine values per round, so the empty list and single values are covered as well.
    for (std::size_t n = generator.pick(10); n > 0; --n) {
      values.push_back(generator.pick(4) == 0 ? generator.value(ValueGenerator::kTopDepth)
                                              : Value(generator.table(ValueGenerator::kTopDepth)));
    }
    const Value expected = reference_fold(values);
    const Value merged = merge_all(values);
    if (merged != expected) {
      ++mismatches;
      ADD_FAILURE() << "values: " << describe(values) << "\nmerged: " << describe(merged)
                    << "\nexpected: " << describe(expected);
    }
    // With exactly two values the pairwise merge must also give the fold's result.
    if (values.size() == 2) {
      EXPECT_EQ(merge(values[0], values[1]), expected);
    }
  }
}

}  // namespace
}  // namespace vozizu::config
