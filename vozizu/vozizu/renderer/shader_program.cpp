/*
 * Compiles each GLSL stage by passing glShaderSource the version header, the optional define text
 * and the body as separate pieces with explicit lengths, then links a vertex and a fragment stage
 * into one program. create calls create_shader once per stage, binds the listed attribute names to
 * locations 0, 1, ... before linking, and on a compile or link failure reads the driver's log
 * through info_log and deletes every object it made. After a successful link the shader objects
 * are deleted, so only the program id is handed back; uniform_location turns a missing uniform
 * (-1) into an error.
 */
#include "vozizu/renderer/shader_program.h"

#include <algorithm>
#include <string>
#include <vector>

#include "vozizu/renderer/gl_strings.h"

namespace vozizu::renderer {

namespace {

using gl::GLint;
using gl::GLsizei;
using gl::GLuint;

// The info log of a shader or program, through the matching pair of query functions.
template <typename GetIv, typename GetLog>
std::string info_log(GetIv get_iv, GetLog get_log, GLuint object) {
  GLint length = 0;
  get_iv(object, gl::GL_INFO_LOG_LENGTH, &length);
  // Zero or a negative length means there is no log, and returning here avoids a zero-size buffer.
  if (length <= 0) return {};
  std::vector<char> buffer(static_cast<std::size_t>(length));
  GLsizei written = 0;
  get_log(object, length, &written, buffer.data());
  // The count the driver reports is clamped into 0..length so the view never reaches past the
  // buffer; a count of 0 yields an empty log.
  written = std::clamp<GLsizei>(written, 0, length);
  return lossy_utf8(std::string_view(buffer.data(), static_cast<std::size_t>(written)));
}

}  // namespace

std::string_view shader_version_header(ShaderVersion version) {
  return version == ShaderVersion::Glsl3 ? "#version 330 core\n" : "#version 100\n#define GLES2_RENDERER\n";
}

Expected<GLuint, ShaderError> ShaderProgram::create_shader(const gl::GlFunctions& gl, ShaderVersion version,
                                                           std::optional<std::string_view> defines, gl::GLenum kind,
                                                           std::string_view source) {
  const std::string_view header = shader_version_header(version);
  // Every piece comes with its own length, so none of the views needs a terminating zero.
  std::vector<const gl::GLchar*> pieces{header.data()};
  std::vector<GLint> lengths{static_cast<GLint>(header.size())};
  if (defines) {
    pieces.push_back(defines->data());
    lengths.push_back(static_cast<GLint>(defines->size()));
  }
  pieces.push_back(source.data());
  lengths.push_back(static_cast<GLint>(source.size()));

  const GLuint shader = gl.glCreateShader(kind);
  gl.glShaderSource(shader, static_cast<GLsizei>(pieces.size()), pieces.data(), lengths.data());
  gl.glCompileShader(shader);
  GLint status = 0;
  gl.glGetShaderiv(shader, gl::GL_COMPILE_STATUS, &status);
  if (status != gl::GL_TRUE) {
    std::string log = info_log(gl.glGetShaderiv, gl.glGetShaderInfoLog, shader);
    gl.glDeleteShader(shader);
    // The failed shader is deleted first, so the caller gets only the log and owns nothing.
    return ShaderError::compile(std::move(log));
  }
  return shader;
}

Expected<ShaderProgram, ShaderError> ShaderProgram::create(const gl::GlFunctions& gl, ShaderVersion version,
                                                           std::optional<std::string_view> defines,
                                                           std::string_view vertex_source,
                                                           std::string_view fragment_source,
                                                           std::span<const char* const> attributes) {
  auto vertex = create_shader(gl, version, defines, gl::GL_VERTEX_SHADER, vertex_source);
  if (!vertex) return vertex.error();
  auto fragment = create_shader(gl, version, defines, gl::GL_FRAGMENT_SHADER, fragment_source);
  if (!fragment) {
    // The vertex stage compiled but no program holds it yet, so it must be deleted here.
    gl.glDeleteShader(*vertex);
    return fragment.error();
  }

  const GLuint program = gl.glCreateProgram();
  gl.glAttachShader(program, *vertex);
  gl.glAttachShader(program, *fragment);
  // Index i becomes location i, e.g. with kTextAttributesGles2 "cellCoords" gets 0 and
  // "backgroundColor" 4; the bindings only take effect at link time, so they must precede
  // glLinkProgram.
  for (std::size_t i = 0; i < attributes.size(); ++i) {
    gl.glBindAttribLocation(program, static_cast<GLuint>(i), attributes[i]);
  }
  gl.glLinkProgram(program);
  GLint status = 0;
  gl.glGetProgramiv(program, gl::GL_LINK_STATUS, &status);
  if (status != gl::GL_TRUE) {
    std::string log = info_log(gl.glGetProgramiv, gl.glGetProgramInfoLog, program);
    gl.glDeleteProgram(program);
    gl.glDeleteShader(*vertex);
    gl.glDeleteShader(*fragment);
    return ShaderError::link(std::move(log));
  }
  // The program keeps what it needs of them.
  gl.glDeleteShader(*vertex);
  gl.glDeleteShader(*fragment);
  return ShaderProgram{program};
}

Expected<GLint, ShaderError> uniform_location(const gl::GlFunctions& gl, ShaderProgram program, const char* name) {
  const GLint location = gl.glGetUniformLocation(program.id, name);
  // glGetUniformLocation yields -1 for a name the linked program has no active uniform for,
  // including one the compiler dropped as unused.
  if (location == -1) return ShaderError::uniform(name);
  return location;
}

}  // namespace vozizu::renderer
