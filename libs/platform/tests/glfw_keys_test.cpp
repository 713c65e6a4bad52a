// The stand-in's keypad: GLFW names its digit and decimal keys alike whatever the Num Lock state, so
// the state decides which Win32 key they stand for, and the key events equal the product's.

#include "linux/glfw_keys.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "vozizu/platform/internal/keyboard_layout_table.h"

namespace vozizu::platform {
namespace {

KeyEvent pressed(int glfw_key, bool num_lock) {
  const std::optional<Win32Key> key = win32_key_of(glfw_key, num_lock);
  if (!key) return {};
  KeyTranslator translator;
  for (const WindowEvent& event : translator.translate(key_message(*key, GLFW_PRESS), us_keyboard_layout())) {
    if (const auto* input = std::get_if<window_events::KeyboardInput>(&event)) return input->event;
  }
  return {};
}

TEST(GlfwKeys, KeypadFollowsNumLock) {
  const struct {
    int glfw_key;
    NamedKey without_num_lock;
    const char* with_num_lock;
  } cases[] = {
      {GLFW_KEY_KP_0, NamedKey::Insert, "0"},       {GLFW_KEY_KP_1, NamedKey::End, "1"},
      {GLFW_KEY_KP_2, NamedKey::ArrowDown, "2"},    {GLFW_KEY_KP_3, NamedKey::PageDown, "3"},
      {GLFW_KEY_KP_4, NamedKey::ArrowLeft, "4"},    {GLFW_KEY_KP_5, NamedKey::Clear, "5"},
      {GLFW_KEY_KP_6, NamedKey::ArrowRight, "6"},   {GLFW_KEY_KP_7, NamedKey::Home, "7"},
      {GLFW_KEY_KP_8, NamedKey::ArrowUp, "8"},      {GLFW_KEY_KP_9, NamedKey::PageUp, "9"},
      {GLFW_KEY_KP_DECIMAL, NamedKey::Delete, "."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.with_num_lock);
    const KeyEvent off = pressed(c.glfw_key, false);
    EXPECT_EQ(off.logical_key, Key{c.without_num_lock});
    EXPECT_EQ(off.text, std::nullopt);
    EXPECT_EQ(off.location, KeyLocation::Numpad);

    const KeyEvent on = pressed(c.glfw_key, true);
    EXPECT_EQ(on.logical_key, Key{CharacterKey{c.with_num_lock}});
    EXPECT_EQ(on.text, std::string(c.with_num_lock));
    EXPECT_EQ(on.location, KeyLocation::Numpad);
  }
}

}  // namespace
}  // namespace vozizu::platform
