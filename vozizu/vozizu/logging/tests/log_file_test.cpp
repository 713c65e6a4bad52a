// The log file's life: created by the first record, removed at the end only when this process created
// it and persistent logging is off.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vozizu/base/temp_folder.h"
#include "vozizu/logging/log_file.h"
#include "vozizu/logging/log_file_guard.h"
#include "vozizu/platform/file_system.h"

namespace vozizu::logging {
namespace {

// Each test gets a fresh temporary folder and a LogFile for "Vozizu-99.log" in it. Nothing exists
// on disk until a record is written.
class LogFileTest : public ::testing::Test {
 protected:
  // What the guard printed when it was dropped.
  std::string drop_guard(bool disarm) {
    std::string out;
    {
      // The guard acts when this block ends, so `out` holds exactly what it printed. Disarming has
      // to happen before the block closes.
      LogFileGuard guard(file_, [&out](std::string_view text) { out += text; });
      if (disarm) {
        guard.disarm();
      }
    }
    return out;
  }

  void write_record() {
    // write is called only inside locked. Its return value is the creation or failure line, or
    // empty, and is kept for the test to check.
    file_->locked([&] { notice_ = file_->write("record\n"); });
  }

  std::string deleted_line() const { return "Deleted log file at \"" + platform::path_text(path_) + "\"\n"; }

  vozizu::TempFolder folder_;
  std::filesystem::path path_ = folder_.path() / "Vozizu-99.log";
  std::shared_ptr<LogFile> file_ = std::make_shared<LogFile>(path_);
  std::string notice_;
};

TEST_F(LogFileTest, GuardDeletesTheFileThisProcessCreated) {
  write_record();
  EXPECT_EQ(notice_, "Created log file at \"" + platform::path_text(path_) + "\"\n");
  ASSERT_TRUE(platform::entry_exists(path_));
  EXPECT_EQ(drop_guard(false), deleted_line());
  EXPECT_FALSE(platform::entry_exists(path_));
}

TEST_F(LogFileTest, DisarmedGuardKeepsTheFile) {
  write_record();
  EXPECT_EQ(drop_guard(true), "");
  EXPECT_TRUE(platform::entry_exists(path_));
}

TEST_F(LogFileTest, WithoutARecordThereIsNothingToDeleteAndNothingIsPrinted) {
  EXPECT_EQ(drop_guard(false), "");
  EXPECT_FALSE(platform::entry_exists(path_));
}

TEST_F(LogFileTest, AFileLeftByAnotherProcessIsNeitherAppendedToNorDeleted) {
  // The name is taken before the first record, so create-new fails. The earlier bytes are never
  // appended to, and the guard leaves the file in place because this process did not create it.
  folder_.write(path_.filename(), "earlier\n");
  write_record();
  EXPECT_EQ(notice_.rfind("Unable to create log file: ", 0), 0u) << notice_;
  EXPECT_EQ(drop_guard(false), "");
  ASSERT_TRUE(platform::entry_exists(path_));
  EXPECT_EQ(platform::read_file(path_).bytes, "earlier\n");
}

TEST_F(LogFileTest, ARecreatedFileIsStillOurs) {
  write_record();
  // After remove, the next write creates the file again and reports the created line. The file
  // holds only the second record, and the guard still deletes it as this process's own.
  file_->remove();
  write_record();
  EXPECT_EQ(notice_, "Created log file at \"" + platform::path_text(path_) + "\"\n");
  EXPECT_EQ(platform::read_file(path_).bytes, "record\n");
  EXPECT_EQ(drop_guard(false), deleted_line());
}

TEST_F(LogFileTest, AFileThatTookItsPlaceIsNeitherWrittenNorDeleted) {
  struct Case {
    const char* name;
    void (*take_away)(const std::filesystem::path& path);
  };
  // Each case takes the created file off its path in a different way before an unrelated file
  // appears under the same name.
  std::vector<Case> cases = {
      {"moved away", [](const std::filesystem::path& path) { std::filesystem::rename(path, path.string() + ".old"); }},
  };
#ifndef _WIN32
  // Windows keeps the name of a deleted file that is still open until its last handle closes.
  cases.push_back({"deleted", [](const std::filesystem::path& path) { platform::delete_file(path); }});
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vozizu::TempFolder folder;
    const std::filesystem::path path = folder.path() / "Vozizu-99.log";
    auto file = std::make_shared<LogFile>(path);
    std::string notice;
    const auto write = [&](std::string_view text) { file->locked([&] { notice = file->write(text); }); };
    write("one\n");
    write("two\n");
    EXPECT_EQ(notice, "");  // still the file it created: written on
    EXPECT_EQ(platform::read_file(path).bytes, "one\ntwo\n");

    c.take_away(path);
    // The path now names a file this process did not create. The next write must notice the change
    // and refuse to create or write.
    folder.write(path.filename(), "theirs\n");
    write("three\n");
    EXPECT_EQ(notice.rfind("Unable to create log file: ", 0), 0u) << notice;
    // holds_file is read under the lock; after the refusal it reports false.
    file->locked([&] { EXPECT_FALSE(file->holds_file()); });

    std::string printed;
    {
      LogFileGuard guard(file, [&printed](std::string_view text) { printed += text; });
    }
    EXPECT_EQ(printed, "");
    EXPECT_EQ(platform::read_file(path).bytes, "theirs\n");
  }
}

TEST(LogFilePath, ANameTakenByAnEarlierProcessIsNotUsed) {
  vozizu::TempFolder folder;
  // Candidates are "Vozizu-<n>.log", then "-1", "-2" and so on. Any existing entry takes a name, a
  // directory too, so with 32, 32-1 and 32-2 taken the result is "Vozizu-32-3.log". Each number
  // has its own sequence.
  EXPECT_EQ(unused_log_file_path(folder.path(), 32), folder.path() / "Vozizu-32.log");
  folder.write("Vozizu-32.log", "an earlier session\n");
  EXPECT_EQ(unused_log_file_path(folder.path(), 32), folder.path() / "Vozizu-32-1.log");
  folder.write("Vozizu-32-1.log", "");
  std::filesystem::create_directory(folder.path() / "Vozizu-32-2.log");
  EXPECT_EQ(unused_log_file_path(folder.path(), 32), folder.path() / "Vozizu-32-3.log");
  EXPECT_EQ(unused_log_file_path(folder.path(), 33), folder.path() / "Vozizu-33.log");
}

}  // namespace
}  // namespace vozizu::logging
