/*
 * Reads driver strings through the GL function table. Single queries are checked with glGetError
 * and turned into UTF-8 text, with failures reported as RendererError values of the Other kind.
 * The extension list comes from the space-separated string or, failing that, from the indexed
 * query.
 */
#include "vozizu/renderer/gl_strings.h"

#include <cstdint>

#include <fmt/format.h>

#include "vozizu/unicode/utf8.h"

namespace vozizu::renderer {

namespace {

const char* as_chars(const gl::GLubyte* text) { return reinterpret_cast<const char*>(text); }

}  // namespace

std::string lossy_utf8(std::string_view bytes) {
  // Reinterprets the chars as unsigned bytes over the same storage; the decoder builds the
  // returned string.
  return unicode::utf8_lossy({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

Expected<std::string, RendererError> gl_get_string(const gl::GlFunctions& gl, gl::GLenum name,
                                                   std::string_view description) {
  const gl::GLubyte* text = gl.glGetString(name);
  // This is read right after the query, so an error flag the query raised is consumed here and not
  // seen by the next call.
  const gl::GLenum error = gl.glGetError();
  if (error == gl::GL_NO_ERROR && text != nullptr) return lossy_utf8(as_chars(text));
  if (error == gl::GL_INVALID_ENUM) {
    return RendererError::from_text(fmt::format("OpenGL error requesting {}: invalid enum", description));
  }
  return RendererError::from_text(fmt::format("OpenGL error {} requesting {}", error, description));
}

ExtensionSet read_gl_extensions(const gl::GlFunctions& gl) {
  ExtensionSet extensions;
  if (const gl::GLubyte* text = gl.glGetString(gl::GL_EXTENSIONS); text != nullptr) {
    const std::string_view all = as_chars(text);
    if (!unicode::is_valid_utf8(all)) return extensions;
    std::size_t pos = 0;
    while (pos < all.size()) {
      // Names are separated by runs of the six ASCII white-space characters, so leading, trailing
      // and repeated separators produce no empty names: "A  B " gives A and B.
      const std::size_t start = all.find_first_not_of(" \t\n\r\f\v", pos);
      if (start == std::string_view::npos) break;
      std::size_t end = all.find_first_of(" \t\n\r\f\v", start);
      if (end == std::string_view::npos) end = all.size();
      // A name listed twice is kept once, because the set ignores the second insertion.
      extensions.emplace(all.substr(start, end - start));
      pos = end;
    }
    return extensions;
  }
  // Core profiles answer GL_INVALID_ENUM to the query above: clear it so that it is not reported
  // against the next call.
  (void)gl.glGetError();
  gl::GLint count = 0;
  // If the query fails, count stays 0 and the loop adds nothing.
  gl.glGetIntegerv(gl::GL_NUM_EXTENSIONS, &count);
  for (gl::GLint i = 0; i < count; ++i) {
    const gl::GLubyte* name = gl.glGetStringi(gl::GL_EXTENSIONS, static_cast<gl::GLuint>(i));
    if (name == nullptr) continue;
    const std::string_view text = as_chars(name);
    if (unicode::is_valid_utf8(text)) extensions.emplace(text);
  }
  return extensions;
}

}  // namespace vozizu::renderer
