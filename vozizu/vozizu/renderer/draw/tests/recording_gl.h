#pragma once
// A GL function table that draws nothing and records the calls the drawing code's batching and
// state handling show in: draws, texture binds, buffer uploads and blend functions.

#include <string>
#include <vector>

#include "vozizu/platform/gl_api.h"

namespace vozizu::renderer::testing {

class RecordingGl {
 public:
  RecordingGl();  // becomes the driver the table calls
  ~RecordingGl();
  RecordingGl(const RecordingGl&) = delete;
  RecordingGl& operator=(const RecordingGl&) = delete;

  const gl::GlFunctions& table() const { return table_; }

  // e.g. "draw_instanced 65536", "draw_elements 98298", "draw_arrays 6", "bind_texture 7",
  // "pass 1", "blend 0 769 0 1"
  std::vector<std::string> calls;
  // The bytes of every glBufferSubData / glBufferData upload with data.
  std::vector<std::vector<unsigned char>> uploads;

  static RecordingGl* current;

 private:
  gl::GlFunctions table_;
};

// The calls that start with `prefix`.
std::vector<std::string> calls_starting(const RecordingGl& gl, const std::string& prefix);

}  // namespace vozizu::renderer::testing
