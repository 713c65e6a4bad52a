// Debug forms of window events and the refresh rate used for frame pacing (no window system needed).

#include "vozizu/platform/window_event.h"

#include <gtest/gtest.h>

#include "vozizu/platform/window_monitor.h"
#include "vozizu/platform/window_types.h"

namespace vozizu::platform {
namespace {

TEST(WindowEvent, DebugForms) {
  const struct {
    WindowEvent event;
    const char* expected;
  } cases[] = {
      {window_events::Resized{800, 600}, "Resized { width: 800, height: 600 }"},
      {window_events::CloseRequested{}, "CloseRequested"},
      {window_events::Focused{true}, "Focused(true)"},
      {window_events::Focused{false}, "Focused(false)"},
      {window_events::ScaleFactorChanged{1.25}, "ScaleFactorChanged(1.25)"},
      {window_events::ScaleFactorChanged{2.0}, "ScaleFactorChanged(2.0)"},
      {window_events::Occluded{true}, "Occluded(true)"},
      {window_events::RedrawRequested{}, "RedrawRequested"},
      {window_events::ModifiersChanged{modifiers::kShift | modifiers::kControl}, "ModifiersChanged(SHIFT | CONTROL)"},
      {window_events::ModifiersChanged{0}, "ModifiersChanged(0x0)"},
      {window_events::Ime{window_events::Ime::Kind::Enabled, "", std::nullopt}, "Ime(Enabled)"},
      {window_events::Ime{window_events::Ime::Kind::Preedit, "ka", std::pair<std::size_t, std::size_t>{0, 2}},
       "Ime(Preedit(\"ka\", Some((0, 2))))"},
      {window_events::Ime{window_events::Ime::Kind::Preedit, "", std::nullopt}, "Ime(Preedit(\"\", None))"},
      {window_events::Ime{window_events::Ime::Kind::Commit, "\xe3\x81\x8b", std::nullopt},
       "Ime(Commit(\"\xe3\x81\x8b\"))"},
      {window_events::Ime{window_events::Ime::Kind::Disabled, "", std::nullopt}, "Ime(Disabled)"},
      {window_events::CursorMoved{10.0, -20.5}, "CursorMoved { x: 10.0, y: -20.5 }"},
      {window_events::CursorLeft{}, "CursorLeft"},
      {window_events::MouseInput{KeyState::Pressed, {window_events::MouseButton::Kind::Back, 0}},
       "MouseInput { state: Pressed, button: Back }"},
      {window_events::MouseInput{KeyState::Released, {window_events::MouseButton::Kind::Other, 8}},
       "MouseInput { state: Released, button: Other(8) }"},
      {window_events::MouseWheel{window_events::LineDelta{0.0F, -1.5F}, window_events::TouchPhase::Moved},
       "MouseWheel { delta: LineDelta(0.0, -1.5), phase: Moved }"},
      {window_events::MouseWheel{window_events::PixelDelta{3.0, 0.25}, window_events::TouchPhase::Started},
       "MouseWheel { delta: PixelDelta(3.0, 0.25), phase: Started }"},
      {window_events::Touch{2, 10.0, 20.5, window_events::TouchPhase::Cancelled},
       "Touch { id: 2, location: (10.0, 20.5), phase: Cancelled }"},
      {window_events::DroppedFile{"C:\\My Files\\a.txt"}, "DroppedFile(\"C:\\\\My Files\\\\a.txt\")"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(debug_form(c.event), c.expected);
  }
  EXPECT_EQ(debug_form(WindowId(7)), "WindowId(7)");
}

TEST(WindowEvent, KeyboardInputDebugForm) {
  KeyEvent key;
  key.physical_key = PhysicalKey{0x2E};
  key.logical_key = CharacterKey{"c"};
  key.key_without_modifiers = CharacterKey{"c"};
  key.text = "\x03";
  EXPECT_EQ(debug_form(window_events::KeyboardInput{key, false}),
            "KeyboardInput { event: KeyEvent { physical_key: PhysicalKey(0x2e), logical_key: 'c', "
            "text: Some(\"\\u{3}\"), location: Standard, state: Pressed, repeat: false, key_without_modifiers: 'c' "
            "}, is_synthetic: false }");
}

TEST(WindowMonitor, PacingFallsBackTo60HzWhenTheRateIsUnknownOrZero) {
  EXPECT_EQ(pacing_refresh_millihertz(std::optional<std::uint32_t>()), 60'000U);
  EXPECT_EQ(pacing_refresh_millihertz(std::optional<std::uint32_t>(0)), 60'000U);
  EXPECT_EQ(pacing_refresh_millihertz(std::optional<std::uint32_t>(144'000)), 144'000U);
  EXPECT_EQ(pacing_refresh_millihertz(std::optional<Monitor>()), 60'000U);
}

}  // namespace
}  // namespace vozizu::platform
