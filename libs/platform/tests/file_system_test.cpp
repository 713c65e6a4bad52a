#include "vozizu/platform/file_system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "vozizu/base/temp_folder.h"

#ifndef _WIN32
#include <fcntl.h>
#endif

namespace vozizu::platform {
namespace {

TEST(CreateFileForWriting, TruncatesAndIsNotInheritedByChildren) {
  const std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / "vozizu-file-test.bin";
  {
    std::ofstream old(path, std::ios::binary);
    old << "old content";
  }
  std::FILE* file = create_file_for_writing(path);
  ASSERT_NE(file, nullptr);
#ifndef _WIN32
  EXPECT_NE(::fcntl(::fileno(file), F_GETFD) & FD_CLOEXEC, 0);
#endif
  std::fputs("new\n", file);
  std::fclose(file);
  {
    std::ifstream read(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(read), {}), "new\n");
  }
  std::filesystem::remove(path);
}

// Symbolic links need a privilege on Windows (and Wine may not offer them): such tests are skipped when
// the link cannot be made.
bool make_link(const std::filesystem::path& target, const std::filesystem::path& link, bool to_folder) {
  std::error_code error;
  if (to_folder) {
    std::filesystem::create_directory_symlink(target, link, error);
  } else {
    std::filesystem::create_symlink(target, link, error);
  }
  return !error;
}

TEST(FileSystem, EntryKinds) {
  const vozizu::TempFolder folder;
  const std::filesystem::path file = folder.write("sub/file.toml", "x");
  struct Case {
    const char* name;
    std::filesystem::path path;
    bool exists;
    bool regular;
  };
  const Case cases[] = {
      {"file", file, true, true},
      {"folder", folder.path() / "sub", true, false},
      {"missing", folder.path() / "missing.toml", false, false},
      {"missing folder on the way", folder.path() / "none" / "file.toml", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(entry_exists(c.path), c.exists);
    EXPECT_EQ(regular_file_exists(c.path), c.regular);
    EXPECT_FALSE(is_symbolic_link(c.path));
  }
}

TEST(FileSystem, CanonicalPathIsOneSpellingPerFile) {
  const vozizu::TempFolder folder;
  const std::filesystem::path file = folder.write("sub/file.toml", "x");
  const std::optional<std::filesystem::path> canonical = canonical_path(file);
  ASSERT_TRUE(canonical.has_value());
  EXPECT_TRUE(is_absolute_path(*canonical)) << path_text(*canonical);
  EXPECT_EQ(canonical->filename(), std::filesystem::path("file.toml"));
  // The short form, not the long-path prefix.
  EXPECT_FALSE(path_text(*canonical).starts_with("\\\\?\\")) << path_text(*canonical);

  const std::filesystem::path spellings[] = {
      folder.path() / "sub" / "." / "file.toml",
      folder.path() / "sub" / ".." / "sub" / "file.toml",
#ifdef _WIN32
      // Letter case does not tell files apart on Windows: the stored case comes back.
      folder.path() / "SUB" / "FILE.TOML",
      path_from_text(path_text(file.parent_path()) + "/file.toml"),
#endif
  };
  for (const std::filesystem::path& spelling : spellings) {
    SCOPED_TRACE(path_text(spelling));
    EXPECT_EQ(canonical_path(spelling), canonical);
  }
  EXPECT_EQ(canonical_path(folder.path() / "sub"), canonical->parent_path());
  EXPECT_EQ(canonical_path(folder.path() / "missing.toml"), std::nullopt);
}

TEST(FileSystem, LinksAreSeenAndResolved) {
  const vozizu::TempFolder folder;
  const std::filesystem::path target = folder.write("real/file.toml", "x");
  const std::filesystem::path link = folder.path() / "link.toml";
  const std::filesystem::path folder_link = folder.path() / "folder-link";
  const std::filesystem::path dangling = folder.path() / "dangling.toml";
  if (!make_link(target, link, false) || !make_link(folder.path() / "real", folder_link, true) ||
      !make_link(folder.path() / "gone.toml", dangling, false)) {
    GTEST_SKIP() << "symbolic links cannot be made here";
  }
  EXPECT_TRUE(is_symbolic_link(link));
  EXPECT_TRUE(is_symbolic_link(folder_link));
  EXPECT_TRUE(is_symbolic_link(dangling));
  EXPECT_FALSE(is_symbolic_link(target));
  // The kind is the target's.
  EXPECT_TRUE(regular_file_exists(link));
  EXPECT_FALSE(regular_file_exists(folder_link));
  EXPECT_FALSE(regular_file_exists(dangling));
  EXPECT_EQ(canonical_path(link), canonical_path(target));
  EXPECT_EQ(canonical_path(folder_link / "file.toml"), canonical_path(target));
  EXPECT_EQ(canonical_path(dangling), std::nullopt);
}

}  // namespace
}  // namespace vozizu::platform
