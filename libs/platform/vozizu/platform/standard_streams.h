#pragma once
// The process's standard streams and the console of the process that started it.
//
// The Windows program has no console of its own: what it prints reaches a console only after it has
// attached to its parent's. Streams that the parent redirected (pipes, files) keep their handles.

namespace vozizu::platform {

// Attaches to the parent's console, if it has one, and binds the standard streams that have no handle
// of their own to it. Output is written as is, line feeds untranslated. Linux: nothing to attach.
void attach_parent_console();

// Detaches from the console attached above (redirected streams keep working).
void free_console();

}  // namespace vozizu::platform
