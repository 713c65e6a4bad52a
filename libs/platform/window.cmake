# The window system: event loop, windows and monitors (Win32; GLFW over X11 for the Linux stand-in).
# A library of its own so that only the programs and tests that open windows link the window system.
add_library(vozizu_platform_window
  vozizu/platform/window_event.cpp
  vozizu/platform/window_monitor.cpp
  vozizu/platform/internal/window_opening.cpp
)
if(WIN32)
  target_sources(vozizu_platform_window PRIVATE
    win32/event_loop_win32.cpp
    win32/window_win32.cpp
    win32/window_mouse_win32.cpp
    win32/keyboard_layout_win32.cpp
    win32/window_monitor_win32.cpp
    win32/system_clipboard_win32.cpp
  )
  target_link_libraries(vozizu_platform_window PRIVATE dwmapi imm32 shell32 vozizu_unicode)
else()
  find_package(glfw3 3.3 REQUIRED)
  find_package(X11 REQUIRED)
  target_sources(vozizu_platform_window PRIVATE
    linux/event_loop_glfw.cpp
    linux/window_glfw.cpp
    linux/glfw_keys.cpp
    linux/window_monitor_glfw.cpp
    linux/system_clipboard_glfw.cpp
  )
  target_link_libraries(vozizu_platform_window PRIVATE glfw X11::X11)
endif()
target_include_directories(vozizu_platform_window PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")
# vozizu_platform brings the Win32 text helpers (wide strings, system error texts).
target_link_libraries(vozizu_platform_window PUBLIC vozizu_base vozizu_platform Threads::Threads)

# The test driver: real system messages and X events for windows, shared by the window tests here and
# the tests of the components that handle window events (included as "tests/window_test_driver.h").
if(VOZIZU_BUILD_TESTS)
  if(WIN32)
    add_library(vozizu_platform_window_test_driver STATIC tests/window_test_driver_win32.cpp)
    target_link_libraries(vozizu_platform_window_test_driver PRIVATE imm32)
  else()
    add_library(vozizu_platform_window_test_driver STATIC tests/window_test_driver_linux.cpp)
    target_link_libraries(vozizu_platform_window_test_driver PRIVATE X11::X11)
  endif()
  target_include_directories(vozizu_platform_window_test_driver PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")
  target_link_libraries(vozizu_platform_window_test_driver PUBLIC vozizu_platform_window)
endif()
vozizu_add_test(vozizu_platform_window_tests
  SOURCES tests/event_loop_test.cpp tests/window_test.cpp tests/window_event_test.cpp tests/system_clipboard_test.cpp
  LIBS vozizu_platform_window vozizu_platform_window_test_driver
)
if(TARGET vozizu_platform_window_tests AND NOT WIN32)
  target_sources(vozizu_platform_window_tests PRIVATE tests/glfw_keys_test.cpp)
  target_link_libraries(vozizu_platform_window_tests PRIVATE glfw)
endif()
if(TARGET vozizu_platform_window_tests)
  # Windows open on an X server: Xvfb under scripts/test.sh; the tests skip without one.
  # Its windows take the keyboard focus and it uses the clipboard: one at a time with the other tests
  # that do (the end-to-end tests type into whichever window has the focus).
  set_tests_properties(vozizu_platform_window_tests PROPERTIES TIMEOUT 120 RESOURCE_LOCK desktop_input)
endif()
