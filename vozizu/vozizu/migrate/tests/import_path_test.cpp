#include "vozizu/migrate/import_path.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "vozizu/platform/file_system.h"

namespace vozizu::migrate {
namespace {

TEST(ExpandTildePath, ResolvesHomeAndTheImportingFilesFolder) {
#ifdef _WIN32
  const std::filesystem::path root = "C:\\";
#else
  const std::filesystem::path root = "/";
#endif
  const std::filesystem::path config = root / "cfg" / "vozizu.toml";
  const std::filesystem::path home = root / "home" / "me";
  struct Case {
    const char* import;
    std::optional<std::filesystem::path> home;
    std::filesystem::path expected;
  };
  const Case cases[] = {
      {"~/themes/dark.toml", home, home / "themes" / "dark.toml"},
      {"~", home, home},
      {"dark.toml", home, root / "cfg" / "dark.toml"},
      {"themes/dark.toml", home, root / "cfg" / "themes" / "dark.toml"},
      {"~user/dark.toml", home, root / "cfg" / "~user" / "dark.toml"},
      // No home folder known: "~" is an ordinary folder name next to the file.
      {"~/dark.toml", std::nullopt, root / "cfg" / "~" / "dark.toml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.import);
    EXPECT_EQ(expand_tilde_path(config, c.import, c.home).lexically_normal(), c.expected.lexically_normal());
  }
  const std::filesystem::path absolute = root / "other" / "x.toml";
  EXPECT_EQ(expand_tilde_path(config, platform::path_text(absolute), home), absolute);
  // A file given without a folder has its imports beside it, in the working folder.
  EXPECT_EQ(expand_tilde_path("vozizu.toml", "dark.toml", home), std::filesystem::path("dark.toml"));
}

// A converted file's list keeps each import as written, naming the TOML file a converted one became.
TEST(ConvertedImportText, KeepsTheFormWrittenAndNamesTheNewFile) {
#ifdef _WIN32
  const std::filesystem::path root = "C:\\";
#else
  const std::filesystem::path root = "/";
#endif
  const std::filesystem::path folder = root / "cfg";
  const std::filesystem::path home = root / "home" / "me";
  const std::filesystem::path absolute = root / "other" / "extra.yml";
  struct Case {
    const char* name;
    std::string import;
    std::filesystem::path import_path;
    std::optional<std::filesystem::path> new_path;
    std::string expected;
  };
  const Case cases[] = {
      {"relative with a folder", "sub/extra.yml", folder / platform::path_from_text("sub/extra.yml"),
       folder / platform::path_from_text("sub/extra.toml"), "sub/extra.toml"},
      {"backslashes", "sub\\extra.yml", folder / platform::path_from_text("sub\\extra.yml"),
       folder / platform::path_from_text("sub\\extra.toml"), "sub\\extra.toml"},
      {"under home", "~/extra.yml", home / "extra.yml", home / "extra.toml", "~/extra.toml"},
      {"absolute", platform::path_text(absolute), absolute, root / "other" / "extra.toml",
       platform::path_text(root / "other" / "extra.toml")},
      // Made when the file was met as "extra.yml": the same file.
      {"another spelling of the name", "./extra.yml", folder / "." / "extra.yml", folder / "extra.toml",
       "./extra.toml"},
      {"not converted", "extra.toml", folder / "extra.toml", std::nullopt, "extra.toml"},
      // Made under the name the link points to: "link.toml" names nothing, the YAML file still loads.
      {"a link to a converted file", "link.yml", folder / "link.yml", folder / "extra.toml", "link.yml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(converted_import_text(c.import, c.import_path, c.new_path), c.expected);
  }
}

}  // namespace
}  // namespace vozizu::migrate
