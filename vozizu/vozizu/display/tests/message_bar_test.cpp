// The message buffer's rules against repetition and the bar's line layout.

#include "vozizu/display/message_bar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vozizu::display {
namespace {

// Builds an Error message, with no target unless one is given.
Message error(std::string text, std::optional<std::string> target = std::nullopt) {
  return Message{std::move(text), MessageType::Error, std::move(target)};
}

// A window of `columns` columns and `lines` available lines: cells 10 x 20, padding 5 x 36.
DisplaySize window(std::size_t columns, std::size_t lines) {
  // The height holds `lines` whole lines, the two paddings and 7 spare pixels.
  DisplaySize size;
  size.cell_width = 10;
  size.cell_height = 20;
  size.padding_x = 5;
  size.padding_y = 36;
  size.height = 2 * 36 + 20.0f * static_cast<float>(lines) + 7;  // a partial line does not count
  size.width = 2 * 5 + 10.0f * static_cast<float>(columns);
  size.columns = columns;
  size.screen_lines = lines;
  return size;
}

// A push equal to a queued message is dropped, but a different type or target makes it distinct.
// After the pop, the queue of b, the warning and the targeted a grows back to four with the new a,
// and the repeat of b is dropped.
TEST(MessageBuffer, DropsRepeatsAndClosingRemovesEqualOnes) {
  MessageBuffer buffer;
  EXPECT_TRUE(buffer.is_empty());
  EXPECT_FALSE(buffer.pop());

  buffer.push(error("a"));
  buffer.push(error("b", "vozizu_config_derive"));
  buffer.push(error("a"));  // already queued: dropped
  buffer.push(Message{"a", MessageType::Warning, std::nullopt});
  buffer.push(error("a", "other"));
  ASSERT_EQ(buffer.size(), 4u);
  EXPECT_EQ(*buffer.message(), error("a"));

  EXPECT_TRUE(buffer.pop());
  EXPECT_EQ(*buffer.message(), error("b", "vozizu_config_derive"));
  buffer.push(error("a"));                          // queued behind b now
  buffer.push(error("b", "vozizu_config_derive"));  // a repeat of the shown one: dropped
  EXPECT_EQ(buffer.size(), 4u);
}

// Closing x lets an equal x queue again; popping y then leaves x and z.
TEST(MessageBuffer, ClosingTheFrontRemovesEqualMessagesFurtherBack) {
  MessageBuffer buffer;
  buffer.push(error("x"));
  buffer.push(error("y"));
  buffer.pop();
  buffer.push(error("x"));  // allowed again once closed
  buffer.push(error("z"));
  // Front y, then x and z; the front is unique by construction, so a pop removes only it.
  EXPECT_TRUE(buffer.pop());
  EXPECT_EQ(*buffer.message(), error("x"));
  EXPECT_EQ(buffer.size(), 2u);
}

// Every message with that target goes, including the front one, and the rest keep their order.
TEST(MessageBuffer, RemoveTargetKeepsUntargetedMessagesInOrder) {
  MessageBuffer buffer;
  buffer.push(error("1", "vozizu_config_derive"));
  buffer.push(error("2"));
  buffer.push(error("3", "vozizu::display"));
  buffer.push(error("4", "vozizu_config_derive"));
  buffer.remove_target("vozizu_config_derive");
  ASSERT_EQ(buffer.size(), 2u);
  EXPECT_EQ(*buffer.message(), error("2"));
  buffer.pop();
  EXPECT_EQ(*buffer.message(), error("3", "vozizu::display"));
}

// Each row is `columns` cells wide, and the first row ends in the close button after at least one
// blank. A 6-line window allows three rows and a 5-line window two. The 20-cell truncation notice
// fits at 20 columns but not at 18. A wide character's second cell shows as a blank after it.
TEST(MessageBarLayout, WrapsTruncatesAndEndsInTheCloseButton) {
  struct Case {
    const char* name;
    std::string text;
    std::size_t columns;
    std::size_t lines;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"short message", "0123456789", 20, 24, {"0123456789       [X]"}},
      {"trimmed of blanks", "  \n hi \t", 10, 24, {"hi     [X]"}},
      {"only blanks", " \n\t ", 10, 24, {"       [X]"}},
      {"a word that does not fit moves whole", "aaa bbbbbb", 10, 24, {"aaa    [X]", "bbbbbb    "}},
      {"a word longer than a line is split", "abcdefghijklmnop", 10, 24, {"abcdef [X]", "ghijklmnop"}},
      {"newlines break lines", "one\ntwo", 12, 24, {"one      [X]", "two         "}},
      {"wide characters take two cells",
       "中文",
       10,
       24,
       {"中 文 "
        "   [X]"}},
      {"controls take no cells",
       "a\x01"
       "b",
       8,
       24,
       {"a\x01"
        "b  [X]"}},
      {"three lines or fewer: nothing", "x", 20, 3, {}},
      {"too long: the last line says so",
       std::string(100, 'x'),
       20,
       6,
       {"xxxxxxxxxxxxxxxx [X]", "xxxxxxxxxxxxxxxxxxxx", "[MESSAGE TRUNCATED] "}},
      {"18 columns: cut without the notice",
       std::string(100, 'x'),
       18,
       5,
       {"xxxxxxxxxxxxxx [X]", "xxxxxxxxxxxxxxxxxx"}},
  };
  // Each window also has a partial line, which must not add to the lines the bar may use.
  for (const Case& c : cases) {
    EXPECT_EQ(layout_message_text(error(c.text), window(c.columns, c.lines)), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace vozizu::display
