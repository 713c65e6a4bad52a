#pragma once
// The drawing engine of one window: the GL programs of its text and rectangle drawing on the
// window's context, and the renderer-wide operations (clear, viewport and projection, the blend
// states around rectangles, GPU-reset detection, finish).
//
// Creation, in order: load the GL entry points (once per process), read the driver's shading
// language, version and renderer strings, log them, find out whether GPU resets are reported, pick
// the text renderer (OpenGL 3.3 with instancing, or OpenGL ES 2.0 with or without dual-source
// blending), build its programs, and turn on the driver's debug output at log level Debug.
//
// Vertex-array objects are required by both text renderers and the rectangle drawing: a context
// that has neither OpenGL (ES) 3.0 nor one of the vertex-array-object extensions is refused with an
// error instead of calling entry points the driver lacks.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "vozizu/platform/gl_api.h"
#include "vozizu/platform/gl_display.h"
#include "vozizu/renderer/errors.h"
#include "vozizu/renderer/gl_strings.h"
#include "vozizu/renderer/rect_programs.h"
#include "vozizu/renderer/shader_program.h"
#include "vozizu/terminal/term/color.h"

namespace vozizu::renderer {

// The debug section's `renderer` choice.
enum class RendererPreference { Glsl3, Gles2, Gles2Pure };

enum class TextRendererKind { Glsl3, Gles2 };

struct TextRendererChoice {
  TextRendererKind kind;
  bool dual_source_allowed;

  bool operator==(const TextRendererChoice&) const = default;
};

// Without a preference: ES 2.0 on ES contexts and where the shading-language version sorts before
// "3.3" byte by byte ("1.20", "", ...); OpenGL 3.3 otherwise ("3.30", "4.50", letters).
TextRendererChoice choose_text_renderer(std::optional<RendererPreference> preference, bool es_context,
                                        std::string_view shading_language_version);

// The bits in the alpha channel of a glyph's text colour.
enum RenderingGlyphFlags : std::uint8_t { COLORED = 1, WIDE_CHAR = 2 };

// The window's sizes in pixels as the renderer uses them.
struct DisplaySize {
  float width = 0;
  float height = 0;
  float cell_width = 0;
  float cell_height = 0;
  float padding_x = 0;
  float padding_y = 0;
};

// What a renderer is built against: the entry points, the driver's extension names (read on first
// use) and whether the context runs OpenGL ES.
struct GlEnvironment {
  const gl::GlFunctions* gl = nullptr;
  std::function<const ExtensionSet&()> extensions;
  bool es_context = false;
};

// The text program with its uniform locations (-1 where the renderer kind has no such uniform).
struct TextProgram {
  ShaderProgram program;
  gl::GLint projection = -1;
  gl::GLint cell_dim = -1;
  gl::GLint rendering_pass = -1;
};

class Renderer {
 public:
  // With the window's context current: the process's entry points and extension set.
  static Expected<std::unique_ptr<Renderer>, RendererError> create(const platform::GlContext& context,
                                                                   std::optional<RendererPreference> preference);
  // The same against a given environment (tests inject a fake function table here).
  static Expected<std::unique_ptr<Renderer>, RendererError> create(const GlEnvironment& environment,
                                                                   std::optional<RendererPreference> preference);
  // Deletes the programs; the context must be current.
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Clears to the colour premultiplied by `alpha`.
  void clear(terminal::Rgb color, float alpha);
  // The padded viewport and the text projection for the window's size.
  void resize(const DisplaySize& size);
  // Around the rectangles of a frame: the whole window with alpha blending, then back to the text
  // blend state (dual-source renderers only) and the padded viewport.
  void begin_rects(const DisplaySize& size);
  void end_rects(const DisplaySize& size);
  // Whether the driver reports that the context was lost (always false without reset notifications).
  bool was_context_reset();
  void finish();

  TextRendererKind text_renderer_kind() const { return kind_; }
  bool dual_source_blending() const { return dual_source_blending_; }
  bool robustness() const { return robustness_; }
  const TextProgram& text_program() const { return text_program_; }
  const std::array<RectShaderProgram, kRectKindCount>& rect_programs() const { return rect_programs_; }

 private:
  explicit Renderer(const gl::GlFunctions& gl) : gl_(gl) {}
  void set_padded_viewport(const DisplaySize& size);

  const gl::GlFunctions& gl_;
  TextRendererKind kind_ = TextRendererKind::Glsl3;
  bool dual_source_blending_ = false;
  bool robustness_ = false;
  TextProgram text_program_;
  std::array<RectShaderProgram, kRectKindCount> rect_programs_{};
};

// The process's GL function table, loaded through the display on the first call (with a context
// of that display current) and shared by every renderer after that.
const gl::GlFunctions& process_gl_functions(const platform::GlDisplay& display);

// The process's extension set, read on the first call with whatever context is current then.
const ExtensionSet& process_gl_extensions(const gl::GlFunctions& gl);

// The callback handed to glDebugMessageCallback: logs "[gl_render] {message}" at Debug.
void VOZIZU_GL_APIENTRY gl_debug_log(gl::GLenum source, gl::GLenum type, gl::GLuint id, gl::GLenum severity,
                                     gl::GLsizei length, const gl::GLchar* message, const void* user_param);

// A float as a GL integer: truncated toward zero, saturating, NaN as 0.
gl::GLint to_gl_int(float value);

}  // namespace vozizu::renderer
