// The attributes a window opens with, the input-method area and the input-method inhibitor.

#include "vozizu/display/window_setup.h"

#include <gtest/gtest.h>

namespace vozizu::display {
namespace {

// Each start-up mode maps to the two flags on its own, and SimpleFullscreen gives neither, the
// same as Windowed; the second half checks choices that come out the same whatever the
// configuration asks for.
TEST(WindowSetup, AttributesFromConfiguration) {
  struct Case {
    config::StartupMode mode;
    bool maximized, fullscreen;
  };
  for (const Case c :
       {Case{config::StartupMode::Windowed, false, false}, Case{config::StartupMode::Maximized, true, false},
        Case{config::StartupMode::Fullscreen, false, true},
        Case{config::StartupMode::SimpleFullscreen, false, false}}) {
    config::WindowConfig window;
    window.startup_mode = c.mode;
    const platform::WindowAttributes attributes = window_attributes(window, "shell");
    EXPECT_EQ(attributes.maximized, c.maximized);
    EXPECT_EQ(attributes.fullscreen, c.fullscreen);
  }

  config::WindowConfig window;
  window.decorations = config::Decorations::Full;  // never reaches the window system
  window.position = config::Delta<std::int32_t>{-20, 40};
  window.decorations_theme_variant = config::Theme::Dark;
  window.blur = true;
  window.level = config::WindowLevel::AlwaysOnTop;
  const platform::WindowAttributes attributes = window_attributes(window, "shell");
  EXPECT_EQ(attributes.title, "shell");
  // window_attributes sets decorations to false unconditionally, so the Full set above leaves no
  // trace in the attributes.
  EXPECT_FALSE(attributes.decorations);
  EXPECT_FALSE(attributes.visible);
  EXPECT_TRUE(attributes.transparent);
  EXPECT_TRUE(attributes.blur);
  EXPECT_EQ(attributes.icon_resource, std::optional<std::uint16_t>(257));
  ASSERT_TRUE(attributes.position);
  EXPECT_EQ(attributes.position->x, -20);
  EXPECT_EQ(attributes.position->y, 40);
  EXPECT_EQ(attributes.theme, platform::Theme::Dark);
  EXPECT_EQ(attributes.level, platform::WindowLevel::AlwaysOnTop);

  // A default configuration leaves the position and theme unset and falls back to the Normal
  // level.
  const platform::WindowAttributes plain = window_attributes(config::WindowConfig{}, "t");
  EXPECT_FALSE(plain.position);
  EXPECT_FALSE(plain.theme);
  EXPECT_EQ(plain.level, platform::WindowLevel::Normal);
}

// Only an opacity of exactly 1.0 opens without blending; anything below it, even 0.99, needs it.
TEST(WindowSetup, TransparencyHint) {
  EXPECT_FALSE(transparency_hint(1.0f));
  EXPECT_TRUE(transparency_hint(0.99f));
  EXPECT_TRUE(transparency_hint(0.0f));
}

TEST(WindowSetup, ImeCursorArea) {
  DisplaySize size;
  size.cell_width = 8.5f;
  size.cell_height = 17;
  size.padding_x = 3;
  size.padding_y = 39;
  const auto [position, area] = ime_cursor_area({2, 5}, size);
  EXPECT_EQ(position.x, 46);  // round(5 * 8.5 + 3) = round(45.5)
  EXPECT_EQ(position.y, 73);
  EXPECT_EQ(area.width, 17u);
  EXPECT_EQ(area.height, 17u);
}

// set reports the new allowed state only when a reason's bit actually flips, and input methods
// come back only once the last reason is cleared.
TEST(WindowSetup, ImeInhibitorAllowsOnlyWithoutReasons) {
  ImeInhibitor inhibitor;
  EXPECT_TRUE(inhibitor.allowed());
  EXPECT_EQ(inhibitor.set(ImeInhibitor::Touch, true), std::optional<bool>(false));
  EXPECT_EQ(inhibitor.set(ImeInhibitor::Vi, true), std::optional<bool>(false));
  EXPECT_EQ(inhibitor.set(ImeInhibitor::Vi, true), std::nullopt);  // no change, no call
  // Touch is cleared but Vi still holds, so the reported state stays not allowed.
  EXPECT_EQ(inhibitor.set(ImeInhibitor::Touch, false), std::optional<bool>(false));
  EXPECT_FALSE(inhibitor.allowed());
  EXPECT_EQ(inhibitor.set(ImeInhibitor::Vi, false), std::optional<bool>(true));
  EXPECT_TRUE(inhibitor.allowed());
  // Focus was never set, so clearing it changes nothing and asks for no call.
  EXPECT_EQ(inhibitor.set(ImeInhibitor::Focus, false), std::nullopt);
}

}  // namespace
}  // namespace vozizu::display
