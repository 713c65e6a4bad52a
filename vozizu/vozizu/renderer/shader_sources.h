#pragma once
// The GLSL source texts of the renderer's programs, without version headers (ShaderProgram puts
// those in front). Sources shared by both renderers branch on GLES2_RENDERER.
//
// | program                          | vertex                  | fragment                      |
// |----------------------------------|-------------------------|-------------------------------|
// | text, OpenGL 3.3                 | kTextVertexGlsl3        | kTextFragment                 |
// | text, ES 2.0, dual-source blend  | kTextVertexGles2        | kTextFragment                 |
// | text, ES 2.0, multi-pass         | kTextVertexGles2        | kTextFragmentMultiPass        |
// | rect, one per kind               | kRectVertex             | kRectFragment + kind's define |

#include <array>
#include <string_view>

namespace vozizu::renderer::shaders {

extern const std::string_view kTextVertexGlsl3;
extern const std::string_view kTextVertexGles2;
extern const std::string_view kTextFragment;
extern const std::string_view kTextFragmentMultiPass;
extern const std::string_view kRectVertex;
extern const std::string_view kRectFragment;

// The attributes of the ES 2.0 sources in declaration order: they are bound to locations 0, 1, ...
inline constexpr std::array<const char*, 5> kTextAttributesGles2{"cellCoords", "glyphCoords", "uv", "textColor",
                                                                 "backgroundColor"};
inline constexpr std::array<const char*, 2> kRectAttributes{"aPos", "aColor"};

}  // namespace vozizu::renderer::shaders
