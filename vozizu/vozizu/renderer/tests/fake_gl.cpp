/*
 * Implements the fake driver's GL entry points as free functions that all read and write the one
 * FakeGl held in FakeGl::current, and gathers them into a GlFunctions table. A FakeGl must be
 * constructed before any table function is called and must outlive every call, since fake()
 * dereferences current unchecked. Queries answer from the maps and strings a test fills in, shader
 * and program builds track names in the live sets, and state-changing calls append formatted text
 * to calls for tests to compare. environment() keeps the table inside the fake and reads the
 * extension set lazily through that table.
 */
#include "fake_gl.h"

#include <algorithm>
#include <cstring>

#include <fmt/format.h>

namespace vozizu::renderer::testing {

using namespace gl;

// Null whenever no FakeGl exists; every entry point below goes through it.
FakeGl* FakeGl::current = nullptr;

namespace {

FakeGl& fake() { return *FakeGl::current; }

// Appends in call order, so tests can match exact sequences after clearing calls.
void record(std::string call) { fake().calls.push_back(std::move(call)); }

// Sets the error the next glGetError answers before looking up the text, so a name can answer a
// text and an error together, or null with GL_NO_ERROR. For example, string_errors[X] =
// GL_INVALID_ENUM with no strings[X] answers null and then GL_INVALID_ENUM. Every glGetString call
// overwrites the pending error, even with GL_NO_ERROR. The pointer returned is into the map's
// string and stays usable only until that entry changes.
const GLubyte* VOZIZU_GL_APIENTRY get_string(GLenum name) {
  auto error = fake().string_errors.find(name);
  fake().pending_error = error == fake().string_errors.end() ? GL_NO_ERROR : error->second;
  auto found = fake().strings.find(name);
  if (found == fake().strings.end()) return nullptr;
  return reinterpret_cast<const GLubyte*>(found->second.c_str());
}
// Only GL_EXTENSIONS is indexed; any other name or an index at or past the end answers null and
// leaves the pending error alone.
const GLubyte* VOZIZU_GL_APIENTRY get_stringi(GLenum name, GLuint index) {
  if (name != GL_EXTENSIONS || index >= fake().indexed_extensions.size()) return nullptr;
  return reinterpret_cast<const GLubyte*>(fake().indexed_extensions[index].c_str());
}
// Only these two names are answered; for any other name *value keeps whatever the caller put
// there.
void VOZIZU_GL_APIENTRY get_integerv(GLenum name, GLint* value) {
  if (name == GL_NUM_EXTENSIONS) *value = static_cast<GLint>(fake().indexed_extensions.size());
  if (name == GL_RESET_NOTIFICATION_STRATEGY) *value = fake().reset_strategy;
}
// Answers the pending error once and resets it, so a second glGetError answers GL_NO_ERROR.
GLenum VOZIZU_GL_APIENTRY get_error() { return std::exchange(fake().pending_error, GL_NO_ERROR); }
void VOZIZU_GL_APIENTRY enable(GLenum cap) { record(fmt::format("glEnable(0x{:04X})", cap)); }
void VOZIZU_GL_APIENTRY debug_message_callback(GLDEBUGPROC callback, const void*) {
  fake().debug_callback = callback;
  record("glDebugMessageCallback");
}
GLenum VOZIZU_GL_APIENTRY get_graphics_reset_status() {
  ++fake().reset_status_queries;
  return fake().reset_status;
}
// Shaders and programs share one counter starting at 1, so names are unique across both kinds and
// 0 is never handed out; the shader type is ignored.
GLuint VOZIZU_GL_APIENTRY create_shader(GLenum) {
  const GLuint name = fake().next_name++;
  fake().live_shaders.insert(name);
  return name;
}
// Concatenates the pieces: with a null lengths array each piece is read up to its NUL, otherwise
// lengths[i] bytes are taken. The result replaces any earlier source for the shader.
void VOZIZU_GL_APIENTRY shader_source(GLuint shader, GLsizei count, const GLchar* const* pieces, const GLint* lengths) {
  std::string text;
  for (GLsizei i = 0; i < count; ++i) {
    text.append(pieces[i], lengths != nullptr ? static_cast<std::size_t>(lengths[i]) : std::strlen(pieces[i]));
  }
  fake().shader_text[shader] = text;
}
// operator[] gives an empty source to a shader never given one. Every compile is appended to
// compiled_sources, and it fails only when fail_compile_containing is non-empty and occurs in the
// text.
void VOZIZU_GL_APIENTRY compile_shader(GLuint shader) {
  const std::string& text = fake().shader_text[shader];
  fake().compiled_sources.push_back(text);
  fake().shader_ok[shader] =
      fake().fail_compile_containing.empty() || text.find(fake().fail_compile_containing) == std::string::npos;
}
void VOZIZU_GL_APIENTRY get_shaderiv(GLuint shader, GLenum name, GLint* value) {
  if (name == GL_COMPILE_STATUS) *value = fake().shader_ok[shader] ? GL_TRUE : GL_FALSE;
  // The length counts the terminating NUL and is answered whether or not the compile failed.
  if (name == GL_INFO_LOG_LENGTH) *value = static_cast<GLint>(fake().compile_log.size() + 1);
}
// Copies at most size - 1 bytes of compile_log, terminates it, and reports the count without the
// NUL; the 27-byte default log into a buffer of size 10 gives 9 bytes, into size 28 (the reported
// length) all 27.
void VOZIZU_GL_APIENTRY get_shader_info_log(GLuint, GLsizei size, GLsizei* written, GLchar* log) {
  const std::string& text = fake().compile_log;
  const auto n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(size) - 1);
  std::memcpy(log, text.data(), n);
  log[n] = '\0';
  *written = static_cast<GLsizei>(n);
}
void VOZIZU_GL_APIENTRY delete_shader(GLuint shader) {
  // Erasing from the live set is what lets tests check that every shader was deleted; an unknown
  // name erases nothing but is still recorded.
  fake().live_shaders.erase(shader);
  record(fmt::format("glDeleteShader({})", shader));
}
GLuint VOZIZU_GL_APIENTRY create_program() {
  const GLuint name = fake().next_name++;
  fake().live_programs.insert(name);
  return name;
}
// Keeps shaders per program in attach order, duplicates included; link_program reads this list.
void VOZIZU_GL_APIENTRY attach_shader(GLuint program, GLuint shader) { fake().attached[program].push_back(shader); }
void VOZIZU_GL_APIENTRY bind_attrib_location(GLuint, GLuint index, const GLchar* name) {
  // Records the attribute index and name but not the program, so expectations match across program
  // names.
  record(fmt::format("glBindAttribLocation({}, {})", index, name));
}
// The link fails if any attached shader's source holds fail_link_containing; every attached shader
// is searched, and a program with nothing attached links.
void VOZIZU_GL_APIENTRY link_program(GLuint program) {
  bool ok = true;
  for (GLuint shader : fake().attached[program]) {
    const std::string& text = fake().shader_text[shader];
    if (!fake().fail_link_containing.empty() && text.find(fake().fail_link_containing) != std::string::npos) {
      ok = false;
    }
  }
  fake().program_ok[program] = ok;
}
void VOZIZU_GL_APIENTRY get_programiv(GLuint program, GLenum name, GLint* value) {
  if (name == GL_LINK_STATUS) *value = fake().program_ok[program] ? GL_TRUE : GL_FALSE;
  if (name == GL_INFO_LOG_LENGTH) *value = static_cast<GLint>(fake().link_log.size() + 1);
}
// Same truncation rule as the shader log, applied to link_log.
void VOZIZU_GL_APIENTRY get_program_info_log(GLuint, GLsizei size, GLsizei* written, GLchar* log) {
  const std::string& text = fake().link_log;
  const auto n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(size) - 1);
  std::memcpy(log, text.data(), n);
  log[n] = '\0';
  *written = static_cast<GLsizei>(n);
}
void VOZIZU_GL_APIENTRY delete_program(GLuint program) {
  fake().live_programs.erase(program);
  record(fmt::format("glDeleteProgram({})", program));
}
void VOZIZU_GL_APIENTRY use_program(GLuint program) { record(fmt::format("glUseProgram({})", program)); }
GLint VOZIZU_GL_APIENTRY get_uniform_location(GLuint, const GLchar* name) {
  // Names in missing_uniforms answer -1; every other name gets a location in 0 to 999 from
  // std::hash, so two names may share a location and the numbers depend on the standard library.
  if (fake().missing_uniforms.contains(name)) return -1;
  return static_cast<GLint>(std::hash<std::string_view>{}(name) % 1000);
}
void VOZIZU_GL_APIENTRY uniform4f(GLint, GLfloat x, GLfloat y, GLfloat z, GLfloat w) {
  // Only the four values are recorded, not the location, in fmt's shortest float form such as
  // 0.0025316456.
  record(fmt::format("glUniform4f({}, {}, {}, {})", x, y, z, w));
}
// Writes nothing into the output array, so callers see whatever names they passed in.
void VOZIZU_GL_APIENTRY gen_vertex_arrays(GLsizei, GLuint*) {}
void VOZIZU_GL_APIENTRY bind_vertex_array(GLuint) {}
void VOZIZU_GL_APIENTRY delete_vertex_arrays(GLsizei, const GLuint*) {}
void VOZIZU_GL_APIENTRY clear_color(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
  record(fmt::format("glClearColor({}, {}, {}, {})", r, g, b, a));
}
// The mask is written in uppercase hex without padding, unlike glEnable's four digits.
void VOZIZU_GL_APIENTRY clear(GLbitfield mask) { record(fmt::format("glClear(0x{:X})", mask)); }
void VOZIZU_GL_APIENTRY viewport(GLint x, GLint y, GLsizei width, GLsizei height) {
  record(fmt::format("glViewport({}, {}, {}, {})", x, y, width, height));
}
void VOZIZU_GL_APIENTRY blend_func(GLenum source, GLenum destination) {
  record(fmt::format("glBlendFunc(0x{:X}, 0x{:X})", source, destination));
}
void VOZIZU_GL_APIENTRY blend_func_separate(GLenum a, GLenum b, GLenum c, GLenum d) {
  record(fmt::format("glBlendFuncSeparate(0x{:X}, 0x{:X}, 0x{:X}, 0x{:X})", a, b, c, d));
}
void VOZIZU_GL_APIENTRY finish() { record("glFinish"); }
void VOZIZU_GL_APIENTRY pixel_storei(GLenum, GLint) {}
// Writes nothing, so a pixel buffer keeps its prior contents.
void VOZIZU_GL_APIENTRY read_pixels(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*) {}

}  // namespace

// A second FakeGl takes over current, and destroying either sets it back to null.
FakeGl::FakeGl() { current = this; }
FakeGl::~FakeGl() { current = nullptr; }

// Assigns each faked entry point explicitly, then fills the members still null through the macro
// below.
GlFunctions FakeGl::table() const {
  GlFunctions t;
  t.glGetString = get_string;
  t.glGetStringi = get_stringi;
  t.glGetIntegerv = get_integerv;
  t.glGetError = get_error;
  t.glEnable = enable;
  t.glDebugMessageCallback = debug_message_callback;
  t.glGetGraphicsResetStatus = get_graphics_reset_status;
  t.glCreateShader = create_shader;
  t.glShaderSource = shader_source;
  t.glCompileShader = compile_shader;
  t.glGetShaderiv = get_shaderiv;
  t.glGetShaderInfoLog = get_shader_info_log;
  t.glDeleteShader = delete_shader;
  t.glCreateProgram = create_program;
  t.glAttachShader = attach_shader;
  t.glBindAttribLocation = bind_attrib_location;
  t.glLinkProgram = link_program;
  t.glGetProgramiv = get_programiv;
  t.glGetProgramInfoLog = get_program_info_log;
  t.glDeleteProgram = delete_program;
  t.glUseProgram = use_program;
  t.glGetUniformLocation = get_uniform_location;
  t.glUniform4f = uniform4f;
  t.glGenVertexArrays = gen_vertex_arrays;
  t.glBindVertexArray = bind_vertex_array;
  t.glDeleteVertexArrays = delete_vertex_arrays;
  t.glClearColor = clear_color;
  t.glClear = clear;
  t.glViewport = viewport;
  t.glBlendFunc = blend_func;
  t.glBlendFuncSeparate = blend_func_separate;
  t.glFinish = finish;
  t.glPixelStorei = pixel_storei;
  t.glReadPixels = read_pixels;
  // Entry points added to the table later answer zero and do nothing until a test fakes them.
#define VOZIZU_FAKE_DEFAULT(ret, name, params, alternative) \
  if (t.name == nullptr) {                                  \
    t.name = [](auto...) -> ret {                           \
      using Result = ret;                                   \
      return Result();                                      \
    };                                                      \
  }
  // Expands once per entry point in GlFunctions; each still-null member gets a capture-free
  // generic lambda whose parameter types are deduced from the pointer it is converted to,
  // returning a value-initialised result (zero, null, or nothing for void).
  VOZIZU_GL_FUNCTIONS(VOZIZU_FAKE_DEFAULT)
#undef VOZIZU_FAKE_DEFAULT
  return t;
}

// The table is stored in the fake so the environment's pointer stays valid as long as the fake
// does, and the lambda captures this, so the fake must outlive the environment. Extensions are
// read on the first request and cached; strings changed after that, or a later call to
// environment, do not change the cached set.
GlEnvironment FakeGl::environment(bool es_context) {
  functions_ = table();
  return GlEnvironment{&functions_,
                       [this]() -> const ExtensionSet& {
                         if (!extensions_) extensions_ = read_gl_extensions(functions_);
                         return *extensions_;
                       },
                       es_context};
}

// Overwrites only these four strings and leaves every other answer as it was.
void set_desktop_driver(FakeGl& fake, std::string extensions) {
  fake.strings[GL_SHADING_LANGUAGE_VERSION] = "4.50";
  fake.strings[GL_VERSION] = "4.5 (Core Profile) Mesa 22.3.6";
  fake.strings[GL_RENDERER] = "llvmpipe (LLVM 15.0.6, 256 bits)";
  fake.strings[GL_EXTENSIONS] = std::move(extensions);
}

}  // namespace vozizu::renderer::testing
