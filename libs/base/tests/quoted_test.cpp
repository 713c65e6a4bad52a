// The quoted form of text in log records and error texts.

#include "vozizu/base/quoted.h"

#include <gtest/gtest.h>

namespace vozizu {
namespace {

TEST(Quoted, EscapesQuotesBackslashesAndControls) {
  EXPECT_EQ(quoted("C:\\Users\\me"), R"("C:\\Users\\me")");
  EXPECT_EQ(quoted("say \"hi\"\t\x01"), R"("say \"hi\"\t\u{1}")");
  EXPECT_EQ(quoted(std::string_view("a\0b\n\r\x1b\x7f", 7)), R"("a\0b\n\r\u{1b}\u{7f}")");
  EXPECT_EQ(quoted("\xC3\xA9\xFF"), "\"\xC3\xA9\xFF\"");  // other bytes copied as they are
}

}  // namespace
}  // namespace vozizu
