#include "vozizu/platform/standard_streams.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace vozizu::platform {

namespace {

bool has_handle(DWORD which) {
  HANDLE handle = ::GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

}  // namespace

void attach_parent_console() {
  // Handles the parent gave us (redirections) are kept; the C runtime already writes to them.
  const bool had_output = has_handle(STD_OUTPUT_HANDLE);
  const bool had_error = has_handle(STD_ERROR_HANDLE);
  if (::AttachConsole(ATTACH_PARENT_PROCESS)) {
    // A program without a console of its own starts with no standard handles: bind those to the
    // console just attached.
    if (!had_output) {
      std::freopen("CONOUT$", "w", stdout);
    }
    if (!had_error) {
      std::freopen("CONOUT$", "w", stderr);
    }
  }
  // Line feeds go out as they are written.
  ::_setmode(::_fileno(stdout), _O_BINARY);
  ::_setmode(::_fileno(stderr), _O_BINARY);
}

void free_console() { ::FreeConsole(); }

}  // namespace vozizu::platform
