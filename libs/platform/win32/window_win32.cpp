// Win32 windows: creation, the operations, and the messages that become window events.
//
// Without decorations the window keeps WS_THICKFRAME (so the system still snaps, minimizes and
// maximizes it) but answers WM_NCCALCSIZE with no non-client area: the client area is the whole
// window, and the program draws its own title bar and resize borders. A maximized window of that
// kind would hang over the monitor's edges by the frame's width, so its client area is clamped to
// the monitor's work area.

#include "vozizu/platform/window.h"

#include <dwmapi.h>
#include <imm.h>
#include <shellapi.h>

#include "vozizu/base/log.h"
#include "vozizu/platform/internal/ime_events.h"
#include "vozizu/platform/internal/window_opening.h"
#include "win32/event_loop_win32.h"
#include "win32/keyboard_layout_win32.h"
#include "win32/system_error.h"
#include "win32/wide_string.h"
#include "win32/window_mouse_win32.h"

namespace vozizu::platform {

namespace {

// Target under which window warnings are logged, such as a monitor that cannot be read for
// fullscreen.
constexpr std::string_view kWindowLogTarget = "vozizu::platform::window";

// DWM attributes newer than mingw's headers.
constexpr DWORD kDwmUseImmersiveDarkMode = 20;
// set_theme tries this one only when attribute 20 is refused.
constexpr DWORD kDwmUseImmersiveDarkModeBefore20H1 = 19;
// set_blur switches this attribute between the automatic backdrop and the transient-window one.
constexpr DWORD kDwmSystemBackdropType = 38;
constexpr int kBackdropAuto = 0;
constexpr int kBackdropTransientWindow = 3;

// Both variants keep the thick frame and the minimize and maximize boxes. Decorated windows add
// the caption; the others are popups whose non-client area WM_NCCALCSIZE removes.
DWORD window_style(bool decorations) {
  DWORD style = WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME;
  return style | (decorations ? WS_CAPTION : WS_POPUP);
}

// Default, and any value not listed, falls back to the arrow.
LPCWSTR system_cursor(CursorIcon icon) {
  switch (icon) {
    case CursorIcon::Pointer: return IDC_HAND;
    case CursorIcon::Text: return IDC_IBEAM;
    case CursorIcon::Default: break;
  }
  return IDC_ARROW;
}

// A hidden cursor is set as a null cursor. The callers outside WM_SETCURSOR first check that the
// pointer is over this window.
void apply_cursor(const Window::Impl& window) {
  SetCursor(window.cursor_visible ? LoadCursorW(nullptr, system_cursor(window.cursor)) : nullptr);
}

// True only when the topmost window under the pointer is this one; a child or an overlapping
// window there makes it false.
bool cursor_over(HWND hwnd) {
  POINT point;
  return GetCursorPos(&point) && WindowFromPoint(point) == hwnd;
}

// The client rectangle starts at 0,0, so its right and bottom are the width and height.
PhysicalSize client_size(HWND hwnd) {
  RECT rect{};
  GetClientRect(hwnd, &rect);
  return {static_cast<std::uint32_t>(rect.right - rect.left), static_cast<std::uint32_t>(rect.bottom - rect.top)};
}

// 96 DPI is scale 1, so 144 DPI gives 1.5. A result of 0 counts as 1.
double dpi_scale(HWND hwnd) {
  const UINT dpi = GetDpiForWindow(hwnd);
  return dpi == 0 ? 1.0 : dpi / 96.0;
}

// Whether the system's apps theme is dark (no setting: light).
bool system_prefers_dark() {
  // Starts at 1, so a missing or unreadable value reads as light.
  DWORD light = 1;
  DWORD size = sizeof(light);
  const LSTATUS status =
      RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                   L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size);
  return status == ERROR_SUCCESS && light == 0;
}

// The work area of the nearest monitor, in screen coordinates, or nullopt when the monitor info
// cannot be read.
std::optional<RECT> work_area(HWND hwnd) {
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (!GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &info)) {
    return std::nullopt;
  }
  return info.rcWork;
}

// What the system's border and title bar add to a client area of these styles.
PhysicalSize frame_size(DWORD style, DWORD ex_style, bool decorations) {
  // Undecorated windows have no non-client area (see WM_NCCALCSIZE), so their frame stays 0 by 0.
  // AdjustWindowRectEx grows the empty rect outward; for example, left -8 and right 8 make the
  // frame 16 wide.
  RECT rect{0, 0, 0, 0};
  if (decorations) {
    AdjustWindowRectEx(&rect, style, FALSE, ex_style);
  }
  return {static_cast<std::uint32_t>(rect.right - rect.left), static_cast<std::uint32_t>(rect.bottom - rect.top)};
}

// The client size that lets the window fit the work area of `monitor`; the requested size when that
// area cannot be read.
PhysicalSize fit_to_monitor(PhysicalSize requested, PhysicalSize frame, HMONITOR monitor) {
  const std::optional<MonitorArea> area = monitor_work_area(Monitor{monitor});
  // Only the work area's size is used; fit_client_size decides the fitted client size.
  return area ? fit_client_size(requested, frame, area->size) : requested;
}

// Client width and height snapped down to whole increments, the dragged edges moved to match.
void snap_sizing_rect(const Window::Impl& window, WPARAM edge, RECT& rect) {
  // Only called when increments are set, as WM_SIZING checks. The frame is measured from the
  // current window, so snapping applies to the client part of the proposed rect.
  const PhysicalSize increments = *window.resize_increments;
  RECT window_rect{};
  GetWindowRect(window.hwnd, &window_rect);
  const PhysicalSize client = client_size(window.hwnd);
  const LONG frame_width = (window_rect.right - window_rect.left) - static_cast<LONG>(client.width);
  const LONG frame_height = (window_rect.bottom - window_rect.top) - static_cast<LONG>(client.height);
  // A step of 0 or 1, or a length at or below one step, only clamps the length up to at least one
  // step. Otherwise the length is rounded down: length 250 with step 16 gives 240, and length 10
  // with step 16 gives 16.
  auto snap = [](LONG length, std::uint32_t step) {
    if (step <= 1 || length <= static_cast<LONG>(step)) {
      return length < static_cast<LONG>(step) ? static_cast<LONG>(step) : length;
    }
    return length - length % static_cast<LONG>(step);
  };
  // For example, a dragged rect 270 wide with a 20-pixel frame has a client width of 250. That
  // snaps to 240, and the window becomes 260 wide.
  const LONG width = snap(rect.right - rect.left - frame_width, increments.width) + frame_width;
  const LONG height = snap(rect.bottom - rect.top - frame_height, increments.height) + frame_height;
  // The edge being dragged moves to match, and the opposite edge stays where it is.
  if (edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT) {
    rect.left = rect.right - width;
  } else {
    rect.right = rect.left + width;
  }
  if (edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT) {
    rect.top = rect.bottom - height;
  } else {
    rect.bottom = rect.top + height;
  }
}

// The high bit of GetKeyState is set while the key is down, as the thread's input state has it.
bool key_down(int virtual_key) { return (GetKeyState(virtual_key) & 0x8000) != 0; }

// The modifier keys held and the lock states as the system has them now.
KeyboardSnapshot keyboard_snapshot() {
  KeyboardSnapshot snapshot;
  snapshot.left_shift = key_down(VK_LSHIFT);
  snapshot.right_shift = key_down(VK_RSHIFT);
  snapshot.left_control = key_down(VK_LCONTROL);
  snapshot.right_control = key_down(VK_RCONTROL);
  snapshot.left_alt = key_down(VK_LMENU);
  snapshot.right_alt = key_down(VK_RMENU);
  snapshot.left_super = key_down(VK_LWIN);
  snapshot.right_super = key_down(VK_RWIN);
  // The low bit is the toggle state of a lock key.
  snapshot.caps_lock = (GetKeyState(VK_CAPITAL) & 1) != 0;
  snapshot.num_lock = (GetKeyState(VK_NUMLOCK) & 1) != 0;
  return snapshot;
}

// An event is emitted only when synchronize reports a change against the tracked keys.
void synchronize_keys(Window::Impl& window, const KeyboardSnapshot& snapshot) {
  if (auto changed = window.keys.synchronize(snapshot)) {
    window.loop->emit(window.id, *changed);
  }
}

// The input method's string of kind `kind` (GCS_COMPSTR, GCS_RESULTSTR), and the cursor of the
// composition.
std::u16string composition_string(HIMC context, DWORD kind) {
  // The size query returns bytes, not characters. A negative value is an IMM error and, like 0,
  // yields an empty text.
  const LONG bytes = ImmGetCompositionStringW(context, kind, nullptr, 0);
  if (bytes <= 0) {
    return {};
  }
  // For example, 6 bytes become 3 UTF-16 units; the string is read without a terminator.
  std::u16string text(static_cast<std::size_t>(bytes) / sizeof(char16_t), u'\0');
  ImmGetCompositionStringW(context, kind, text.data(), static_cast<DWORD>(bytes));
  return text;
}

void emit_ime(Window::Impl& window, window_events::Ime event) { window.loop->emit(window.id, std::move(event)); }

// Sends an empty preedit once per composition; a window that is not composing emits nothing.
void end_composition(Window::Impl& window) {
  if (window.composing) {
    window.composing = false;
    emit_ime(window, ime_preedit(u"", std::nullopt));
  }
}

// WM_IME_COMPOSITION: the result is committed, the composition shown.
void handle_composition(Window::Impl& window, LPARAM lparam) {
  // Every path after a successful ImmGetContext reaches ImmReleaseContext at the end.
  HIMC context = ImmGetContext(window.hwnd);
  if (context == nullptr) {
    return;
  }
  // The result is handled before the new composition. A message that carries both therefore
  // commits first and then shows the next preedit.
  if ((lparam & GCS_RESULTSTR) != 0) {
    const std::u16string result = composition_string(context, GCS_RESULTSTR);
    // The preedit is cleared before the committed text is sent.
    end_composition(window);
    if (!result.empty()) {
      emit_ime(window, ime_commit(result));
    }
  }
  if ((lparam & GCS_COMPSTR) != 0) {
    const std::u16string composition = composition_string(context, GCS_COMPSTR);
    std::optional<std::size_t> cursor;
    if ((lparam & GCS_CURSORPOS) != 0) {
      // For GCS_CURSORPOS the return value is the cursor's position in the composition, not a byte
      // count.
      const LONG position = ImmGetCompositionStringW(context, GCS_CURSORPOS, nullptr, 0);
      if (position >= 0) {
        cursor = static_cast<std::size_t>(position);
      }
    }
    // An empty composition ends the composing state, so a later end_composition sends no second
    // empty preedit.
    window.composing = !composition.empty();
    emit_ime(window, ime_preedit(composition, cursor));
  }
  ImmReleaseContext(window.hwnd, context);
}

// One event per dropped file, in the order the system lists them.
void emit_dropped_files(Window::Impl& window, HDROP drop) {
  // With index 0xFFFFFFFF, DragQueryFileW returns the number of files.
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    // The length excludes the terminator, hence the buffer of length + 1. The string is then
    // trimmed to the count actually copied.
    const UINT length = DragQueryFileW(drop, i, nullptr, 0);
    if (length == 0) {
      continue;
    }
    std::wstring path(length + 1, L'\0');
    path.resize(DragQueryFileW(drop, i, path.data(), length + 1));
    window.loop->emit(window.id, window_events::DroppedFile{from_wide(path)});
  }
  // The drop handle is released after all paths are read and is not touched afterwards.
  DragFinish(drop);
}

}  // namespace

// Handles one message of a window. Returns with handled true when the result stands. Every break
// falls through to handled = false, so the caller gives the message its default processing.
LRESULT handle_window_message(Window::Impl& window, UINT message, WPARAM wparam, LPARAM lparam, bool& handled) {
  ActiveEventLoop::State& loop = *window.loop;
  handled = true;
  switch (message) {
    case WM_NCCALCSIZE:
      // Decorated windows keep the system's frame through the default handling.
      if (window.decorations) {
        break;
      }
      // The proposed window rectangle becomes the client rectangle as it is (the first one, at
      // creation, comes as a bare RECT with wparam FALSE).
      if (IsZoomed(window.hwnd) && !window.fullscreen) {
        // Only a maximized borderless window that is not fullscreen is clamped. A work area of 0,0
        // to 1920,1040 becomes the client rect in place of the larger maximized rect that reaches
        // past the monitor's edges.
        if (auto area = work_area(window.hwnd)) {
          // With wparam TRUE, lparam points to NCCALCSIZE_PARAMS, and its first rect is the
          // proposed window rect that becomes the client rect.
          RECT& client = wparam != FALSE ? reinterpret_cast<NCCALCSIZE_PARAMS*>(lparam)->rgrc[0]
                                         : *reinterpret_cast<RECT*>(lparam);
          client = *area;
        }
      }
      // Returning 0 with the rect left as proposed makes the client area equal to the whole
      // window.
      return 0;
    case WM_SIZE:
      // Minimizing reports occlusion once and sends no resize, so the size of a minimized window
      // is never reported.
      if (wparam == SIZE_MINIMIZED) {
        if (!window.minimized) {
          window.minimized = true;
          loop.emit(window.id, window_events::Occluded{true});
        }
        return 0;
      }
      if (window.minimized) {
        window.minimized = false;
        loop.emit(window.id, window_events::Occluded{false});
      }
      // LOWORD and HIWORD hold the new client width and height. A resize is emitted only when they
      // differ from the last one, so restoring to the same size sends none.
      if (PhysicalSize size{LOWORD(lparam), HIWORD(lparam)}; size != window.last_size) {
        window.last_size = size;
        loop.emit(window.id, window_events::Resized{size.width, size.height});
      }
      return 0;
    case WM_SETFOCUS:
      // Keys pressed while another window had focus are picked up from the current keyboard state
      // before Focused is sent.
      synchronize_keys(window, keyboard_snapshot());
      loop.emit(window.id, window_events::Focused{true});
      return 0;
    case WM_KILLFOCUS: {
      // Keys released elsewhere send no message here: nothing counts as held any more.
      KeyboardSnapshot released;
      // Lock states are toggles rather than held keys, so they keep their current value.
      released.caps_lock = (GetKeyState(VK_CAPITAL) & 1) != 0;
      released.num_lock = (GetKeyState(VK_NUMLOCK) & 1) != 0;
      synchronize_keys(window, released);
      loop.emit(window.id, window_events::Focused{false});
      return 0;
    }
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP: {
      const SystemKeyboardLayout layout;
      const KeyMessage key{message, static_cast<std::uint16_t>(wparam), static_cast<std::uint32_t>(lparam)};
      // translate may yield several events for one message, or none; each is emitted in order.
      for (WindowEvent& event : window.keys.translate(key, layout)) {
        loop.emit(window.id, std::move(event));
      }
      // Alt+F4 still closes the window (through WM_CLOSE); other Alt keys do not open the menu.
      if (message == WM_SYSKEYDOWN && wparam == VK_F4) {
        break;
      }
      return 0;
    }
    // The characters come from the key messages above; these would only beep or open the menu.
    case WM_CHAR:
    case WM_SYSCHAR:
    case WM_DEADCHAR:
    case WM_SYSDEADCHAR: return 0;
    // Only the composition-window bit is cleared; the other UI flags go on to the default handler
    // unchanged.
    case WM_IME_SETCONTEXT:
      // The composition is drawn by the program; the system draws only the candidate list.
      return DefWindowProcW(window.hwnd, message, wparam, lparam & ~static_cast<LPARAM>(ISC_SHOWUICOMPOSITIONWINDOW));
    case WM_IME_STARTCOMPOSITION:
      // Enabled is sent at every composition start, and Disabled at every end.
      emit_ime(window, window_events::Ime{window_events::Ime::Kind::Enabled, {}, std::nullopt});
      return 0;
    case WM_IME_COMPOSITION: handle_composition(window, lparam); return 0;
    case WM_IME_ENDCOMPOSITION:
      // The preedit is cleared before Disabled, so no text is left pending when Disabled arrives.
      end_composition(window);
      emit_ime(window, window_events::Ime{window_events::Ime::Kind::Disabled, {}, std::nullopt});
      return 0;
    // The window is not destroyed here; the default handler that would destroy it is skipped.
    case WM_CLOSE: loop.emit(window.id, window_events::CloseRequested{}); return 0;
    // wparam carries the HDROP, and emit_dropped_files releases it.
    case WM_DROPFILES: emit_dropped_files(window, reinterpret_cast<HDROP>(wparam)); return 0;
    case WM_PAINT:
      // Validating first stops the system from sending WM_PAINT again for the same invalid region.
      ValidateRect(window.hwnd, nullptr);
      loop.emit(window.id, window_events::RedrawRequested{});
      return 0;
    // A nonzero return tells the system the background is erased, so it fills nothing in.
    case WM_ERASEBKGND: return 1;  // everything is drawn with GL
    case WM_SETCURSOR:
      // Only the client area gets the program's cursor. On the borders and the caption, the
      // default handler picks the cursor.
      if (LOWORD(lparam) == HTCLIENT) {
        apply_cursor(window);
        return TRUE;
      }
      break;
    case WM_DPICHANGED: {
      // HIWORD(wparam) is the new DPI; for example, 120 gives 1.25.
      const double scale = HIWORD(wparam) == 0 ? 1.0 : HIWORD(wparam) / 96.0;
      const RECT suggested = *reinterpret_cast<const RECT*>(lparam);
      // The new scale is reported before the resize it brings.
      if (scale != window.scale_factor) {
        window.scale_factor = scale;
        loop.emit(window.id, window_events::ScaleFactorChanged{scale});
      }
      // Applying the suggested rect sends the WM_SIZE that reports the resize, after the scale
      // change above.
      SetWindowPos(window.hwnd, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                   suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_SIZING:
      // Without increments the proposed rect is kept unchanged. TRUE tells the system that the
      // rect was processed.
      if (window.resize_increments) {
        snap_sizing_rect(window, wparam, *reinterpret_cast<RECT*>(lparam));
      }
      return TRUE;
    // The system's move and size loop runs inside the default handler until WM_EXITSIZEMOVE. The
    // event loop is told of both ends, and both messages still get their default processing.
    case WM_ENTERSIZEMOVE: loop.enter_modal_loop(); break;
    case WM_EXITSIZEMOVE: loop.leave_modal_loop(); break;
    case WM_XBUTTONDOWN:
    // X button messages return TRUE, unlike the other mouse messages.
    case WM_XBUTTONUP: handle_mouse_message(window, message, wparam, lparam); return TRUE;
    default:
      // Mouse and touch messages that the helper takes are consumed. A pointer message that is not
      // touch returns false and goes to the default handler.
      if (handle_mouse_message(window, message, wparam, lparam)) {
        return 0;
      }
      break;
  }
  handled = false;
  return 0;
}

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Window::~Window() = default;

// The window leaves the loop's table first, so no lookup finds it once it is gone. Its user data
// is zeroed before DestroyWindow, so messages sent during destruction find nothing through it.
Window::Impl::~Impl() {
  if (loop != nullptr) {
    loop->windows.erase(id);
    // Events still queued for this window are dropped.
    std::erase_if(loop->pending, [this](const auto& entry) { return entry.first == id; });
  }
  if (hwnd != nullptr) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    DestroyWindow(hwnd);
  }
}

// The Impl is created first and passed as the creation parameter of CreateWindowExW. It is
// registered in the loop's table only once the window exists.
Result<std::unique_ptr<Window>> Window::create(ActiveEventLoop& event_loop, const WindowAttributes& attributes) {
  ActiveEventLoop::State& loop = event_loop.state();
  auto impl = std::make_unique<Impl>();
  impl->loop = &loop;
  // Ids come from a counter in the loop, so each window of a loop gets a new one.
  impl->id = WindowId(loop.next_window_id++);
  impl->decorations = attributes.decorations;

  const DWORD style = window_style(attributes.decorations);
  // AlwaysOnTop maps to the topmost extended style.
  const DWORD ex_style = WS_EX_APPWINDOW | (attributes.level == WindowLevel::AlwaysOnTop ? WS_EX_TOPMOST : 0);
  // The monitor the window opens on: the one at its position, else the primary monitor.
  const POINT origin = attributes.position ? POINT{attributes.position->x, attributes.position->y} : POINT{0, 0};
  HMONITOR monitor =
      MonitorFromPoint(origin, attributes.position ? MONITOR_DEFAULTTONEAREST : MONITOR_DEFAULTTOPRIMARY);
  // For example, a requested 800 by 600 client with a 16 by 39 frame opens a window of 816 by 639,
  // if that fits the monitor.
  const PhysicalSize frame = frame_size(style, ex_style, attributes.decorations);
  const PhysicalSize client = fit_to_monitor(attributes.inner_size, frame, monitor);
  const int width = static_cast<int>(client.width + frame.width);
  const int height = static_cast<int>(client.height + frame.height);
  int x = 0;
  int y = 0;
  if (attributes.position) {
    x = attributes.position->x;
    y = attributes.position->y;
  } else {
    // Centred on the primary monitor's work area.
    RECT area{0, 0, 0, 0};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    // Centring uses the whole window's size: a work area 1920 wide and a window 816 wide give x =
    // 552.
    x = area.left + ((area.right - area.left) - width) / 2;
    y = area.top + ((area.bottom - area.top) - height) / 2;
  }

  HINSTANCE instance = GetModuleHandleW(nullptr);
  HWND hwnd = CreateWindowExW(ex_style, kWindowClassName, to_wide(attributes.title).c_str(), style, x, y, width, height,
                              nullptr, nullptr, instance, impl.get());
  // On failure the Impl is freed with no hwnd, so its destructor has no window to destroy.
  if (hwnd == nullptr) {
    return make_error(last_error_text());
  }
  loop.windows.emplace(impl->id, impl.get());
  DragAcceptFiles(hwnd, TRUE);
  // The scale and the size are read from the created window rather than taken from the request.
  impl->scale_factor = dpi_scale(hwnd);
  impl->last_size = client_size(hwnd);

  if (attributes.icon_resource) {
    const auto* name = MAKEINTRESOURCEW(*attributes.icon_resource);
    // LR_SHARED icons are owned by the system and are not freed here.
    if (HANDLE big = LoadImageW(instance, name, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED)) {
      SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    }
    if (HANDLE small = LoadImageW(instance, name, IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                  GetSystemMetrics(SM_CYSMICON), LR_SHARED)) {
      SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
    }
  }

  auto window = std::make_unique<Window>(std::move(impl));
  apply_opening_state(*window, attributes);
  return window;
}

WindowId Window::id() const { return impl_->id; }

NativeWindowHandle Window::native_handle() const { return NativeWindowHandle{impl_->hwnd}; }

void Window::set_title(std::string_view title) { SetWindowTextW(impl_->hwnd, to_wide(title).c_str()); }

// The buffer has room for the terminator. It is trimmed to what GetWindowTextW copied, which may
// be less than the length read first.
std::string Window::title() const {
  const int length = GetWindowTextLengthW(impl_->hwnd);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(impl_->hwnd, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(copied < 0 ? 0 : copied));
  return from_wide(text);
}

// RDW_INTERNALPAINT queues a WM_PAINT without invalidating anything, and the WM_PAINT handler
// turns that into RedrawRequested.
void Window::request_redraw() { RedrawWindow(impl_->hwnd, nullptr, nullptr, RDW_INTERNALPAINT); }

void Window::set_cursor(CursorIcon icon) {
  impl_->cursor = icon;
  // The cursor is applied now only when the pointer is over the window. Otherwise the next
  // WM_SETCURSOR applies the stored value.
  if (cursor_over(impl_->hwnd)) {
    apply_cursor(*impl_);
  }
}

void Window::set_cursor_visible(bool visible) {
  impl_->cursor_visible = visible;
  if (cursor_over(impl_->hwnd)) {
    apply_cursor(*impl_);
  }
}

// IACE_DEFAULT gives the window its default input context back. A null context with flags 0
// detaches it, so no composition starts.
void Window::set_ime_allowed(bool allowed) { ImmAssociateContextEx(impl_->hwnd, nullptr, allowed ? IACE_DEFAULT : 0); }

void Window::set_ime_cursor_area(PhysicalPosition position, PhysicalSize size) {
  HIMC context = ImmGetContext(impl_->hwnd);
  if (context == nullptr) {
    return;
  }
  COMPOSITIONFORM composition{};
  // The composition window is placed at the given point. CFS_EXCLUDE asks the input method to keep
  // the candidate list out of the given area, such as the text line being edited.
  composition.dwStyle = CFS_POINT;
  composition.ptCurrentPos = {position.x, position.y};
  ImmSetCompositionWindow(context, &composition);
  CANDIDATEFORM candidate{};
  candidate.dwIndex = 0;
  candidate.dwStyle = CFS_EXCLUDE;
  candidate.ptCurrentPos = {position.x, position.y};
  candidate.rcArea = {position.x, position.y, position.x + static_cast<LONG>(size.width),
                      position.y + static_cast<LONG>(size.height)};
  ImmSetCandidateWindow(context, &candidate);
  ImmReleaseContext(impl_->hwnd, context);
}

void Window::request_user_attention(bool on) {
  FLASHWINFO flash{};
  flash.cbSize = sizeof(flash);
  flash.hwnd = impl_->hwnd;
  // FLASHW_TIMERNOFG flashes the taskbar button until the window comes to the foreground;
  // FLASHW_STOP ends the flashing.
  flash.dwFlags = on ? (FLASHW_TRAY | FLASHW_TIMERNOFG) : FLASHW_STOP;
  FlashWindowEx(&flash);
}

bool Window::is_fullscreen() const { return impl_->fullscreen; }

void Window::set_fullscreen(bool on) {
  Impl& w = *impl_;
  // Calling again with the same state does nothing, so the saved style and placement are never
  // overwritten by fullscreen ones.
  if (on == w.fullscreen) {
    return;
  }
  const bool visible = IsWindowVisible(w.hwnd) != 0;
  if (on) {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoW(MonitorFromWindow(w.hwnd, MONITOR_DEFAULTTONEAREST), &info)) {
      log::warn(kWindowLogTarget, "Could not read the monitor for fullscreen: {}", last_error_text());
      return;
    }
    // The style and placement are saved before any change, and leaving fullscreen restores them.
    w.saved_style = GetWindowLongPtrW(w.hwnd, GWL_STYLE);
    w.saved_placement.length = sizeof(w.saved_placement);
    GetWindowPlacement(w.hwnd, &w.saved_placement);
    // The flag is set before the resize, so WM_NCCALCSIZE skips the work-area clamp it applies to
    // maximized borderless windows.
    w.fullscreen = true;
    // The caption and frame are dropped, and SWP_FRAMECHANGED makes the system recompute the
    // non-client area, so the window covers the whole monitor.
    SetWindowLongPtrW(w.hwnd, GWL_STYLE, (w.saved_style & ~(WS_CAPTION | WS_THICKFRAME)) | WS_POPUP);
    const RECT& r = info.rcMonitor;
    SetWindowPos(w.hwnd, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOOWNERZORDER | SWP_FRAMECHANGED | SWP_NOACTIVATE);
  } else {
    w.fullscreen = false;
    SetWindowLongPtrW(w.hwnd, GWL_STYLE, w.saved_style);
    // Visibility at the time of the call decides. A hidden window stays hidden, a saved maximized
    // state is shown maximized, and anything else is shown normal.
    WINDOWPLACEMENT placement = w.saved_placement;
    if (!visible) {
      placement.showCmd = SW_HIDE;
    } else if (placement.showCmd != SW_SHOWMAXIMIZED) {
      placement.showCmd = SW_SHOWNORMAL;  // it may have been hidden when fullscreen began
    }
    SetWindowPlacement(w.hwnd, &placement);
    // The restored style only affects the frame once SWP_FRAMECHANGED makes the system recompute
    // it.
    SetWindowPos(w.hwnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED | SWP_NOACTIVATE);
  }
}

// While fullscreen, the answer comes from the saved placement, which set_maximized also edits.
// While hidden, a pending request from set_maximized wins.
bool Window::is_maximized() const {
  if (impl_->fullscreen) {
    return impl_->saved_placement.showCmd == SW_SHOWMAXIMIZED;
  }
  if (!IsWindowVisible(impl_->hwnd) && impl_->maximized_on_show) {
    return *impl_->maximized_on_show;
  }
  return IsZoomed(impl_->hwnd) != 0;
}

void Window::set_maximized(bool on) {
  if (impl_->fullscreen) {
    // Applies to the placement restored when fullscreen ends.
    impl_->saved_placement.showCmd = on ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    return;
  }
  // A hidden window only records the request, and set_visible applies it. ShowWindow here would
  // also show the window.
  if (!IsWindowVisible(impl_->hwnd)) {
    impl_->maximized_on_show = on;
    return;
  }
  ShowWindow(impl_->hwnd, on ? SW_MAXIMIZE : SW_RESTORE);
}

bool Window::is_minimized() const { return IsIconic(impl_->hwnd) != 0; }

// Un-minimizing a window that is not iconic does nothing, so a maximized window is not restored.
void Window::set_minimized(bool on) {
  if (on) {
    ShowWindow(impl_->hwnd, SW_MINIMIZE);
  } else if (IsIconic(impl_->hwnd)) {
    ShowWindow(impl_->hwnd, SW_RESTORE);
  }
}

namespace {

// Works only while the left button is down. The capture that a button press set is released so the
// system's move or size loop can take the mouse.
Result<void> start_mouse_drag(HWND hwnd, WPARAM hit) {
  if ((GetKeyState(VK_LBUTTON) & 0x8000) == 0) {
    return make_error("the left mouse button is not pressed");
  }
  POINT point{};
  GetCursorPos(&point);
  ReleaseCapture();
  // The system's own move/size loop starts as if the frame had been pressed there.
  if (!PostMessageW(hwnd, WM_NCLBUTTONDOWN, hit, MAKELPARAM(point.x, point.y))) {
    return make_error(last_error_text());
  }
  return {};
}

}  // namespace

Result<void> Window::drag_window() { return start_mouse_drag(impl_->hwnd, HTCAPTION); }

Result<void> Window::drag_resize_window(ResizeDirection direction) {
  // Bottom-right is the hit value for any direction not listed.
  WPARAM hit = HTBOTTOMRIGHT;
  switch (direction) {
    case ResizeDirection::North: hit = HTTOP; break;
    case ResizeDirection::South: hit = HTBOTTOM; break;
    case ResizeDirection::East: hit = HTRIGHT; break;
    case ResizeDirection::West: hit = HTLEFT; break;
    case ResizeDirection::NorthEast: hit = HTTOPRIGHT; break;
    case ResizeDirection::NorthWest: hit = HTTOPLEFT; break;
    case ResizeDirection::SouthEast: hit = HTBOTTOMRIGHT; break;
    case ResizeDirection::SouthWest: hit = HTBOTTOMLEFT; break;
  }
  return start_mouse_drag(impl_->hwnd, hit);
}

void Window::set_resize_increments(std::optional<PhysicalSize> increments) {
  // A zero step in either direction turns snapping off entirely; for example, {8, 0} acts as no
  // increments.
  if (increments && (increments->width == 0 || increments->height == 0)) {
    increments.reset();
  }
  impl_->resize_increments = increments;
}

void Window::set_blur(bool on) {
  const int backdrop = on ? kBackdropTransientWindow : kBackdropAuto;
  // Refused by systems without backdrops; the window then stays unblurred.
  DwmSetWindowAttribute(impl_->hwnd, kDwmSystemBackdropType, &backdrop, sizeof(backdrop));
}

void Window::set_transparent(bool on) {
  // Blur-behind with an empty region lets the DWM use the alpha channel of what GL draws.
  HRGN region = CreateRectRgn(0, 0, -1, -1);
  DWM_BLURBEHIND blur_behind{};
  blur_behind.dwFlags = DWM_BB_ENABLE | DWM_BB_BLURREGION;
  blur_behind.fEnable = on ? TRUE : FALSE;
  blur_behind.hRgnBlur = region;
  DwmEnableBlurBehindWindow(impl_->hwnd, &blur_behind);
  if (region != nullptr) {
    DeleteObject(region);
  }
}

void Window::set_theme(std::optional<Theme> theme) {
  // With no theme given, the system's apps setting is read at this call only; later changes to it
  // are not followed.
  const BOOL dark = theme ? (*theme == Theme::Dark) : system_prefers_dark();
  // Attribute 20 is tried first, and attribute 19 only when that call fails.
  if (FAILED(DwmSetWindowAttribute(impl_->hwnd, kDwmUseImmersiveDarkMode, &dark, sizeof(dark)))) {
    DwmSetWindowAttribute(impl_->hwnd, kDwmUseImmersiveDarkModeBefore20H1, &dark, sizeof(dark));
  }
}

void Window::set_visible(bool visible) {
  Impl& w = *impl_;
  if (!visible) {
    ShowWindow(w.hwnd, SW_HIDE);
    return;
  }
  int command = SW_SHOW;
  // A pending request from set_maximized is used up here. True shows the window maximized, and
  // false restores it when it is zoomed; otherwise it gets a plain show.
  if (w.maximized_on_show) {
    command = *w.maximized_on_show ? SW_SHOWMAXIMIZED : (IsZoomed(w.hwnd) ? SW_SHOWNORMAL : SW_SHOW);
    w.maximized_on_show.reset();
  }
  ShowWindow(w.hwnd, command);
}

bool Window::is_visible() const { return IsWindowVisible(impl_->hwnd) != 0; }

void Window::request_inner_size(PhysicalSize size) {
  Impl& w = *impl_;
  // A visible maximized window is restored first, so the new size is set on a normal window.
  if (IsZoomed(w.hwnd) && IsWindowVisible(w.hwnd)) {
    ShowWindow(w.hwnd, SW_RESTORE);
  }
  const PhysicalSize frame =
      frame_size(static_cast<DWORD>(GetWindowLongPtrW(w.hwnd, GWL_STYLE)),
                 static_cast<DWORD>(GetWindowLongPtrW(w.hwnd, GWL_EXSTYLE)), w.decorations && !w.fullscreen);
  const PhysicalSize client = fit_to_monitor(size, frame, MonitorFromWindow(w.hwnd, MONITOR_DEFAULTTONEAREST));
  // The position is kept, and only the outer size, the client plus the frame, changes.
  SetWindowPos(w.hwnd, nullptr, 0, 0, static_cast<int>(client.width + frame.width),
               static_cast<int>(client.height + frame.height),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_NOACTIVATE);
}

PhysicalSize Window::inner_size() const { return client_size(impl_->hwnd); }

double Window::scale_factor() const { return impl_->scale_factor; }

std::optional<Monitor> Window::current_monitor() const {
  // With MONITOR_DEFAULTTONEAREST, a window outside every screen still gets the nearest monitor.
  HMONITOR monitor = MonitorFromWindow(impl_->hwnd, MONITOR_DEFAULTTONEAREST);
  if (monitor == nullptr) {
    return std::nullopt;
  }
  return Monitor{monitor};
}

}  // namespace vozizu::platform
