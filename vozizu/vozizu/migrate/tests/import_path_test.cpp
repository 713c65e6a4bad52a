#include "vozizu/migrate/import_path.h"

#include <gtest/gtest.h>

#include <optional>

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

}  // namespace
}  // namespace vozizu::migrate
