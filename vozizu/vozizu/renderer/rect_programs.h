#pragma once
// The rectangle programs: one per kind of rectangle (plain, undercurl, dotted and dashed
// underlines), each with the optional locations of its seven uniforms.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "vozizu/platform/gl_api.h"
#include "vozizu/renderer/errors.h"
#include "vozizu/renderer/shader_program.h"

namespace vozizu::renderer {

enum class RectKind : std::uint8_t { Normal = 0, Undercurl = 1, DottedUnderline = 2, DashedUnderline = 3 };
inline constexpr std::size_t kRectKindCount = 4;

// The define header that selects the kind's line style in the rect fragment source.
std::optional<std::string_view> rect_kind_defines(RectKind kind);

enum class RectUniform : std::uint8_t {
  CellWidth,
  CellHeight,
  PaddingX,
  PaddingY,
  UnderlinePosition,
  UnderlineThickness,
  UndercurlPosition,
};
inline constexpr std::size_t kRectUniformCount = 7;

struct RectShaderProgram {
  ShaderProgram program;
  // -1 where the driver removed the uniform: it is then simply not set.
  std::array<gl::GLint, kRectUniformCount> uniforms{};

  static Expected<RectShaderProgram, ShaderError> create(const gl::GlFunctions& gl, ShaderVersion version,
                                                         RectKind kind);
};

// In kind order. A dotted program that fails to build is replaced by a plain one (its rectangles
// are then drawn solid); any other failure deletes the programs built so far.
Expected<std::array<RectShaderProgram, kRectKindCount>, ShaderError> create_rect_programs(const gl::GlFunctions& gl,
                                                                                          ShaderVersion version);

}  // namespace vozizu::renderer
