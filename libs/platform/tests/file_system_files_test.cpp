/*
 * Tests the platform file operations against a fresh folder for each test. The fixture builds the
 * folder under the system temp directory, creates it before the test body runs and removes it with
 * everything in it afterwards. The tests check is_directory, exclusive creation for append, the
 * result of delete_file and the process information that the folder name itself depends on.
 */
#include "vozizu/platform/environment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "vozizu/platform/file_system.h"

namespace vozizu::platform {
namespace {

class FileSystemFilesTest : public ::testing::Test {
 protected:
  FileSystemFilesTest() {
    // The process id and the running test's name keep runs and tests apart, e.g. process 1234 in
    // IsDirectoryOnlyForFolders gets "vozizu-file-ops-1234-IsDirectoryOnlyForFolders".
    folder_ = temp_directory() / ("vozizu-file-ops-" + std::to_string(current_process_id()) + "-" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
  }
  ~FileSystemFilesTest() override {
    // The error_code overload reports failure instead of throwing, so a folder that cannot be
    // removed cannot throw from the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  std::filesystem::path folder_;
};

TEST_F(FileSystemFilesTest, IsDirectoryOnlyForFolders) {
  const auto file = folder_ / "f.txt";
  // The temporary stream is closed at the end of the statement, so the file exists with its byte
  // before the checks.
  std::ofstream(file) << "x";
  EXPECT_TRUE(platform::is_directory(folder_));
  EXPECT_FALSE(platform::is_directory(file));
  EXPECT_FALSE(platform::is_directory(folder_ / "missing"));
}

TEST_F(FileSystemFilesTest, CreateNewAppendsAndRefusesAnExistingFile) {
  const auto path = folder_ / "new.log";
  auto created = create_new_file_for_append(path);
  ASSERT_TRUE(created.ok()) << created.error().message;
  std::fputs("a\n", created.value());
  std::fclose(created.value());
  EXPECT_EQ(read_file(path).bytes, "a\n");

  // The path now exists, so creation must fail with the OS error in its message and leave the
  // first content as it was.
  auto again = create_new_file_for_append(path);
  ASSERT_FALSE(again.ok());
  EXPECT_THAT(again.error().message, ::testing::HasSubstr("(os error "));
  EXPECT_EQ(read_file(path).bytes, "a\n");
}

TEST_F(FileSystemFilesTest, DeleteFileReportsWhetherItRemovedOne) {
  const auto path = folder_ / "gone.txt";
  std::ofstream(path) << "x";
  EXPECT_TRUE(delete_file(path));
  EXPECT_FALSE(entry_exists(path));
  // Nothing is left to remove, so false.
  EXPECT_FALSE(delete_file(path));
}

TEST(ProcessInfo, TempDirectoryExistsAndProcessIdIsSet) {
  EXPECT_TRUE(platform::is_directory(temp_directory()));
  EXPECT_NE(current_process_id(), 0u);
}

}  // namespace
}  // namespace vozizu::platform
