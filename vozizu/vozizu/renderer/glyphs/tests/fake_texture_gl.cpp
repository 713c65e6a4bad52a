/*
 * Provides a GL function table that records texture calls as formatted strings instead of reaching
 * a driver. The table's entries are plain function pointers that cannot capture state, so they
 * reach the latest-constructed fake through the static `current`, which the destructor nulls.
 * Texture names are handed out from next_name. live_textures keeps the names generated but not yet
 * deleted, and each sub-image upload stores a copy of its pixels together with the texture bound
 * at the time.
 */
#include "fake_texture_gl.h"

#include <algorithm>

#include <fmt/format.h>

namespace vozizu::renderer::testing {

using namespace gl;

FakeTextureGl* FakeTextureGl::current = nullptr;

namespace {

// Dereferences `current`, so a table function may only run while a fake is alive.
FakeTextureGl& fake() { return *FakeTextureGl::current; }

void VOZIZU_GL_APIENTRY pixel_storei(GLenum name, GLint value) {
  fake().calls.push_back(fmt::format("glPixelStorei(0x{:04X}, {})", name, value));
}
void VOZIZU_GL_APIENTRY gen_textures(GLsizei count, GLuint* names) {
  for (GLsizei i = 0; i < count; ++i) {
    names[i] = fake().next_name++;
    fake().live_textures.push_back(names[i]);
  }
  fake().calls.push_back(fmt::format("glGenTextures({})", count));
}
void VOZIZU_GL_APIENTRY bind_texture(GLenum target, GLuint name) {
  fake().bound = name;
  fake().calls.push_back(fmt::format("glBindTexture(0x{:04X}, {})", target, name));
}
void VOZIZU_GL_APIENTRY delete_textures(GLsizei count, const GLuint* names) {
  for (GLsizei i = 0; i < count; ++i) std::erase(fake().live_textures, names[i]);
  // The string shows the count but only the first name, which is enough for the single-texture
  // deletes the atlas tests expect.
  fake().calls.push_back(fmt::format("glDeleteTextures({}, {})", count, names[0]));
}
void VOZIZU_GL_APIENTRY tex_parameteri(GLenum target, GLenum name, GLint value) {
  fake().calls.push_back(fmt::format("glTexParameteri(0x{:04X}, 0x{:04X}, 0x{:04X})", target, name, value));
}
void VOZIZU_GL_APIENTRY tex_image_2d(GLenum target, GLint level, GLint internal_format, GLsizei width, GLsizei height,
                                     GLint border, GLenum format, GLenum type, const void* data) {
  fake().calls.push_back(fmt::format("glTexImage2D(0x{:04X}, {}, 0x{:04X}, {}, {}, {}, 0x{:04X}, 0x{:04X}, {})", target,
                                     level, internal_format, width, height, border, format, type,
                                     data == nullptr ? "null" : "data"));
}
void VOZIZU_GL_APIENTRY tex_sub_image_2d(GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height,
                                         GLenum format, GLenum type, const void* data) {
  fake().calls.push_back(fmt::format("glTexSubImage2D(0x{:04X}, {}, {}, {}, {}, {}, 0x{:04X}, 0x{:04X})", target, level,
                                     x, y, width, height, format, type));
  // Bytes per pixel follow the upload format: 4 for GL_RGBA, otherwise 3. A 2 x 1 RGBA upload
  // copies 8 bytes, so `data` must hold at least that many.
  const auto size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * (format == GL_RGBA ? 4 : 3);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  // Records `bound` rather than a texture argument, because sub-image uploads go to whatever
  // texture is bound. This is how tests check which atlas received the pixels.
  fake().uploads.push_back(
      FakeTextureGl::Upload{fake().bound, x, y, width, height, format, std::vector<std::uint8_t>(bytes, bytes + size)});
}

}  // namespace

FakeTextureGl::FakeTextureGl() {
  // Any fake constructed later replaces this one as the target of every table function.
  current = this;
  table_.glPixelStorei = pixel_storei;
  table_.glGenTextures = gen_textures;
  table_.glBindTexture = bind_texture;
  table_.glDeleteTextures = delete_textures;
  table_.glTexParameteri = tex_parameteri;
  table_.glTexImage2D = tex_image_2d;
  table_.glTexSubImage2D = tex_sub_image_2d;
}

FakeTextureGl::~FakeTextureGl() { current = nullptr; }

}  // namespace vozizu::renderer::testing
