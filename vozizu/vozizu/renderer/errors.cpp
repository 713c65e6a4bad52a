#include "vozizu/renderer/errors.h"

#include <fmt/format.h>

namespace vozizu::renderer {

namespace {

// The text in double quotes with the escapes of a C string literal.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          out += fmt::format("\\x{:02x}", c);
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
  return out;
}

}  // namespace

std::string ShaderError::message() const {
  switch (kind) {
    case Kind::Compile: return "Failed compiling shader: " + detail;
    case Kind::Link: return "Failed linking shader: " + detail;
    case Kind::Uniform: return "Failed to get uniform location of " + quoted(detail);
  }
  return detail;
}

std::string RendererError::message() const {
  if (kind == Kind::Shader) return "There was an error initializing the shaders: " + shader.message();
  return other;
}

}  // namespace vozizu::renderer
