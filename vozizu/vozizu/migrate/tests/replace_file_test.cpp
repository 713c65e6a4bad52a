/*
 * Tests replace_file_atomically, which either prints the new text on a dry run or writes it over
 * the target, giving each failing step its own message prefix. Each test works in a TempFolder and
 * checks the target's bytes afterwards with platform::read_file.
 */
#include "vozizu/migrate/replace_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "vozizu/base/temp_folder.h"
#include "vozizu/platform/file_system.h"

namespace vozizu::migrate {
namespace {

// Builds options for a dry run, where silent decides whether the text is printed at all.
cli::MigrateOptions dry_run(bool silent) {
  cli::MigrateOptions options;
  options.dry_run = true;
  options.silent = silent;
  return options;
}

using ::testing::StartsWith;
using vozizu::TempFolder;

TEST(ReplaceFileAtomically, ADryRunPrintsTheTextBetweenMarkersAndWritesNothing) {
  TempFolder folder;
  const std::filesystem::path path = folder.write("vozizu.toml", "old\n");
  const std::string shown = platform::path_text(path);
  std::ostringstream out;
  // A dry run that is not silent frames the new text between a start marker and an end marker that
  // both name the path, with blank lines around each marker.
  ASSERT_TRUE(replace_file_atomically(dry_run(false), path, "[general]\nx = 1\n", out).ok());
  EXPECT_EQ(out.str(), "\nv-----Start TOML for " + shown + "-----v\n\n[general]\nx = 1\n\n^-----End TOML for " + shown +
                           "-----^\n\n");

  std::ostringstream silent_out;
  ASSERT_TRUE(replace_file_atomically(dry_run(true), path, "x = 1\n", silent_out).ok());
  EXPECT_EQ(silent_out.str(), "");
  // Neither dry run touched the file on disk.
  EXPECT_EQ(platform::read_file(path).bytes, "old\n");
}

TEST(ReplaceFileAtomically, WritesInPlaceAndNamesTheStepThatFailed) {
  TempFolder folder;
  const std::filesystem::path path = folder.write("vozizu.toml", "old\n");
  std::ostringstream out;
  ASSERT_TRUE(replace_file_atomically({}, path, "new\n", out).ok());
  EXPECT_EQ(platform::read_file(path).bytes, "new\n");
  EXPECT_EQ(out.str(), "");

  // The target's folder does not exist, so the very first step, making the temporary file, fails.
  const Result<void> no_folder = replace_file_atomically({}, folder.path() / "missing" / "vozizu.toml", "x", out);
  ASSERT_FALSE(no_folder.ok());
  EXPECT_THAT(no_folder.error().message, StartsWith("could not create temporary file: "));

  // Keep forbids overwriting an existing file, so the final persist step fails and the content
  // from the earlier write survives.
  const Result<void> kept = replace_file_atomically({}, path, "newer\n", out, platform::ExistingFile::Keep);
  ASSERT_FALSE(kept.ok());
  EXPECT_THAT(kept.error().message, StartsWith("atomic replacement failed: failed to persist temporary file: "));
  EXPECT_EQ(platform::read_file(path).bytes, "new\n");
}

}  // namespace
}  // namespace vozizu::migrate
