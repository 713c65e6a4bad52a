/*
 * Error boxes do nothing here: both texts are ignored.
 */
#include "vozizu/platform/message_box.h"

namespace vozizu::platform {

void show_error_box(std::string_view, std::string_view) {}

}  // namespace vozizu::platform
