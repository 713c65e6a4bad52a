#pragma once
// The sizes of one window's drawing, in physical pixels.

#include <cstddef>

#include "vozizu/display/title_bar.h"  // kTitleBarHeight: the drawn title bar lies in the vertical padding

namespace vozizu::display {

struct DisplaySize {
  // Window client area.
  float width = 0;
  float height = 0;
  // One cell; whole numbers, at least 1.
  float cell_width = 1;
  float cell_height = 1;
  // Left and right, top and bottom padding; whole numbers. The vertical padding includes the drawn
  // title bar.
  float padding_x = 0;
  float padding_y = 0;
  // The terminal grid; at least 1 line and 2 columns.
  std::size_t screen_lines = 1;
  std::size_t columns = 2;
};

}  // namespace vozizu::display
