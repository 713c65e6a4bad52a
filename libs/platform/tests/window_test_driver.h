#pragma once
// Drives windows the way the user and the window system do, for the window tests: each call
// produces the real system message or X event, not a call into the window's own code.

#include <optional>
#include <string>
#include <vector>

#include "vozizu/platform/window.h"

namespace vozizu::platform::testing {

// Whether windows can be opened here (the stand-in needs an X display).
bool window_system_available();
// Gives the window the keyboard focus.
void focus(Window& window);
// Asks the window to close, as the close button or the window manager does.
void request_close(Window& window);

// The client size the window takes when the user drags its bottom-right corner to make the client
// area `proposed` (as the window manager would apply the window's resize increments).
PhysicalSize interactive_resize(Window& window, PhysicalSize proposed);

// The mouse cursor the system shows over the client area, where it can be read.
enum class SeenCursor { Unknown, Hidden, Default, Pointer, Text };
SeenCursor cursor_over_client(Window& window);

// Whether input methods are enabled for the window, where it can be read.
std::optional<bool> ime_enabled(Window& window);

// The system's modal move loop, as entered when the user drags the window (Windows only).
bool has_modal_move_loop();
void start_modal_move(Window& window);
bool in_modal_move(Window& window);
void end_modal_move(Window& window);

// A key pressed or released on the window, as the keyboard would: a Win32 key message with the
// key's virtual key and scancode, or an X key event with the key's keycode.
enum class TestKey { Shift, Control, A, C, Enter };
void send_key(Window& window, TestKey key, bool pressed);
// The keypad's 7 pressed as the keyboard sends it with Num Lock on or off: Windows makes it VK_NUMPAD7
// or VK_HOME (the keypad's scancode, not extended); X sends the keypad's keycode with or without the
// Num Lock modifier.
void press_keypad_7(Window& window, bool num_lock);

// The mouse over the window, as the mouse driver reports it: positions in client pixels, wheel
// steps in notches (positive: up, or left for the horizontal wheel).
enum class TestButton { Left, Right, Middle, Back, Forward };
void move_mouse(Window& window, int x, int y);
void press_button(Window& window, TestButton button, bool pressed, int x, int y);
void turn_wheel(Window& window, int notches, bool horizontal, int x, int y);
void mouse_leaves(Window& window);

// Files dropped on the window, as the shell's drag and drop delivers them (Windows only: the
// stand-in would need a whole drag-and-drop source on the X server). Paths are UTF-8.
bool can_drop_files();
void drop_files(Window& window, const std::vector<std::string>& paths);

// Whether windows can be minimized here (the stand-in's X server runs without a window manager).
bool can_minimize();

}  // namespace vozizu::platform::testing
