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
  };
  for (const auto& c : cases) {
    EXPECT_EQ(debug_form(c.event), c.expected);
  }
  EXPECT_EQ(debug_form(WindowId(7)), "WindowId(7)");
}

TEST(WindowMonitor, PacingFallsBackTo60HzWhenTheRateIsUnknownOrZero) {
  EXPECT_EQ(pacing_refresh_millihertz(std::optional<std::uint32_t>()), 60'000U);
  EXPECT_EQ(pacing_refresh_millihertz(std::optional<std::uint32_t>(0)), 60'000U);
  EXPECT_EQ(pacing_refresh_millihertz(std::optional<std::uint32_t>(144'000)), 144'000U);
  EXPECT_EQ(pacing_refresh_millihertz(std::optional<Monitor>()), 60'000U);
}

}  // namespace
}  // namespace vozizu::platform
