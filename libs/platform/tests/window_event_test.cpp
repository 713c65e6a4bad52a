// Debug forms of window events and the refresh rate used for frame pacing (no window system needed).

#include "vozizu/platform/window_event.h"

#include <gtest/gtest.h>

#include "vozizu/platform/window_monitor.h"
#include "vozizu/platform/window_types.h"

namespace vozizu::platform {
namespace {

// Each case pairs an event with the exact text debug_form must give. Struct-like events print
// named fields in braces, single-value events print the value in parentheses, and unit events
// print their name alone. Floating values keep at least one decimal (2.0, 10.0). A modifier set
// prints its flag names joined by " | ", and an empty set prints 0x0. The text an IME event or a
// dropped file carries shows only as its length in bytes: the 17-byte path gives DroppedFile(17
// bytes).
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
      // What the user composes, commits or drops shows as its length only.
      {window_events::Ime{window_events::Ime::Kind::Preedit, "ka", std::pair<std::size_t, std::size_t>{0, 2}},
       "Ime(Preedit(2 bytes, Some((0, 2))))"},
      {window_events::Ime{window_events::Ime::Kind::Preedit, "", std::nullopt}, "Ime(Preedit(0 bytes, None))"},
      {window_events::Ime{window_events::Ime::Kind::Commit, "\xe3\x81\x8b", std::nullopt}, "Ime(Commit(3 bytes))"},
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
      {window_events::DroppedFile{"C:\\My Files\\a.txt"}, "DroppedFile(17 bytes)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(debug_form(c.event), c.expected);
  }
  // The id's form wraps its number, as WindowId(7).
  EXPECT_EQ(debug_form(WindowId(7)), "WindowId(7)");
}

// Typed text never reaches the printed events: neither the text nor the keys that tell it.
TEST(WindowEvent, KeyboardInputDebugFormsRedactTypedText) {
  // Builds a KeyEvent with location and repeat left at their defaults; every expectation below
  // therefore reads location: Standard and repeat: false.
  const auto key = [](std::uint32_t scancode, Key logical, std::optional<std::string> text, Key unmodified,
                      KeyState state = KeyState::Pressed) {
    // state defaults to Pressed, so only the release cases pass it.
    KeyEvent event;
    event.physical_key = PhysicalKey{scancode};
    event.logical_key = std::move(logical);
    event.text = std::move(text);
    event.key_without_modifiers = std::move(unmodified);
    event.state = state;
    return event;
  };
  // The name is streamed into the failure message so a failing case can be told apart. Character
  // and dead keys show only their UTF-8 length: U+00B4 takes two bytes, hence Dead(2 bytes). Space
  // is redacted as Named even on a release that carries no text. Enter is named in full while its
  // text shows only as a length. Only ArrowUp shows its physical scancode.
  const struct {
    const char* name;
    KeyEvent event;
    std::string expected;
  } cases[] = {
      {"Control+c", key(0x2E, CharacterKey{"c"}, "\x03", CharacterKey{"c"}),
       "physical_key: PhysicalKey(redacted), logical_key: Character(1 bytes), text: Some(1 bytes), "
       "location: Standard, state: Pressed, repeat: false, key_without_modifiers: Character(1 bytes)"},
      {"a release", key(0x1E, CharacterKey{"a"}, std::nullopt, CharacterKey{"a"}, KeyState::Released),
       "physical_key: PhysicalKey(redacted), logical_key: Character(1 bytes), text: None, location: Standard, "
       "state: Released, repeat: false, key_without_modifiers: Character(1 bytes)"},
      {"AltGr+e", key(0x12, CharacterKey{"\xE2\x82\xAC"}, "\xE2\x82\xAC", CharacterKey{"e"}),
       "physical_key: PhysicalKey(redacted), logical_key: Character(3 bytes), text: Some(3 bytes), "
       "location: Standard, state: Pressed, repeat: false, key_without_modifiers: Character(1 bytes)"},
      {"dead acute", key(0x0D, DeadKey{U'\u00B4'}, std::nullopt, DeadKey{U'\u00B4'}),
       "physical_key: PhysicalKey(redacted), logical_key: Dead(2 bytes), text: None, location: Standard, "
       "state: Pressed, repeat: false, key_without_modifiers: Dead(2 bytes)"},
      {"Space release", key(0x39, NamedKey::Space, std::nullopt, NamedKey::Space, KeyState::Released),
       "physical_key: PhysicalKey(redacted), logical_key: Named(redacted), text: None, location: Standard, "
       "state: Released, repeat: false, key_without_modifiers: Named(redacted)"},
      {"Enter", key(0x1C, NamedKey::Enter, "\r", NamedKey::Enter),
       "physical_key: PhysicalKey(redacted), logical_key: Enter, text: Some(1 bytes), location: Standard, "
       "state: Pressed, repeat: false, key_without_modifiers: Enter"},
      // Keys that type nothing show in full.
      {"ArrowUp", key(0x48, NamedKey::ArrowUp, std::nullopt, NamedKey::ArrowUp),
       "physical_key: PhysicalKey(0x48), logical_key: ArrowUp, text: None, location: Standard, state: Pressed, "
       "repeat: false, key_without_modifiers: ArrowUp"},
  };
  for (const auto& c : cases) {
    // Each expected field list is framed in the KeyboardInput and KeyEvent text, with is_synthetic
    // false as passed here.
    EXPECT_EQ(debug_form(window_events::KeyboardInput{c.event, false}),
              "KeyboardInput { event: KeyEvent { " + c.expected + " }, is_synthetic: false }")
        << c.name;
  }
}

// An absent rate and a zero rate both give 60 000 millihertz (60 Hz), and a known rate such as 144
// 000 passes through unchanged. An absent Monitor takes the same fallback.
TEST(WindowMonitor, PacingFallsBackTo60HzWhenTheRateIsUnknownOrZero) {
  EXPECT_EQ(pacing_refresh_millihertz(std::optional<std::uint32_t>()), 60'000U);
  EXPECT_EQ(pacing_refresh_millihertz(std::optional<std::uint32_t>(0)), 60'000U);
  EXPECT_EQ(pacing_refresh_millihertz(std::optional<std::uint32_t>(144'000)), 144'000U);
  EXPECT_EQ(pacing_refresh_millihertz(std::optional<Monitor>()), 60'000U);
}

// Each side is capped on its own at the work area minus the frame on that side, and floored at 1.
// In the third case that gives 1280 − 16 = 1264 and 1024 − 39 = 985. In the fourth only the width
// is capped, at 1920 − 16 = 1904, because 500 + 39 fits in 1040. In the last case 1280 − 1300
// falls below zero, so both sides end at 1.
TEST(WindowMonitor, ClientSizesFitTheWorkAreaWithTheFrame) {
  const struct {
    PhysicalSize requested, frame, work_area, expected;
  } cases[] = {
      {{800, 600}, {0, 0}, {1280, 1024}, {800, 600}},        // fits as asked
      {{38560, 22416}, {0, 0}, {1280, 1024}, {1280, 1024}},  // a huge font's 80 x 24 cells
      {{1280, 1024}, {16, 39}, {1280, 1024}, {1264, 985}},   // the frame must fit too
      {{2000, 500}, {16, 39}, {1920, 1040}, {1904, 500}},    // each side on its own
      {{0, 0}, {0, 0}, {1280, 1024}, {1, 1}},                // never empty
      {{800, 600}, {1300, 1100}, {1280, 1024}, {1, 1}},      // a frame larger than the area
  };
  for (const auto& c : cases) {
    // The requested size is streamed so a failure shows which case it was.
    EXPECT_EQ(fit_client_size(c.requested, c.frame, c.work_area), c.expected)
        << c.requested.width << "x" << c.requested.height;
  }
}

}  // namespace
}  // namespace vozizu::platform
