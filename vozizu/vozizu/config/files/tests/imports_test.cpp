// A file's import list (which key, errors for the list and for elements, the depth budget, where
// paths resolve) and the merge of an imported tree under its importer.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vozizu/config/core/toml.h"
#include "vozizu/config/files/imports.h"
#include "vozizu/platform/file_system.h"

namespace vozizu::config {
namespace {

Value toml_value(std::string_view text) {
  Result<Table> parsed = parse_toml(text);
  EXPECT_TRUE(parsed.ok()) << text;
  return parsed.ok() ? Value(std::move(parsed).value()) : Value();
}

std::filesystem::path native(std::string_view text) { return platform::path_from_text(std::string(text)); }

#ifdef _WIN32
constexpr const char* kRoot = "C:\\";
#else
constexpr const char* kRoot = "/";
#endif

TEST(Imports, ListsAndTheirErrors) {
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
  for (std::size_t i = 0; i < absolute_toml.size(); ++i) {
    if (absolute_toml[i] == '\\') absolute_toml.insert(i++, "\\");
  }
  const Case cases[] = {
      {"no import", "x = 1", 5, std::nullopt, {}},
      {"empty array at depth 0", "import = []", 0, std::nullopt, {}},
      {"single string", "import = \"a.toml\"", 5, "Invalid import type: expected a sequence", {}},
      {"depth spent", "import = [\"a.toml\"]", 0, "Exceeded maximum configuration import depth", {}},
      {"elements in order",
       "import = [\"a.toml\", 3, \"sub/b.toml\"]",
       5,
       std::nullopt,
       {folder / "a.toml", element_error, folder / native("sub/b.toml")}},
      {"general import", "general.import = [\"g.toml\"]", 1, std::nullopt, {folder / "g.toml"}},
      {"top level wins", "import = [\"t.toml\"]\ngeneral.import = [\"g.toml\"]", 5, std::nullopt, {folder / "t.toml"}},
      {"empty general table", "general = {}", 5, std::nullopt, {}},
      {"home prefix",
       "import = [\"~/x/y.toml\", \"~x.toml\"]",
       5,
       std::nullopt,
       {home / native("x/y.toml"), folder / "~x.toml"}},
      {"absolute path unchanged", "import = [\"" + absolute_toml + "\"]", 5, std::nullopt, {absolute}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Value tree = toml_value(c.toml);
    const ImportList list = imports(*tree.as_table(), file, c.depth, home);
    EXPECT_EQ(list.error, c.error);
    EXPECT_EQ(list.entries, c.entries);
  }

  // Without a home folder a "~/" path is taken literally, relative to the importer.
  const ImportList no_home = imports(*toml_value("import = [\"~/y.toml\"]").as_table(), file, 5, std::nullopt);
  EXPECT_EQ(no_home.entries, (std::vector<ImportEntry>{folder / native("~/y.toml")}));
}

#ifdef _WIN32
TEST(Imports, WindowsAbsolutePathsNeedADriveAndARoot) {
  const std::filesystem::path file = native("C:\\cfg\\main.toml");
  const ImportList list =
      imports(*toml_value("import = ['\\x.toml', 'D:y.toml', 'D:\\z.toml', '\\\\srv\\share\\w.toml']").as_table(), file,
              5, std::nullopt);
  EXPECT_EQ(list.entries,
            (std::vector<ImportEntry>{native("C:\\cfg") / native("\\x.toml"), native("C:\\cfg") / native("D:y.toml"),
                                      native("D:\\z.toml"), native("\\\\srv\\share\\w.toml")}));
}
#endif

TEST(Merge, TablesByKeyArraysConcatenatedOtherwiseTheReplacement) {
  struct Case {
    const char* name;
    std::string base;
    std::string replacement;
    std::string expected;
  };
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

}  // namespace
}  // namespace vozizu::config
