#pragma once
// A fake OpenGL driver for the texture calls the atlases make: it names textures, remembers which one
// is bound and records every upload with its pixels.

#include <cstdint>
#include <string>
#include <vector>

#include "vozizu/platform/gl_api.h"

namespace vozizu::renderer::testing {

class FakeTextureGl {
 public:
  struct Upload {
    gl::GLuint texture = 0;
    gl::GLint x = 0;
    gl::GLint y = 0;
    gl::GLsizei width = 0;
    gl::GLsizei height = 0;
    gl::GLenum format = 0;
    std::vector<std::uint8_t> pixels;
  };

  FakeTextureGl();  // installs itself as the driver the table calls
  ~FakeTextureGl();
  FakeTextureGl(const FakeTextureGl&) = delete;
  FakeTextureGl& operator=(const FakeTextureGl&) = delete;

  const gl::GlFunctions& table() const { return table_; }

  std::vector<std::string> calls;  // every call, e.g. "glBindTexture(0x0DE1, 1)"
  std::vector<Upload> uploads;
  std::vector<gl::GLuint> live_textures;
  gl::GLuint bound = 0;
  gl::GLuint next_name = 1;

  static FakeTextureGl* current;

 private:
  gl::GlFunctions table_;
};

}  // namespace vozizu::renderer::testing
