/*
 * Produces the messages Windows delivers on user input and window management, mostly posting them
 * with PostMessageW so they arrive when the test pumps the window's queue. WM_SIZING and
 * WM_SETCURSOR are sent synchronously instead, because their result is read back as soon as the
 * window's procedure returns. The HWND is taken from the Window's native handle on each call, with
 * no state kept. Cursor, input method and modal move state are read through the system's own
 * queries.
 */
#include <windows.h>

#include <imm.h>
#include <shlobj.h>

#include <cstring>

#include "tests/window_test_driver.h"
#include "win32/wide_string.h"

namespace vozizu::platform::testing {

namespace {
HWND hwnd_of(Window& window) { return static_cast<HWND>(window.native_handle().hwnd); }
}  // namespace

// Windows always has a window system.
bool window_system_available() { return true; }

void send_key(Window& window, TestKey key, bool pressed) {
  UINT virtual_key = 0;
  switch (key) {
    case TestKey::Shift: virtual_key = VK_SHIFT; break;
    case TestKey::Control: virtual_key = VK_CONTROL; break;
    case TestKey::A: virtual_key = 'A'; break;
    case TestKey::C: virtual_key = 'C'; break;
    case TestKey::Enter: virtual_key = VK_RETURN; break;
  }
  // MapVirtualKeyW gives the key's scancode; it goes in lparam bits 16 to 23, with a repeat count
  // of 1 in the low word.
  const UINT scancode = MapVirtualKeyW(virtual_key, MAPVK_VK_TO_VSC);
  LPARAM lparam = 1 | static_cast<LPARAM>(scancode << 16);
  if (!pressed) {
    // Key up sets bit 30 (key was down) and bit 31 (being released).
    lparam |= static_cast<LPARAM>(0xC0000000u);
  }
  PostMessageW(hwnd_of(window), pressed ? WM_KEYDOWN : WM_KEYUP, virtual_key, lparam);
}

void press_keypad_7(Window& window, bool num_lock) {
  constexpr UINT kKeypad7Scancode = 0x47;
  // The extended bit stays clear, so the system sees the keypad key rather than the separate Home
  // key; only the press is posted.
  PostMessageW(hwnd_of(window), WM_KEYDOWN, num_lock ? VK_NUMPAD7 : VK_HOME,
               1 | static_cast<LPARAM>(kKeypad7Scancode << 16));
}

namespace {

// The button flags of wparam for the mouse messages of `button` held.
WPARAM held_flag(TestButton button) {
  switch (button) {
    case TestButton::Left: return MK_LBUTTON;
    case TestButton::Right: return MK_RBUTTON;
    case TestButton::Middle: return MK_MBUTTON;
    case TestButton::Back: return MK_XBUTTON1;
    case TestButton::Forward: return MK_XBUTTON2;
  }
  // Reached only for a value the switch does not list.
  return 0;
}

}  // namespace

void move_mouse(Window& window, int x, int y) { PostMessageW(hwnd_of(window), WM_MOUSEMOVE, 0, MAKELPARAM(x, y)); }

void press_button(Window& window, TestButton button, bool pressed, int x, int y) {
  UINT message = 0;
  // A press reports only its own button held; a release reports none.
  WPARAM wparam = pressed ? held_flag(button) : 0;
  switch (button) {
    case TestButton::Left: message = pressed ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
    case TestButton::Right: message = pressed ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
    case TestButton::Middle: message = pressed ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
    case TestButton::Back:
    case TestButton::Forward:
      message = pressed ? WM_XBUTTONDOWN : WM_XBUTTONUP;
      // The low word keeps the held flags, the high word says which X button changed.
      wparam |= static_cast<WPARAM>(button == TestButton::Back ? XBUTTON1 : XBUTTON2) << 16;
      break;
  }
  PostMessageW(hwnd_of(window), message, wparam, MAKELPARAM(x, y));
}

// Wheel messages carry the pointer's screen position.
void turn_wheel(Window& window, int notches, bool horizontal, int x, int y) {
  POINT point{x, y};
  // Converted to screen coordinates, which wheel messages carry.
  ClientToScreen(hwnd_of(window), &point);
  // The horizontal wheel counts to the right, the test's notches to the left.
  const int delta = (horizontal ? -notches : notches) * WHEEL_DELTA;
  // A notch is WHEEL_DELTA (120): two notches up give 240; one notch left on the horizontal wheel
  // gives -120, kept as a 16-bit two's-complement value by the SHORT then WORD casts.
  PostMessageW(hwnd_of(window), horizontal ? WM_MOUSEHWHEEL : WM_MOUSEWHEEL,
               MAKEWPARAM(0, static_cast<WORD>(static_cast<SHORT>(delta))), MAKELPARAM(point.x, point.y));
}

void mouse_leaves(Window& window) { PostMessageW(hwnd_of(window), WM_MOUSELEAVE, 0, 0); }

void focus(Window& window) {
  // Foreground first, so that SetFocus acts on a window of the active thread.
  SetForegroundWindow(hwnd_of(window));
  SetFocus(hwnd_of(window));
}

// The same system command the close button produces.
void request_close(Window& window) { PostMessageW(hwnd_of(window), WM_SYSCOMMAND, SC_CLOSE, 0); }

PhysicalSize interactive_resize(Window& window, PhysicalSize proposed) {
  HWND hwnd = hwnd_of(window);
  RECT window_rect{};
  RECT client{};
  GetWindowRect(hwnd, &window_rect);
  GetClientRect(hwnd, &client);
  // Width of borders and caption around the client area, whose left and top are 0: a window 816
  // wide with an 800 wide client gives 16.
  const LONG frame_width = (window_rect.right - window_rect.left) - client.right;
  const LONG frame_height = (window_rect.bottom - window_rect.top) - client.bottom;
  // What the system's sizing loop sends while the corner is dragged.
  RECT sizing{window_rect.left, window_rect.top, window_rect.left + static_cast<LONG>(proposed.width) + frame_width,
              window_rect.top + static_cast<LONG>(proposed.height) + frame_height};
  // Sent, not posted, so the handler can adjust `sizing` before the frame is taken off again to
  // give the client size.
  SendMessageW(hwnd, WM_SIZING, WMSZ_BOTTOMRIGHT, reinterpret_cast<LPARAM>(&sizing));
  return {static_cast<std::uint32_t>(sizing.right - sizing.left - frame_width),
          static_cast<std::uint32_t>(sizing.bottom - sizing.top - frame_height)};
}

SeenCursor cursor_over_client(Window& window) {
  HWND hwnd = hwnd_of(window);
  // What the system sends when the mouse moves over the client area.
  SendMessageW(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  // GetCursor returns what the handler set; null means the cursor is hidden.
  HCURSOR cursor = GetCursor();
  if (cursor == nullptr) {
    return SeenCursor::Hidden;
  }
  // Shared system cursors come back as the same handle each time, so a handle comparison
  // identifies them.
  if (cursor == LoadCursorW(nullptr, IDC_ARROW)) {
    return SeenCursor::Default;
  }
  if (cursor == LoadCursorW(nullptr, IDC_HAND)) {
    return SeenCursor::Pointer;
  }
  if (cursor == LoadCursorW(nullptr, IDC_IBEAM)) {
    return SeenCursor::Text;
  }
  return SeenCursor::Unknown;
}

std::optional<bool> ime_enabled(Window& window) {
  // No input context means input methods are off; a context that was found is released at once.
  HIMC context = ImmGetContext(hwnd_of(window));
  if (context == nullptr) {
    return false;
  }
  ImmReleaseContext(hwnd_of(window), context);
  return true;
}

bool can_minimize() { return true; }

bool has_modal_move_loop() { return true; }

// The keyboard form of moving: the window menu's Move command runs the same loop as a drag.
void start_modal_move(Window& window) { PostMessageW(hwnd_of(window), WM_SYSCOMMAND, SC_MOVE, 0); }

bool in_modal_move(Window& /*window*/) {
  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  // The modal loop belongs to the thread, so the window is not needed.
  return GetGUIThreadInfo(GetCurrentThreadId(), &info) && (info.flags & GUI_INMOVESIZE) != 0;
}

// Enter accepts the position and ends the loop.
void end_modal_move(Window& window) { PostMessageW(hwnd_of(window), WM_KEYDOWN, VK_RETURN, 0); }

bool can_drop_files() { return true; }

void drop_files(Window& window, const std::vector<std::string>& paths) {
  // A DROPFILES header followed by the wide paths, each ended by a NUL, and a final NUL.
  std::wstring list;
  for (const std::string& path : paths) {
    list += to_wide(path);
    list.push_back(L'\0');
  }
  list.push_back(L'\0');
  // Includes the final NUL: paths "a" and "bc" give a\0bc\0\0, 6 units, 12 bytes.
  const std::size_t bytes = list.size() * sizeof(wchar_t);
  // GHND gives movable, zeroed memory, so the drop point and other header fields stay 0.
  HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + bytes);
  auto* files = static_cast<DROPFILES*>(GlobalLock(memory));
  // The path list starts right after the header.
  files->pFiles = sizeof(DROPFILES);
  files->fWide = TRUE;
  std::memcpy(reinterpret_cast<char*>(files) + sizeof(DROPFILES), list.data(), bytes);
  GlobalUnlock(memory);
  // The window releases the memory (DragFinish).
  PostMessageW(hwnd_of(window), WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
}

}  // namespace vozizu::platform::testing
