// The report of an unrecoverable error: standard error, then the message box (a recording fake).

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "vozizu/base/temp_folder.h"
#include "vozizu/logging/fatal_error_handler.h"

namespace vozizu::logging {
namespace {

struct Box {
  std::string text;
  std::string caption;
};
// This vector is shared by every test in the file through record_box, so each test clears it
// before calling the handler.
std::vector<Box> boxes;

void record_box(std::string_view text, std::string_view caption) {
  boxes.push_back(Box{std::string(text), std::string(caption)});
}

std::string read_all(std::FILE* file) {
  // The handler writes through the same handle, which leaves the position at the end. Rewinding is
  // needed, and the "w+b" mode is what allows reading that handle back.
  std::rewind(file);
  std::string text;
  char buffer[256];
  std::size_t read = 0;
  while ((read = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    text.append(buffer, read);
  }
  return text;
}

TEST(FatalErrorHandler, WritesStandardErrorThenShowsTheBox) {
  boxes.clear();
  vozizu::TempFolder folder;
  std::FILE* err = std::fopen((folder.path() / "err.txt").string().c_str(), "w+b");
  ASSERT_NE(err, nullptr);
  // The open file stands in for standard error and record_box for the message box, so both outputs
  // can be inspected afterwards.
  fatal_error_handler("src/x.cpp:10:5\nsomething broke", err, record_box);
  EXPECT_EQ(read_all(err), "src/x.cpp:10:5\nsomething broke\n");
  std::fclose(err);
  ASSERT_EQ(boxes.size(), 1u);
  // The box text is the report, its trailing line feed, a blank line and the copy hint.
  EXPECT_EQ(boxes[0].text, "src/x.cpp:10:5\nsomething broke\n\nPress Ctrl-C to Copy");
  EXPECT_EQ(boxes[0].caption, "Vozizu: Runtime Error");
}

}  // namespace
}  // namespace vozizu::logging
