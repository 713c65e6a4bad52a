/*
 * Checks how terminal events describe and copy themselves. The debug text from both to_string and
 * fmt gives the kind and, for payloads, only a byte count or selector, never the content. Copying
 * an event keeps the same formatter callable rather than invoking it. A recording listener, driven
 * through its EventListener base, keeps events in arrival order and can filter or drain them.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/recording_listener.h"
#include "vozizu/terminal/term/event.h"

namespace vozizu::terminal {
namespace {

// Each payload is reduced to its size: "é" counts as 2 bytes, and a title holding a password shows
// only "25 bytes". The ChildExit code is above the int32 range and must print as unsigned decimal.
TEST(TermEvent, DebugTextsShowNoUserData) {
  const ClipboardFormatter clipboard_reply([](std::string_view text) { return std::string(text); });
  const ColorFormatter color_reply([](Rgb) { return std::string("reply"); });
  const WindowSizeFormatter size_reply([](WindowSize) { return std::string("reply"); });
  struct Case {
    TermEvent event;
    std::string text;
  };
  const Case cases[] = {
      {events::MouseCursorDirty{}, "MouseCursorDirty"},
      {events::Title{"ssh admin@host -p hunter2"}, "Title(25 bytes)"},
      {events::Title{""}, "Title(0 bytes)"},
      {events::ResetTitle{}, "ResetTitle"},
      {events::ClipboardStore{ClipboardType::Clipboard, "secret"}, "ClipboardStore(Clipboard, 6 bytes)"},
      {events::ClipboardStore{ClipboardType::Selection, "\xc3\xa9"}, "ClipboardStore(Selection, 2 bytes)"},
      {events::ClipboardLoad{ClipboardType::Selection, clipboard_reply}, "ClipboardLoad(Selection)"},
      {events::ColorRequest{258, color_reply}, "ColorRequest(258)"},
      {events::PtyWrite{"\x1b[?6c"}, "PtyWrite(5 bytes)"},
      {events::TextAreaSizeRequest{size_reply}, "TextAreaSizeRequest"},
      {events::CursorBlinkingChange{}, "CursorBlinkingChange"},
      {events::Wakeup{}, "Wakeup"},
      {events::Bell{}, "Bell"},
      {events::Exit{}, "Exit"},
      {events::ChildExit{3221225786u}, "ChildExit(3221225786)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(to_string(c.event), c.text);
    // The fmt formatter must give the same text as to_string.
    EXPECT_EQ(fmt::format("{}", c.event), c.text);
  }
}

// The counter proves that copying the event invoked nothing: the only call is the explicit one
// through the copy. A default-constructed formatter tests false.
TEST(TermEvent, CopiesShareTheirFormatter) {
  int calls = 0;
  const TermEvent event =
      events::ClipboardLoad{ClipboardType::Clipboard, ClipboardFormatter([&calls](std::string_view text) {
                              ++calls;
                              return "[" + std::string(text) + "]";
                            })};
  const TermEvent copy = event;
  const auto& original_formatter = std::get<events::ClipboardLoad>(event).formatter;
  const auto& copied_formatter = std::get<events::ClipboardLoad>(copy).formatter;
  EXPECT_TRUE(copied_formatter.shares_with(original_formatter));
  EXPECT_EQ(copied_formatter("abc"), "[abc]");
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(ClipboardFormatter());
}

TEST(RecordingListener, KeepsEventsInOrder) {
  testing::RecordingListener listener;
  // Sending through a base reference checks that the listener records calls made through the
  // interface.
  EventListener& as_listener = listener;
  as_listener.send_event(events::Bell{});
  as_listener.send_event(events::PtyWrite{"ab"});
  as_listener.send_event(events::Bell{});
  EXPECT_EQ(listener.texts(), (std::vector<std::string>{"Bell", "PtyWrite(2 bytes)", "Bell"}));
  ASSERT_EQ(listener.of_kind<events::PtyWrite>().size(), 1u);
  EXPECT_EQ(listener.of_kind<events::PtyWrite>()[0].text, "ab");
  // take returns everything recorded and leaves the listener empty.
  EXPECT_EQ(listener.take().size(), 3u);
  EXPECT_EQ(listener.size(), 0u);
}

}  // namespace
}  // namespace vozizu::terminal
