/*
 * Console attaching and freeing do nothing here; both calls return at once.
 */
#include "vozizu/platform/standard_streams.h"

namespace vozizu::platform {

void attach_parent_console() {}

void free_console() {}

}  // namespace vozizu::platform
