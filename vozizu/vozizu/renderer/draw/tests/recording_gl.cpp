/*
 * Builds a GL function table that draws nothing and logs what the drawing code asks for. Draw,
 * texture bind, integer uniform, program and blend entries append a text line to the active
 * recorder's `calls`. Buffer uploads copy their bytes into `uploads`, and every other entry is
 * filled by the table macro with a lambda that returns a value-initialised result. The lambdas
 * capture nothing, so they reach the recorder through the static `current`, which the constructor
 * sets and the destructor clears. The table is therefore only usable while a recorder exists.
 */
#include "recording_gl.h"

#include <string>

namespace vozizu::renderer::testing {

// Points at the most recently constructed recorder; any destructor resets it to null.
RecordingGl* RecordingGl::current = nullptr;

namespace {

// Dereferences `current`, so a table entry called with no live recorder has nothing to write to.
void record(std::string call) { RecordingGl::current->calls.push_back(std::move(call)); }

}  // namespace

RecordingGl::RecordingGl() {
  current = this;
  gl::GlFunctions& t = table_;
  // Keeps only the argument the tests compare, here the instance count, e.g. "draw_instanced
  // 65536".
  t.glDrawElementsInstanced = [](gl::GLenum, gl::GLsizei, gl::GLenum, const void*, gl::GLsizei instances) {
    record("draw_instanced " + std::to_string(instances));
  };
  t.glDrawElements = [](gl::GLenum, gl::GLsizei count, gl::GLenum, const void*) {
    record("draw_elements " + std::to_string(count));
  };
  t.glDrawArrays = [](gl::GLenum, gl::GLint, gl::GLsizei count) { record("draw_arrays " + std::to_string(count)); };
  t.glBindTexture = [](gl::GLenum, gl::GLuint texture) { record("bind_texture " + std::to_string(texture)); };
  // Every glUniform1i call is logged as "pass" with its value, so any integer uniform the drawing
  // code sets lands in the same list.
  t.glUniform1i = [](gl::GLint, gl::GLint value) { record("pass " + std::to_string(value)); };
  t.glUseProgram = [](gl::GLuint program) { record("use_program " + std::to_string(program)); };
  t.glBlendFuncSeparate = [](gl::GLenum a, gl::GLenum b, gl::GLenum c, gl::GLenum d) {
    record("blend " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + " " + std::to_string(d));
  };
  t.glBufferSubData = [](gl::GLenum, gl::GLintptr, gl::GLsizeiptr size, const void* data) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    RecordingGl::current->uploads.emplace_back(bytes, bytes + size);
  };
  t.glBufferData = [](gl::GLenum, gl::GLsizeiptr size, const void* data, gl::GLenum) {
    // A null pointer only sizes the buffer, so it adds nothing and `uploads` holds only uploads
    // that carried bytes.
    if (data == nullptr) return;
    const auto* bytes = static_cast<const unsigned char*>(data);
    RecordingGl::current->uploads.emplace_back(bytes, bytes + size);
  };
  // Everything else does nothing and answers zero.
  using namespace gl;  // the table names its types unqualified
// Fills only entries still null, so the recording entries above stay in place. The `Result` alias
// lets a return type written with several tokens, such as a pointer, be value-initialised.
#define VOZIZU_RECORDING_DEFAULT(ret, name, params, alternative) \
  if (t.name == nullptr) {                                       \
    t.name = [](auto...) -> ret {                                \
      using Result = ret;                                        \
      return Result();                                           \
    };                                                           \
  }
  VOZIZU_GL_FUNCTIONS(VOZIZU_RECORDING_DEFAULT)
#undef VOZIZU_RECORDING_DEFAULT
}

RecordingGl::~RecordingGl() { current = nullptr; }

// Copies the matching calls in the order they were recorded.
std::vector<std::string> calls_starting(const RecordingGl& gl, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& call : gl.calls) {
    if (call.starts_with(prefix)) out.push_back(call);
  }
  return out;
}

}  // namespace vozizu::renderer::testing
