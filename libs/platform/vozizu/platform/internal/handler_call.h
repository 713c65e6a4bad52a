#pragma once
// The event loop's rule, the same in both backends, that its handler is never entered from inside one
// of its own calls: a window procedure or callback that runs while the handler works (it resized or
// showed a window) only queues its events, and the loop delivers them once that call has returned.

namespace vozizu::platform {

// Calls `call(*handler)` unless no handler is attached or a call of it is under way (`in_handler`),
// and says whether it did. `in_handler` is cleared when the call ends, by an exception too.
template <typename Handler, typename Call>
bool call_unless_in_handler(Handler* handler, bool& in_handler, Call&& call) {
  if (handler == nullptr || in_handler) return false;
  struct Mark {
    bool& in_handler;
    explicit Mark(bool& flag) : in_handler(flag) { in_handler = true; }
    ~Mark() { in_handler = false; }
    Mark(const Mark&) = delete;
    Mark& operator=(const Mark&) = delete;
  } mark(in_handler);
  call(*handler);
  return true;
}

}  // namespace vozizu::platform
