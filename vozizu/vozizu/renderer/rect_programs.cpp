/*
 * Builds the rectangle shader programs. Each kind compiles the shared rect vertex and fragment
 * sources under the define header of its line style, then looks up its uniforms by name.
 * create_rect_programs builds the four kinds in enum order and hands back either all of them or an
 * error.
 */
#include "vozizu/renderer/rect_programs.h"

#include "vozizu/base/log.h"
#include "vozizu/renderer/shader_sources.h"

namespace vozizu::renderer {

namespace {

// Indexed by RectUniform: entry i must name the uniform of enum value i.
constexpr const char* kUniformNames[kRectUniformCount] = {
    "cellWidth", "cellHeight", "paddingX", "paddingY", "underlinePosition", "underlineThickness", "undercurlPosition",
};

}  // namespace

std::optional<std::string_view> rect_kind_defines(RectKind kind) {
  switch (kind) {
    case RectKind::Normal: return std::nullopt;
    case RectKind::Undercurl: return "#define DRAW_UNDERCURL\n";
    case RectKind::DottedUnderline: return "#define DRAW_DOTTED\n";
    case RectKind::DashedUnderline: return "#define DRAW_DASHED\n";
  }
  // Reached only for a value outside the enum, which then builds like a plain rectangle.
  return std::nullopt;
}

Expected<RectShaderProgram, ShaderError> RectShaderProgram::create(const gl::GlFunctions& gl, ShaderVersion version,
                                                                   RectKind kind) {
  // Attribute locations are bound only for the GLES2 sources; GLSL3 passes an empty span.
  std::span<const char* const> attributes;
  if (version == ShaderVersion::Gles2) attributes = shaders::kRectAttributes;
  auto program = ShaderProgram::create(gl, version, rect_kind_defines(kind), shaders::kRectVertex,
                                       shaders::kRectFragment, attributes);
  if (!program) return program.error();
  RectShaderProgram rect{*program, {}};
  for (std::size_t i = 0; i < kRectUniformCount; ++i) {
    // An inactive uniform gives -1 and is stored as is, unlike the text programs, where a missing
    // uniform is an error.
    rect.uniforms[i] = gl.glGetUniformLocation(program->id, kUniformNames[i]);
  }
  return rect;
}

Expected<std::array<RectShaderProgram, kRectKindCount>, ShaderError> create_rect_programs(const gl::GlFunctions& gl,
                                                                                          ShaderVersion version) {
  std::array<RectShaderProgram, kRectKindCount> programs{};
  std::size_t built = 0;
  auto fail = [&](ShaderError error) {
    // Only the entries below `built` hold programs; the one that just failed was never stored.
    for (std::size_t i = 0; i < built; ++i) gl.glDeleteProgram(programs[i].program.id);
    return error;
  };
  for (RectKind kind : {RectKind::Normal, RectKind::Undercurl, RectKind::DottedUnderline, RectKind::DashedUnderline}) {
    auto program = RectShaderProgram::create(gl, version, kind);
    // Only the dotted kind falls back to the plain program; if that also fails, the error goes
    // through `fail` like any other.
    if (!program && kind == RectKind::DottedUnderline) {
      log::info("vozizu::renderer::rects", "Error compiling dotted shader: {}\n  falling back to underline",
                program.error().message());
      program = RectShaderProgram::create(gl, version, RectKind::Normal);
    }
    if (!program) return fail(program.error());
    programs[built++] = *program;
  }
  return programs;
}

}  // namespace vozizu::renderer
