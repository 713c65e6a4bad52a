/*
 * Tests the file_system functions on real files in temporary folders: creation for writing, entry
 * kinds, canonical paths, symbolic and hard links, reading up to a size limit, refusal of what is
 * not a regular file, and file identities used to delete only one particular file. Checks that
 * need a link are skipped, or left out, when make_link cannot make it. Preprocessor branches add
 * Windows letter-case spellings and a named pipe, and POSIX devices and a FIFO.
 */
#include "vozizu/platform/file_system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vozizu/base/temp_folder.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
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
  // The close-on-exec flag is checked only on POSIX, where it keeps the descriptor out of programs
  // started by exec.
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
  // The error_code overloads turn failure into a false return instead of an exception.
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
  // write makes the missing "sub" folder too, which the "folder" case relies on.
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
    // No case here is a link, whatever its kind or whether it exists.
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

  // Every spelling must give the same canonical path, so "." and ".." parts are resolved away.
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
  // A folder canonicalizes to the parent of the file's canonical path, and a missing entry gives
  // nullopt rather than a made-up path.
  EXPECT_EQ(canonical_path(folder.path() / "sub"), canonical->parent_path());
  EXPECT_EQ(canonical_path(folder.path() / "missing.toml"), std::nullopt);
}

TEST(FileSystem, LinksAreSeenAndResolved) {
  const vozizu::TempFolder folder;
  const std::filesystem::path target = folder.write("real/file.toml", "x");
  const std::filesystem::path link = folder.path() / "link.toml";
  const std::filesystem::path folder_link = folder.path() / "folder-link";
  const std::filesystem::path dangling = folder.path() / "dangling.toml";
  // All three links are needed, so failing to make any one skips the whole test.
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
  // The folder link resolves to a folder and the dangling one to nothing, so neither counts as a
  // regular file.
  EXPECT_FALSE(regular_file_exists(folder_link));
  EXPECT_FALSE(regular_file_exists(dangling));
  EXPECT_EQ(canonical_path(link), canonical_path(target));
  EXPECT_EQ(canonical_path(folder_link / "file.toml"), canonical_path(target));
  // The dangling link's target "gone.toml" was never written, so there is nothing to resolve.
  EXPECT_EQ(canonical_path(dangling), std::nullopt);
}

TEST(ReadFile, RegularFilesUpToTheLimit) {
  const vozizu::TempFolder folder;
  // The limit is inclusive: 10 bytes at limit 10 are read whole, and 11 bytes fail with "larger
  // than 10 bytes". 70000 bytes at limit 20000 check that the same refusal comes back when the
  // file is far larger than the limit.
  const struct {
    const char* name;
    std::string bytes;
    std::uint64_t limit;
    const char* error;  // none: read whole
  } cases[] = {
      {"no limit", std::string(40000, 'x'), kNoSizeLimit, nullptr},
      {"empty", "", 0, nullptr},
      {"exactly the limit", "0123456789", 10, nullptr},
      {"one byte over", "0123456789A", 10, "larger than 10 bytes"},
      {"over by more than a read", std::string(70000, 'x'), 20000, "larger than 20000 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case overwrites the same "file.txt" with its own bytes.
    const FileContent content = read_file(folder.write("file.txt", c.bytes), c.limit);
    if (c.error == nullptr) {
      EXPECT_FALSE(content.error.has_value()) << content.error->message;
      EXPECT_EQ(content.bytes, c.bytes);
    } else {
      ASSERT_TRUE(content.error.has_value());
      EXPECT_EQ(content.error->message, c.error);
      EXPECT_FALSE(content.error->not_found);
      // A refused file yields no partial content.
      EXPECT_EQ(content.bytes, "");
    }
  }
  const FileContent missing = read_file(folder.path() / "missing.txt");
  ASSERT_TRUE(missing.error.has_value());
  // Only the missing file sets not_found, which sets it apart from the size refusals above.
  EXPECT_TRUE(missing.error->not_found);
}

#ifdef _WIN32
// A pipe server end with one instance waiting: a client that opens it connects, and a read then
// waits for data the server never writes.
class PipeServer {
 public:
  // One outbound, byte-mode, blocking instance exists while the object lives, so the pipe's name
  // can be opened during the test.
  explicit PipeServer(const std::wstring& name)
      : handle_(::CreateNamedPipeW(name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0,
                                   nullptr)) {}
  ~PipeServer() {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
  }
  // Copying is deleted so the handle is closed only once.
  PipeServer(const PipeServer&) = delete;
  PipeServer& operator=(const PipeServer&) = delete;
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};
#endif

// Each entry here would block or never end if read like a file: the FIFO has no writer, the pipe
// sends no data and /dev/zero has no end. So the test only finishes if read_file refuses them
// before reading.
TEST(ReadFile, WhatIsNotARegularFileIsRefusedUnread) {
  const vozizu::TempFolder folder;
  std::vector<std::pair<const char*, std::filesystem::path>> entries;
#ifdef _WIN32
  // The process id keeps pipe names of concurrent runs apart.
  const std::wstring pipe_name = L"\\\\.\\pipe\\vozizu-read-test-" + std::to_wstring(::GetCurrentProcessId());
  const PipeServer server(pipe_name);
  ASSERT_TRUE(server.valid());
  entries = {{"null device", "NUL"}, {"named pipe", pipe_name}};
#else
  const std::filesystem::path fifo = folder.path() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  entries = {{"null device", "/dev/null"}, {"endless device", "/dev/zero"}, {"fifo without a writer", fifo}};
  const std::filesystem::path link = folder.path() / "link";
  // A link to a device must be refused too, so the check follows the link to its target's kind.
  if (make_link("/dev/null", link, false)) entries.emplace_back("link to a device", link);
#endif
  for (const auto& [name, path] : entries) {
    SCOPED_TRACE(name);
    // The 1 MiB limit (1048576 bytes) is far above anything here, so the refusal comes from the
    // kind of entry, not from its size.
    const FileContent content = read_file(path, 1 << 20);
    ASSERT_TRUE(content.error.has_value());
    EXPECT_EQ(content.error->message, "not a regular file");
    EXPECT_FALSE(content.error->not_found);
  }
}

// An identity names the file itself, so another path to the same file, whether by spelling,
// symbolic link or hard link, must give an equal identity.
TEST(FileIdentity, OneFileHasOneIdentityWhateverItsPath) {
  const vozizu::TempFolder folder;
  const std::filesystem::path file = folder.write("sub/file.toml", "x");
  const std::filesystem::path other = folder.write("other.toml", "x");
  const std::optional<FileIdentity> identity = file_identity(file);
  ASSERT_TRUE(identity.has_value());

  EXPECT_EQ(file_identity(folder.path() / "sub" / ".." / "sub" / "file.toml"), identity);
#ifdef _WIN32
  EXPECT_EQ(file_identity(folder.path() / "SUB" / "FILE.TOML"), identity);
#endif
  const std::filesystem::path link = folder.path() / "link.toml";
  if (make_link(file, link, false)) {
    EXPECT_EQ(file_identity(link), identity);
  }
  std::error_code error;
  // Hard links may be unsupported on the file system, so this check runs only when one was made.
  std::filesystem::create_hard_link(file, folder.path() / "hard.toml", error);
  if (!error) {
    EXPECT_EQ(file_identity(folder.path() / "hard.toml"), identity);
  }

  EXPECT_NE(file_identity(other), identity);
  EXPECT_EQ(file_identity(folder.path() / "missing.toml"), std::nullopt);

  // An identity taken from an open FILE* must equal the one taken from its path.
  std::FILE* open = create_file_for_writing(other);
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(file_identity(open), file_identity(other));
  std::fclose(open);

  // Another file put at the path (the first one kept under another name) is another file.
  std::filesystem::rename(file, folder.path() / "moved.toml");
  folder.write("sub/file.toml", "x");
  // After the rename the old path holds a new file, so its identity differs while the moved file
  // keeps the old one.
  EXPECT_NE(file_identity(file), identity);
  EXPECT_EQ(file_identity(folder.path() / "moved.toml"), identity);
}

// delete_file_if_same must remove the file at the path only when it is still the file whose
// identity was taken.
TEST(FileIdentity, DeleteIfSameRemovesOnlyThatFile) {
  const vozizu::TempFolder folder;
  const std::filesystem::path path = folder.write("file.log", "mine");
  const std::optional<FileIdentity> mine = file_identity(path);
  ASSERT_TRUE(mine.has_value());

  std::filesystem::rename(path, folder.path() / "kept.log");
  folder.write("file.log", "theirs");
  // The path now holds a different file, so nothing is deleted and it stays.
  EXPECT_FALSE(delete_file_if_same(path, *mine));
  EXPECT_TRUE(entry_exists(path));

  std::filesystem::rename(folder.path() / "kept.log", path);
  EXPECT_TRUE(delete_file_if_same(path, *mine));
  EXPECT_FALSE(entry_exists(path));
  // Once the file is gone there is nothing to match, so false.
  EXPECT_FALSE(delete_file_if_same(path, *mine));
}

}  // namespace
}  // namespace vozizu::platform
