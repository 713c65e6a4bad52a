#pragma once
// Strings from the driver: `gl_get_string` (version, renderer and shading-language texts with their
// error texts) and the set of extension names.

#include <set>
#include <string>
#include <string_view>

#include "vozizu/platform/gl_api.h"
#include "vozizu/renderer/errors.h"

namespace vozizu::renderer {

using ExtensionSet = std::set<std::string, std::less<>>;

// The bytes as text, each ill-formed UTF-8 subpart replaced by U+FFFD.
std::string lossy_utf8(std::string_view bytes);

// glGetString then glGetError: the text, or
//   "OpenGL error requesting {description}: invalid enum" for GL_INVALID_ENUM,
//   "OpenGL error {code} requesting {description}" for another error or a null string (code 0).
Expected<std::string, RendererError> gl_get_string(const gl::GlFunctions& gl, gl::GLenum name,
                                                   std::string_view description);

// The driver's extension names: glGetString(GL_EXTENSIONS) split at white space (nothing when the
// string is not valid UTF-8), or, when that gives null (core profiles), the indexed glGetStringi
// query, skipping names that are not valid UTF-8.
ExtensionSet read_gl_extensions(const gl::GlFunctions& gl);

}  // namespace vozizu::renderer
