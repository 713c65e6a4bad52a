/*
 * Creates and drives the OpenGL renderer. Creation loads one GL function table per process,
 * rejects a context missing any required entry point, then reads the version strings. It then
 * decides robustness, the text renderer kind and dual-source blending, builds the text and rect
 * programs, and sets blending and optional debug output. resize, clear and the viewport helpers
 * set state for text drawing. begin_rects switches to the full viewport and alpha blending, and
 * end_rects restores the text blend and padded viewport, so the two go in pairs.
 */
#include "vozizu/renderer/renderer.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <set>
#include <string>

#include "vozizu/base/log.h"
#include "vozizu/renderer/shader_sources.h"

namespace vozizu::renderer {

namespace {

constexpr std::string_view kTarget = "vozizu::renderer";
constexpr std::string_view kGlsl3Target = "vozizu::renderer::text::glsl3";
constexpr std::string_view kGles2Target = "vozizu::renderer::text::gles2";

// Entry points that are called only when an extension or a driver answer asks for them; every other
// entry of the table must resolve.
bool is_optional_entry(std::string_view name) {
  static const std::set<std::string_view> optional{
      "glDebugMessageCallback",
      "glGetGraphicsResetStatus",
      "glGetStringi",
      "glGenVertexArrays",
      "glBindVertexArray",
      "glDeleteVertexArrays",
      "glReadPixels",
      // Instancing: only the OpenGL 3.3 text renderer calls these (checked when it is chosen).
      "glVertexAttribDivisor",
      "glDrawElementsInstanced",
  };
  return optional.contains(name);
}

// The major version of a GL_VERSION string ("4.5 (Core Profile) Mesa", "OpenGL ES 3.2 Mesa").
int gl_major_version(std::string_view version) {
  // An ES prefix is dropped first, so "OpenGL ES 3.2 Mesa" reads from "3.2 Mesa".
  for (std::string_view prefix : {"OpenGL ES-CM ", "OpenGL ES-CL ", "OpenGL ES "}) {
    if (version.starts_with(prefix)) {
      version.remove_prefix(prefix.size());
      break;
    }
  }
  int major = 0;
  // Digits are read up to the first other character: "4.5 (Core Profile)" gives 4, and a string
  // without a leading digit gives 0.
  for (char c : version) {
    if (c < '0' || c > '9') break;
    major = major * 10 + (c - '0');
    // Stops accumulating once past 1000, so a long run of digits cannot overflow int.
    if (major > 1000) break;
  }
  return major;
}

bool has_vertex_arrays(const gl::GlFunctions& gl, std::string_view version, const ExtensionSet& extensions) {
  // The three entries are optional in the table, so their presence is checked before any version
  // or extension counts.
  if (gl.glGenVertexArrays == nullptr || gl.glBindVertexArray == nullptr || gl.glDeleteVertexArrays == nullptr) {
    return false;
  }
  return gl_major_version(version) >= 3 || extensions.contains("GL_OES_vertex_array_object") ||
         extensions.contains("GL_ARB_vertex_array_object");
}

// An unsigned 32-bit value of a float: truncated, negative and NaN as 0, saturating.
std::uint32_t to_u32(float value) {
  // Written as !(value > 0) so that NaN, which compares false, also gives 0.
  if (!(value > 0)) return 0;
  // 2^32, exact in float; anything from there up saturates.
  if (value >= 4294967296.0f) return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(value);
}

Expected<TextProgram, ShaderError> create_glsl3_program(const gl::GlFunctions& gl) {
  log::info(kGlsl3Target, "Using OpenGL 3.3 renderer");
  auto program =
      ShaderProgram::create(gl, ShaderVersion::Glsl3, std::nullopt, shaders::kTextVertexGlsl3, shaders::kTextFragment);
  if (!program) return program.error();
  TextProgram text{*program};
  // Each uniform must be found: a missing one deletes the linked program and returns its error.
  for (auto [location, name] : {std::pair{&text.projection, "projection"}, std::pair{&text.cell_dim, "cellDim"},
                                std::pair{&text.rendering_pass, "renderingPass"}}) {
    auto found = uniform_location(gl, *program, name);
    if (!found) {
      gl.glDeleteProgram(program->id);
      return found.error();
    }
    *location = *found;
  }
  return text;
}

Expected<TextProgram, ShaderError> create_gles2_program(const gl::GlFunctions& gl, bool dual_source_blending) {
  // Without dual-source blending, the multi-pass fragment source is built instead.
  auto program = ShaderProgram::create(gl, ShaderVersion::Gles2, std::nullopt, shaders::kTextVertexGles2,
                                       dual_source_blending ? shaders::kTextFragment : shaders::kTextFragmentMultiPass,
                                       shaders::kTextAttributesGles2);
  if (!program) return program.error();
  TextProgram text{*program};
  // The GLES2 text program has no cellDim uniform, so only two locations are looked up.
  for (auto [location, name] :
       {std::pair{&text.projection, "projection"}, std::pair{&text.rendering_pass, "renderingPass"}}) {
    auto found = uniform_location(gl, *program, name);
    if (!found) {
      gl.glDeleteProgram(program->id);
      return found.error();
    }
    *location = *found;
  }
  return text;
}

// The table and its flag are shared by every renderer in the process.
std::atomic<bool> gl_functions_loaded{false};
gl::GlFunctions gl_functions;

}  // namespace

TextRendererChoice choose_text_renderer(std::optional<RendererPreference> preference, bool es_context,
                                        std::string_view shading_language_version) {
  if (!preference) {
    // std::string_view compares bytes as unsigned char: the byte-wise order asked for.
    const bool gles2 = es_context || shading_language_version < std::string_view("3.3");
    return {gles2 ? TextRendererKind::Gles2 : TextRendererKind::Glsl3, true};
  }
  switch (*preference) {
    case RendererPreference::Glsl3: return {TextRendererKind::Glsl3, true};
    case RendererPreference::Gles2: return {TextRendererKind::Gles2, true};
    case RendererPreference::Gles2Pure: return {TextRendererKind::Gles2, false};
  }
  // Reached only for a preference value outside the enum.
  return {TextRendererKind::Glsl3, true};
}

gl::GLint to_gl_int(float value) {
  if (std::isnan(value)) return 0;
  // The bounds are ±2^31, exact in float; values between them are truncated toward zero and NaN
  // gives 0.
  if (value >= 2147483648.0f) return std::numeric_limits<gl::GLint>::max();
  if (value <= -2147483648.0f) return std::numeric_limits<gl::GLint>::min();
  return static_cast<gl::GLint>(value);
}

void VOZIZU_GL_APIENTRY gl_debug_log(gl::GLenum, gl::GLenum, gl::GLuint, gl::GLenum, gl::GLsizei,
                                     const gl::GLchar* message, const void*) {
  log::debug(kTarget, "[gl_render] {}", lossy_utf8(message != nullptr ? message : ""));
}

const gl::GlFunctions& process_gl_functions(const platform::GlDisplay& display) {
  // The first call loads the table; every later call returns it without loading again, whichever
  // display it is given.
  if (!gl_functions_loaded.exchange(true)) {
    gl::load_gl_functions(
        gl_functions,
        [](const char* name, void* context) {
          return platform::load_gl_symbol(*static_cast<const platform::GlDisplay*>(context), name);
        },
        const_cast<platform::GlDisplay*>(&display));
  }
  return gl_functions;
}

const ExtensionSet& process_gl_extensions(const gl::GlFunctions& gl) {
  // Read once, on the first call; later calls return the same set whatever table they pass.
  static const ExtensionSet extensions = read_gl_extensions(gl);
  return extensions;
}

Expected<std::unique_ptr<Renderer>, RendererError> Renderer::create(const platform::GlContext& context,
                                                                    std::optional<RendererPreference> preference) {
  const gl::GlFunctions& gl = process_gl_functions(context.display());
  // Extensions are read only when creation asks for them, through the process-wide set.
  GlEnvironment environment{&gl, [&gl]() -> const ExtensionSet& { return process_gl_extensions(gl); }, context.is_es()};
  return create(environment, preference);
}

Expected<std::unique_ptr<Renderer>, RendererError> Renderer::create(const GlEnvironment& environment,
                                                                    std::optional<RendererPreference> preference) {
  const gl::GlFunctions& gl = *environment.gl;
  // Any unresolved entry that is not optional rejects the context before any GL call is made.
  for (std::string_view name : gl::missing_gl_functions(gl)) {
    if (!is_optional_entry(name)) {
      return RendererError::from_text(fmt::format("The OpenGL function {} is not available", name));
    }
  }

  auto shader_version = gl_get_string(gl, gl::GL_SHADING_LANGUAGE_VERSION, "shader version");
  if (!shader_version) return shader_version.error();
  auto gl_version = gl_get_string(gl, gl::GL_VERSION, "OpenGL version");
  if (!gl_version) return gl_version.error();
  auto renderer_name = gl_get_string(gl, gl::GL_RENDERER, "renderer version");
  if (!renderer_name) return renderer_name.error();

  log::info(kTarget, "Running on {}", *renderer_name);
  log::info(kTarget, "OpenGL version {}, shader_version {}", *gl_version, *shader_version);

  const ExtensionSet& extensions = environment.extensions();
  std::unique_ptr<Renderer> renderer(new Renderer(gl));

  // Stays 0, and robustness off, unless both the extension and the reset-status entry are present.
  gl::GLint strategy = 0;
  if (extensions.contains("GL_KHR_robustness") && gl.glGetGraphicsResetStatus != nullptr) {
    gl.glGetIntegerv(gl::GL_RESET_NOTIFICATION_STRATEGY, &strategy);
  }
  renderer->robustness_ = strategy == static_cast<gl::GLint>(gl::GL_LOSE_CONTEXT_ON_RESET);
  log::info(kTarget, "GPU reset notifications are {}", renderer->robustness_ ? "enabled" : "disabled");

  const TextRendererChoice choice = choose_text_renderer(preference, environment.es_context, *shader_version);
  // Checked for both text renderer kinds, after the choice, so even a forced preference needs
  // vertex arrays.
  if (!has_vertex_arrays(gl, *gl_version, extensions)) {
    return RendererError::from_text(
        "OpenGL vertex array objects are not available: the renderer needs OpenGL 3.0, OpenGL ES 3.0 or "
        "GL_OES_vertex_array_object");
  }

  if (choice.kind == TextRendererKind::Glsl3) {
    // The instancing entries are optional in the table, but the GLSL3 text renderer cannot run
    // without them.
    for (auto [entry, name] : {std::pair{gl.glVertexAttribDivisor != nullptr, "glVertexAttribDivisor"},
                               std::pair{gl.glDrawElementsInstanced != nullptr, "glDrawElementsInstanced"}}) {
      if (!entry) return RendererError::from_text(fmt::format("The OpenGL function {} is not available", name));
    }
  }
  renderer->kind_ = choice.kind;
  ShaderVersion version = ShaderVersion::Glsl3;
  if (choice.kind == TextRendererKind::Glsl3) {
    auto text = create_glsl3_program(gl);
    if (!text) return RendererError::from(text.error());
    renderer->text_program_ = *text;
    // The GLSL3 path always blends with two sources; GLES2 needs both the preference to allow it
    // and one of the two extensions.
    renderer->dual_source_blending_ = true;
  } else {
    version = ShaderVersion::Gles2;
    log::info(kGles2Target, "Using OpenGL ES 2.0 renderer");
    renderer->dual_source_blending_ =
        choice.dual_source_allowed &&
        (extensions.contains("GL_EXT_blend_func_extended") || extensions.contains("GL_ARB_blend_func_extended"));
    if (environment.es_context) log::info(kGles2Target, "Running on OpenGL ES context");
    if (renderer->dual_source_blending_) log::info(kGles2Target, "Using dual source blending");
    auto text = create_gles2_program(gl, renderer->dual_source_blending_);
    if (!text) return RendererError::from(text.error());
    renderer->text_program_ = *text;
  }

  auto rects = create_rect_programs(gl, version);
  if (!rects) return RendererError::from(rects.error());  // the destructor deletes the text program
  renderer->rect_programs_ = *rects;

  gl.glEnable(gl::GL_BLEND);
  // Without dual-source blending no blend function is set here; per the end_rects comment,
  // multi-pass text sets its own per pass.
  if (renderer->dual_source_blending_) gl.glBlendFunc(gl::GL_SRC1_COLOR, gl::GL_ONE_MINUS_SRC1_COLOR);

  // After the programs, so that the driver's remarks on them are not reported through the callback.
  if (log::max_level() >= log::Level::Debug && extensions.contains("GL_KHR_debug") &&
      gl.glDebugMessageCallback != nullptr) {
    log::debug(kTarget, "Enabled debug logging for OpenGL");
    gl.glEnable(gl::GL_DEBUG_OUTPUT);
    gl.glEnable(gl::GL_DEBUG_OUTPUT_SYNCHRONOUS);
    gl.glDebugMessageCallback(gl_debug_log, nullptr);
  }
  return renderer;
}

Renderer::~Renderer() {
  if (text_program_.program.id != 0) gl_.glDeleteProgram(text_program_.program.id);
  for (const RectShaderProgram& rect : rect_programs_) {
    if (rect.program.id != 0) gl_.glDeleteProgram(rect.program.id);
  }
}

void Renderer::clear(terminal::Rgb color, float alpha) {
  // The colour is multiplied by alpha, so the clear writes premultiplied colour.
  gl_.glClearColor(static_cast<float>(color.r) / 255.0f * alpha, static_cast<float>(color.g) / 255.0f * alpha,
                   static_cast<float>(color.b) / 255.0f * alpha, alpha);
  gl_.glClear(gl::GL_COLOR_BUFFER_BIT);
}

void Renderer::set_padded_viewport(const DisplaySize& size) {
  // The viewport is the window shrunk by the padding on each side.
  gl_.glViewport(to_gl_int(size.padding_x), to_gl_int(size.padding_y), to_gl_int(size.width - 2 * size.padding_x),
                 to_gl_int(size.height - 2 * size.padding_y));
}

void Renderer::resize(const DisplaySize& size) {
  set_padded_viewport(size);

  gl_.glUseProgram(text_program_.program.id);
  const std::uint32_t width = to_u32(size.width);
  const std::uint32_t height = to_u32(size.height);
  const std::uint32_t padding_x = to_u32(size.padding_x);
  const std::uint32_t padding_y = to_u32(size.padding_y);
  // Compared in 64 bits: twice a padding may not fit in 32.
  if (std::uint64_t{width} >= 2 * std::uint64_t{padding_x} && std::uint64_t{height} >= 2 * std::uint64_t{padding_y}) {
    // Pixel (0, 0) of the text area maps to the top-left corner and y grows downward.
    const double text_width = static_cast<double>(width) - 2.0 * padding_x;
    const double text_height = static_cast<double>(height) - 2.0 * padding_y;
    // Maps pixel x to -1 + x · 2 / text width and y to 1 - y · 2 / text height. For 800 pixels
    // with padding 10, the x scale is 2 / 780. With padding too large for the size, the old
    // projection stays.
    gl_.glUniform4f(text_program_.projection, -1.0f, 1.0f, static_cast<float>(2.0 / text_width),
                    static_cast<float>(-2.0 / text_height));
  }
  gl_.glUseProgram(0);
}

void Renderer::begin_rects(const DisplaySize& size) {
  gl_.glViewport(0, 0, to_gl_int(size.width), to_gl_int(size.height));
  // Colour is blended by source alpha, while destination alpha is added to rather than scaled.
  gl_.glBlendFuncSeparate(gl::GL_SRC_ALPHA, gl::GL_ONE_MINUS_SRC_ALPHA, gl::GL_SRC_ALPHA, gl::GL_ONE);
}

void Renderer::end_rects(const DisplaySize& size) {
  // Multi-pass text sets its own blend function per pass; without dual-source blending the
  // SRC1 factors would only raise GL_INVALID_ENUM.
  if (dual_source_blending_) gl_.glBlendFunc(gl::GL_SRC1_COLOR, gl::GL_ONE_MINUS_SRC1_COLOR);
  set_padded_viewport(size);
}

bool Renderer::was_context_reset() {
  // Without robustness the reset status is never queried and a reset is never reported.
  if (!robustness_) return false;
  const gl::GLenum status = gl_.glGetGraphicsResetStatus();
  if (status == gl::GL_NO_ERROR) return false;
  // Any status other than the three named resets is logged as "invalid" but still counts as a
  // reset.
  std::string_view kind = "invalid";
  if (status == gl::GL_GUILTY_CONTEXT_RESET) kind = "guilty";
  if (status == gl::GL_INNOCENT_CONTEXT_RESET) kind = "innocent";
  if (status == gl::GL_UNKNOWN_CONTEXT_RESET) kind = "unknown";
  log::info(kTarget, "GPU reset ({})", kind);
  return true;
}

// Blocks until the GL has completed every command issued so far.
void Renderer::finish() { gl_.glFinish(); }

}  // namespace vozizu::renderer
