/*
 * Builds the user-facing message text for each construction error.
 */
#include "vozizu/renderer/errors.h"

#include "vozizu/base/quoted.h"

#include <fmt/format.h>

namespace vozizu::renderer {

std::string ShaderError::message() const {
  switch (kind) {
    case Kind::Compile: return "Failed compiling shader: " + detail;
    case Kind::Link: return "Failed linking shader: " + detail;
    case Kind::Uniform: return "Failed to get uniform location of " + vozizu::quoted(detail);
  }
  // Reached only for a kind value outside the three enumerators; the detail is then returned
  // unchanged.
  return detail;
}

std::string RendererError::message() const {
  if (kind == Kind::Shader) return "There was an error initializing the shaders: " + shader.message();
  return other;
}

}  // namespace vozizu::renderer
