#pragma once
// A modal error box, for errors the program cannot recover from.

#include <string_view>

namespace vozizu::platform {

// Windows: a task-modal error box with an OK button, brought to the foreground, with no owner window;
// it blocks the calling thread until the user closes it. Linux stand-in: nothing is shown (the report
// on standard error is all).
void show_error_box(std::string_view text, std::string_view caption);

}  // namespace vozizu::platform
