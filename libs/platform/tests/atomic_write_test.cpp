/*
 * Tests write_file_atomically in a fresh folder per test: creating and replacing a file, refusing
 * to overwrite under ExistingFile::Keep at the rename step, failing at temporary-file creation
 * when the folder is missing, and writing through a symbolic link. After each call, names() lists
 * the folder to show that only the expected entries remain.
 */
#include "vozizu/platform/atomic_write.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#endif

namespace vozizu::platform {
namespace {

// A folder of the test's own, removed when the test ends.
class AtomicWriteTest : public ::testing::Test {
 protected:
  AtomicWriteTest() {
    std::random_device random;
    // A random number in the folder name keeps tests that share TempDir from sharing a folder.
    folder_ = std::filesystem::path(::testing::TempDir()) / ("vozizu-atomic-" + std::to_string(random()));
    std::filesystem::create_directories(folder_);
  }
  ~AtomicWriteTest() override {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing if removal fails.
    std::filesystem::remove_all(folder_, ignored);
  }

  std::filesystem::path file(const char* name) const { return folder_ / name; }
  static void write(const std::filesystem::path& path, const std::string& bytes) {
    // Binary mode writes the bytes unchanged, and trunc lets shorter content fully replace longer
    // content.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  static std::string read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The names in the folder: a temporary file left behind shows up here.
  std::vector<std::string> names() const {
    std::vector<std::string> result;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
      result.push_back(entry.path().filename().string());
    }
    // Sorting makes the comparison independent of the directory's iteration order.
    std::sort(result.begin(), result.end());
    return result;
  }

  std::filesystem::path folder_;
};

TEST_F(AtomicWriteTest, CreatesOrReplacesAndLeavesNoTemporaryFile) {
  struct Case {
    const char* name;
    bool exists_before;
    ExistingFile existing;
  };
  // Keep with no file present must succeed, so Keep refuses only a target that already exists.
  const Case cases[] = {
      {"new file, replace allowed", false, ExistingFile::Replace},
      {"new file, keep existing", false, ExistingFile::Keep},
      {"existing file replaced", true, ExistingFile::Replace},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path path = file("config.toml");
    // Each case starts from the state that exists_before describes. remove on a missing file
    // returns false instead of throwing.
    std::filesystem::remove(path);
    // The old text is longer than the new one, so a leftover tail would show if replacing did not
    // truncate.
    if (c.exists_before) write(path, "old text that is longer than the new one\n");
    const std::optional<AtomicWriteError> error = write_file_atomically(path, "new\r\ntext\n", c.existing);
    // The message is streamed only when the assertion fails, which is exactly when error holds a
    // value.
    ASSERT_FALSE(error.has_value()) << error->message;
    // The "\r\n" checks that line endings pass through untranslated.
    EXPECT_EQ(read(path), "new\r\ntext\n");
    EXPECT_EQ(names(), std::vector<std::string>{"config.toml"});
  }
}

TEST_F(AtomicWriteTest, KeepingAnExistingFileFailsAtTheRenameAndChangesNothing) {
  const std::filesystem::path path = file("config.toml");
  write(path, "old");
  const std::optional<AtomicWriteError> error = write_file_atomically(path, "new", ExistingFile::Keep);
  ASSERT_TRUE(error.has_value());
  // The temporary file was written, but the rename was refused because the target exists.
  EXPECT_EQ(error->step, AtomicWriteError::Step::Rename);
  // The message carries the operating system's error code.
  EXPECT_NE(error->message.find("(os error "), std::string::npos) << error->message;
  EXPECT_EQ(read(path), "old");
  EXPECT_EQ(names(), std::vector<std::string>{"config.toml"});
}

TEST_F(AtomicWriteTest, AMissingFolderFailsToCreateTheTemporaryFile) {
  // Uses the default ExistingFile argument. The parent folder does not exist, so not even the
  // temporary file can be created.
  const std::optional<AtomicWriteError> error = write_file_atomically(file("missing") / "config.toml", "new");
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->step, AtomicWriteError::Step::CreateTemporary);
  EXPECT_NE(error->message.find("(os error "), std::string::npos) << error->message;
  // A failed creation leaves nothing behind in the test folder.
  EXPECT_TRUE(names().empty());
}

// Replacing a configuration file that is a link (a dotfiles checkout, say) writes the file it
// leads to: the link stays a link.
TEST_F(AtomicWriteTest, ALinkedFileIsReplacedThroughTheLink) {
  std::filesystem::create_directories(folder_ / "dotfiles");
  const std::filesystem::path target = folder_ / "dotfiles" / "config.toml";
  write(target, "old");
  const std::filesystem::path link = file("config.toml");
  std::error_code error_code;
  // The link target is relative, so it resolves from the link's own folder.
  std::filesystem::create_symlink(std::filesystem::path("dotfiles") / "config.toml", link, error_code);
  // Creating symbolic links can fail on some systems and accounts, and the test is skipped there.
  if (error_code) GTEST_SKIP() << "symbolic links are not available here: " << error_code.message();

  const std::optional<AtomicWriteError> error = write_file_atomically(link, "new");
  ASSERT_FALSE(error.has_value()) << error->message;
  // The link is still a link and was not replaced by a regular file.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(read(target), "new");
  EXPECT_EQ(read(link), "new");
  EXPECT_EQ(names(), (std::vector<std::string>{"config.toml", "dotfiles"}));
}

}  // namespace
}  // namespace vozizu::platform
