// The answers to the terminal's requests, as the application, the replay tool and the case runner
// give them.

#include "vozizu/terminal/term/event_answer.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace vozizu::terminal {
namespace {

// The palette entry i is {i, i/2, 7} truncated to bytes, so entry 256 becomes {0, 128, 7}. Only
// the Red slot is overridden, and it answers colour index 1 below.
class EventAnswer : public ::testing::Test {
 protected:
  EventAnswer() {
    for (std::size_t i = 0; i < configured.size(); ++i) {
      configured[i] = Rgb{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i / 2), 7};
    }
    overrides[ColorSlot::Red] = Rgb{1, 2, 3};
  }

  // It is static so the colour formatter lambda can call it without capturing the fixture.
  static std::string rgb_text(Rgb rgb) { return fmt::format("{},{},{}", rgb.r, rgb.g, rgb.b); }

  std::array<Rgb, TermColors::kCount> configured{};
  TermColors overrides;
  // The fields are in the order the size formatter prints them: lines, columns, cell width, cell
  // height.
  const WindowSize window{24, 80, 8, 16};
  const WindowSizeFormatter size_formatter{
      [](WindowSize w) { return fmt::format("{};{};{};{}", w.num_lines, w.num_cols, w.cell_width, w.cell_height); }};
  const ColorFormatter color_formatter{[](Rgb rgb) { return rgb_text(rgb); }};
  const ClipboardFormatter clipboard_formatter{[](std::string_view t) { return "[" + std::string(t) + "]"; }};
};

// The sources have no clipboard (nullptr). An override wins over the configured palette. Index 258
// has no configured fallback, so it stays unanswered until overridden. An index of kCount or more
// gives nullopt.
TEST_F(EventAnswer, RepliesToTheApplicationsQuestions) {
  struct Case {
    std::string name;
    TermEvent event;
    std::optional<std::string> reply;
  };
  const std::vector<Case> cases = {
      {"write", events::PtyWrite{"\x1b[0n"}, "\x1b[0n"},
      {"text area size", events::TextAreaSizeRequest{size_formatter}, "24;80;8;16"},
      {"overridden colour", events::ColorRequest{1, color_formatter}, "1,2,3"},
      {"configured colour", events::ColorRequest{2, color_formatter}, rgb_text(configured[2])},
      {"foreground", events::ColorRequest{256, color_formatter}, rgb_text(configured[256])},
      {"unset cursor colour", events::ColorRequest{258, color_formatter}, std::nullopt},
      {"colour index out of range", events::ColorRequest{TermColors::kCount, color_formatter}, std::nullopt},
      {"clipboard without one", events::ClipboardLoad{ClipboardType::Clipboard, clipboard_formatter}, std::nullopt},
      {"bell", events::Bell{}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The braces build the sources in place: window, overrides, palette, clipboard.
    EXPECT_EQ(answer_event(c.event, {window, overrides, configured, nullptr}), c.reply);
  }
  // Once the cursor slot is overridden, the same request that gave nullopt above is answered.
  overrides[ColorSlot::Cursor] = Rgb{9, 8, 7};
  EXPECT_EQ(answer_event(events::ColorRequest{258, color_formatter}, {window, overrides, configured, nullptr}),
            "9,8,7");
}

// Stores reply with nothing and fill the slot chosen by the cast of the clipboard type. With
// clipboards present, an empty slot is still answered, as "[]". Without clipboards it gives
// nullopt, as the first test shows.
TEST_F(EventAnswer, ClipboardStoresFillWhatLoadsRead) {
  ClipboardTexts clipboards;
  const EventAnswerSources sources{window, overrides, configured, &clipboards};
  EXPECT_EQ(answer_event(events::ClipboardStore{ClipboardType::Selection, "picked"}, sources), std::nullopt);
  EXPECT_EQ(clipboards[static_cast<std::size_t>(ClipboardType::Selection)], "picked");
  EXPECT_EQ(clipboards[static_cast<std::size_t>(ClipboardType::Clipboard)], "");
  EXPECT_EQ(answer_event(events::ClipboardLoad{ClipboardType::Selection, clipboard_formatter}, sources), "[picked]");
  EXPECT_EQ(answer_event(events::ClipboardLoad{ClipboardType::Clipboard, clipboard_formatter}, sources), "[]");
  // Without a clipboard a store is dropped.
  EXPECT_EQ(
      answer_event(events::ClipboardStore{ClipboardType::Clipboard, "lost"}, {window, overrides, configured, nullptr}),
      std::nullopt);
}

}  // namespace
}  // namespace vozizu::terminal
