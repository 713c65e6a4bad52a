#pragma once
// A fake OpenGL driver behind a GL function table: it answers strings, integers, shader builds and
// reset status as a test sets them up, and records the calls that change state.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "vozizu/platform/gl_api.h"
#include "vozizu/renderer/gl_strings.h"
#include "vozizu/renderer/renderer.h"

namespace vozizu::renderer::testing {

class FakeGl {
 public:
  FakeGl();  // installs itself as the driver the table calls
  ~FakeGl();
  FakeGl(const FakeGl&) = delete;
  FakeGl& operator=(const FakeGl&) = delete;

  // Every entry point set (those without a fake of their own do nothing and answer zero).
  gl::GlFunctions table() const;
  // The table with the extension set read from this driver, on a desktop or ES context.
  GlEnvironment environment(bool es_context = false);

  // --- answers ---
  // glGetString: absent names answer null.
  std::map<gl::GLenum, std::string> strings;
  // The error glGetError answers after glGetString of that name (else GL_NO_ERROR).
  std::map<gl::GLenum, gl::GLenum> string_errors;
  // glGetStringi(GL_EXTENSIONS, i) and GL_NUM_EXTENSIONS.
  std::vector<std::string> indexed_extensions;
  gl::GLint reset_strategy = gl::GL_NO_RESET_NOTIFICATION;
  gl::GLenum reset_status = gl::GL_NO_ERROR;
  // A shader whose source holds this text fails to compile with `compile_log`.
  std::string fail_compile_containing;
  std::string compile_log = "0:1(1): error: syntax error";
  // A program whose fragment source holds this text fails to link with `link_log`.
  std::string fail_link_containing;
  std::string link_log = "error: linking failed";
  std::set<std::string> missing_uniforms;

  // --- what happened ---
  std::vector<std::string> calls;  // state-changing calls, e.g. "glViewport(10, 20, 300, 400)"
  std::set<gl::GLuint> live_shaders;
  std::set<gl::GLuint> live_programs;
  std::vector<std::string> compiled_sources;  // the whole text of every shader compiled
  int reset_status_queries = 0;
  gl::GLDEBUGPROC debug_callback = nullptr;

  // The driver the table's functions call.
  static FakeGl* current;

  // Implementation details of the fake entry points.
  gl::GLenum pending_error = gl::GL_NO_ERROR;
  gl::GLuint next_name = 1;
  std::map<gl::GLuint, bool> shader_ok;
  std::map<gl::GLuint, std::string> shader_text;
  std::map<gl::GLuint, std::vector<gl::GLuint>> attached;
  std::map<gl::GLuint, bool> program_ok;

 private:
  gl::GlFunctions functions_;
  std::optional<ExtensionSet> extensions_;
};

// The standard desktop driver: GLSL 4.50, GL 4.5 core, the usual extensions.
void set_desktop_driver(FakeGl& fake, std::string extensions = "GL_ARB_blend_func_extended GL_KHR_debug");

}  // namespace vozizu::renderer::testing
