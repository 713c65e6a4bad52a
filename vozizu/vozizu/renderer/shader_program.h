#pragma once
// Building GL programs from GLSL source texts.
//
// Every shader gets a version header in front of its body ("#version 330 core" or, for the
// OpenGL ES 2.0 renderer, "#version 100" with GLES2_RENDERER defined), then an optional define
// header, then the body. A failure deletes every object made so far and returns the driver's log.

#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>

#include "vozizu/platform/gl_api.h"
#include "vozizu/renderer/errors.h"

namespace vozizu::renderer {

enum class ShaderVersion { Glsl3, Gles2 };

std::string_view shader_version_header(ShaderVersion version);

// A linked program name. Not owning: its owner deletes it (`delete_program`) with the context current.
struct ShaderProgram {
  gl::GLuint id = 0;

  // `attributes` are bound to locations 0, 1, ... in order before linking (for sources that
  // declare their vertex attributes without locations).
  static Expected<ShaderProgram, ShaderError> create(const gl::GlFunctions& gl, ShaderVersion version,
                                                     std::optional<std::string_view> defines,
                                                     std::string_view vertex_source, std::string_view fragment_source,
                                                     std::span<const char* const> attributes = {});

  static Expected<gl::GLuint, ShaderError> create_shader(const gl::GlFunctions& gl, ShaderVersion version,
                                                         std::optional<std::string_view> defines, gl::GLenum kind,
                                                         std::string_view source);
};

// The uniform's location, or ShaderError::Uniform with its name when the program has none.
Expected<gl::GLint, ShaderError> uniform_location(const gl::GlFunctions& gl, ShaderProgram program, const char* name);

}  // namespace vozizu::renderer
