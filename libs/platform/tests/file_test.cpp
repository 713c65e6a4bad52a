/*
 * Checks that create_file_for_writing from file.h replaces an existing file's content and gives a
 * close-on-exec stream on POSIX, then removes the file it wrote.
 */
#include "vozizu/platform/file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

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
  // FD_CLOEXEC set means the descriptor is not passed to programs started by exec.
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

}  // namespace
}  // namespace vozizu::platform
