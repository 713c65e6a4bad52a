/*
 * Supplies everything the program needs to call OpenGL without a system header: the registry's
 * scalar types, the enum values it passes, and one X-macro list of entry points. The list is
 * expanded below into GlFunctions, a struct of function-pointer members that all start null.
 * load_gl_functions fills them from a lookup callback for the current driver, and
 * missing_gl_functions names those still null afterwards. A member must be filled before it is
 * called, and it stays null when neither of its names resolved. The #error guard stops the build
 * when a system GL header came first, because its declarations of the same names would clash with
 * these.
 */
#pragma once
// The OpenGL API as the program sees it: the GL scalar types, the enum values it passes, and one
// table of the entry points it calls.
//
// The program never includes a system GL header: every entry point is resolved by name at run time
// from the current context's driver (see gl_display.h, `load_gl_functions`), and the types and
// values below are those of the OpenGL registry.
//
// Adding an entry point: add one line to VOZIZU_GL_FUNCTIONS. Its last field names an alternative
// spelling tried when the core name does not resolve (the KHR/OES forms of the same function on ES
// drivers), or nullptr.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#if defined(GL_NO_ERROR) || defined(GL_VERSION_1_1)
#error "gl_api.h replaces the system GL headers; include GLFW with GLFW_INCLUDE_NONE and no GL/gl.h beside it"
#endif

#if defined(_WIN32)
// Windows GL drivers export their entry points with the __stdcall convention, the one the system
// headers call APIENTRY. A pointer typed with another convention would call them wrongly in 32-bit
// builds; 64-bit compilers ignore the keyword.
#define VOZIZU_GL_APIENTRY __stdcall
#else
#define VOZIZU_GL_APIENTRY
#endif

namespace vozizu::gl {

using GLenum = unsigned int;
using GLboolean = unsigned char;
using GLbitfield = unsigned int;
using GLint = int;
using GLuint = unsigned int;
using GLsizei = int;
using GLfloat = float;
using GLchar = char;
using GLubyte = unsigned char;
using GLintptr = std::ptrdiff_t;
using GLsizeiptr = std::ptrdiff_t;

using GLDEBUGPROC = void(VOZIZU_GL_APIENTRY*)(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei length,
                                              const GLchar* message, const void* user_param);

// clang-format off
inline constexpr GLenum GL_NO_ERROR = 0;
// glGetError returns one recorded error flag per call and GL_NO_ERROR once none is left, so
// clearing every pending error takes repeated calls.
inline constexpr GLenum GL_INVALID_ENUM = 0x0500;
inline constexpr GLenum GL_INVALID_VALUE = 0x0501;
inline constexpr GLenum GL_INVALID_OPERATION = 0x0502;
inline constexpr GLenum GL_OUT_OF_MEMORY = 0x0505;
// GLboolean values, passed for example to glDepthMask and as the normalized argument of
// glVertexAttribPointer.
inline constexpr GLboolean GL_FALSE = 0;
inline constexpr GLboolean GL_TRUE = 1;

// Names for glGetString and glGetIntegerv. Core-profile contexts no longer answer
// glGetString(GL_EXTENSIONS); there the extensions are read one at a time with glGetStringi, up to
// the count that GL_NUM_EXTENSIONS gives. That is why both entry points are in the table.
inline constexpr GLenum GL_VENDOR = 0x1F00;
inline constexpr GLenum GL_RENDERER = 0x1F01;
inline constexpr GLenum GL_VERSION = 0x1F02;
inline constexpr GLenum GL_EXTENSIONS = 0x1F03;
inline constexpr GLenum GL_SHADING_LANGUAGE_VERSION = 0x8B8C;
inline constexpr GLenum GL_NUM_EXTENSIONS = 0x821D;
inline constexpr GLenum GL_MAJOR_VERSION = 0x821B;

// GL_RESET_NOTIFICATION_STRATEGY is read with glGetIntegerv and says whether a robust context
// reports resets (lose-context-on-reset) or not. glGetGraphicsResetStatus returns one of the three
// reset values, or GL_NO_ERROR while the context is intact. A guilty reset was caused by this
// context, an innocent one by another.
inline constexpr GLenum GL_RESET_NOTIFICATION_STRATEGY = 0x8256;
inline constexpr GLenum GL_LOSE_CONTEXT_ON_RESET = 0x8252;
inline constexpr GLenum GL_NO_RESET_NOTIFICATION = 0x8261;
inline constexpr GLenum GL_GUILTY_CONTEXT_RESET = 0x8253;
inline constexpr GLenum GL_INNOCENT_CONTEXT_RESET = 0x8254;
inline constexpr GLenum GL_UNKNOWN_CONTEXT_RESET = 0x8255;

// Both are switched on with glEnable. Synchronous output runs the callback registered by
// glDebugMessageCallback on the calling thread, inside the GL call that raised the message, so a
// logged message can be tied to that call.
inline constexpr GLenum GL_DEBUG_OUTPUT = 0x92E0;
inline constexpr GLenum GL_DEBUG_OUTPUT_SYNCHRONOUS = 0x8242;

// Shader object types and the glGetShaderiv and glGetProgramiv queries. GL_INFO_LOG_LENGTH counts
// the log's terminating null, so a log of 10 characters reports 11.
inline constexpr GLenum GL_FRAGMENT_SHADER = 0x8B30;
inline constexpr GLenum GL_VERTEX_SHADER = 0x8B31;
inline constexpr GLenum GL_COMPILE_STATUS = 0x8B81;
inline constexpr GLenum GL_LINK_STATUS = 0x8B82;
inline constexpr GLenum GL_INFO_LOG_LENGTH = 0x8B84;

// Blend factors for glBlendFunc and glBlendFuncSeparate. The SRC1 factors take the fragment
// shader's second colour output (dual-source blending), so a blend weight can differ per colour
// channel, as per-channel coverage needs.
inline constexpr GLbitfield GL_COLOR_BUFFER_BIT = 0x00004000;
inline constexpr GLenum GL_BLEND = 0x0BE2;
inline constexpr GLenum GL_ZERO = 0;
inline constexpr GLenum GL_ONE = 1;
inline constexpr GLenum GL_SRC_COLOR = 0x0300;
inline constexpr GLenum GL_ONE_MINUS_SRC_COLOR = 0x0301;
inline constexpr GLenum GL_SRC_ALPHA = 0x0302;
inline constexpr GLenum GL_ONE_MINUS_SRC_ALPHA = 0x0303;
inline constexpr GLenum GL_DST_ALPHA = 0x0304;
inline constexpr GLenum GL_ONE_MINUS_DST_ALPHA = 0x0305;
inline constexpr GLenum GL_SRC1_COLOR = 0x88F9;
inline constexpr GLenum GL_ONE_MINUS_SRC1_COLOR = 0x88FA;

// GL_PACK_ALIGNMENT and GL_UNPACK_ALIGNMENT default to 4, meaning each row starts on a 4-byte
// boundary. A tightly packed GL_RGB row of width 3 is 9 bytes, so with the default GL would step
// 12 bytes per row and skew the image. An alignment of 1 reads the rows as they are.
inline constexpr GLenum GL_RGBA = 0x1908;
inline constexpr GLenum GL_UNSIGNED_BYTE = 0x1401;
inline constexpr GLenum GL_PACK_ALIGNMENT = 0x0D05;
inline constexpr GLenum GL_UNPACK_ALIGNMENT = 0x0CF5;
inline constexpr GLenum GL_RGB = 0x1907;

// GL_LINEAR, GL_NEAREST and GL_CLAMP_TO_EDGE are GLint because glTexParameteri takes its value as
// GLint. Texture unit n is GL_TEXTURE0 + n for glActiveTexture, while a sampler uniform is given
// the plain n through glUniform1i.
inline constexpr GLenum GL_TEXTURE_2D = 0x0DE1;
inline constexpr GLenum GL_TEXTURE_MAG_FILTER = 0x2800;
inline constexpr GLenum GL_TEXTURE_MIN_FILTER = 0x2801;
inline constexpr GLenum GL_TEXTURE_WRAP_S = 0x2802;
inline constexpr GLenum GL_TEXTURE_WRAP_T = 0x2803;
inline constexpr GLint GL_LINEAR = 0x2601;
inline constexpr GLint GL_CLAMP_TO_EDGE = 0x812F;
inline constexpr GLint GL_NEAREST = 0x2600;
inline constexpr GLenum GL_TEXTURE0 = 0x84C0;

// Vertex attribute and index types. On OpenGL ES 2.0, GL_UNSIGNED_INT indices need the
// OES_element_index_uint extension. STREAM_DRAW and STATIC_DRAW are usage hints for glBufferData:
// data rewritten for nearly every draw versus data written once.
inline constexpr GLenum GL_SHORT = 0x1402;
inline constexpr GLenum GL_UNSIGNED_SHORT = 0x1403;
inline constexpr GLenum GL_UNSIGNED_INT = 0x1405;
inline constexpr GLenum GL_FLOAT = 0x1406;
inline constexpr GLenum GL_TRIANGLES = 0x0004;
inline constexpr GLenum GL_TRIANGLE_FAN = 0x0006;
inline constexpr GLenum GL_ARRAY_BUFFER = 0x8892;
inline constexpr GLenum GL_ELEMENT_ARRAY_BUFFER = 0x8893;
inline constexpr GLenum GL_STREAM_DRAW = 0x88E0;
inline constexpr GLenum GL_STATIC_DRAW = 0x88E4;
// clang-format on

// Every entry point the program calls: X(return type, name, parameter types, alternative name).
#define VOZIZU_GL_FUNCTIONS(X)                                                                                    \
  X(const GLubyte*, glGetString, (GLenum), nullptr)                                                               \
  X(const GLubyte*, glGetStringi, (GLenum, GLuint), nullptr)                                                      \
  X(void, glGetIntegerv, (GLenum, GLint*), nullptr)                                                               \
  X(GLenum, glGetError, (), nullptr)                                                                              \
  X(void, glEnable, (GLenum), nullptr)                                                                            \
  X(void, glDebugMessageCallback, (GLDEBUGPROC, const void*), "glDebugMessageCallbackKHR")                        \
  X(GLenum, glGetGraphicsResetStatus, (), "glGetGraphicsResetStatusKHR")                                          \
  X(GLuint, glCreateShader, (GLenum), nullptr)                                                                    \
  X(void, glShaderSource, (GLuint, GLsizei, const GLchar* const*, const GLint*), nullptr)                         \
  X(void, glCompileShader, (GLuint), nullptr)                                                                     \
  X(void, glGetShaderiv, (GLuint, GLenum, GLint*), nullptr)                                                       \
  X(void, glGetShaderInfoLog, (GLuint, GLsizei, GLsizei*, GLchar*), nullptr)                                      \
  X(void, glDeleteShader, (GLuint), nullptr)                                                                      \
  X(GLuint, glCreateProgram, (), nullptr)                                                                         \
  X(void, glAttachShader, (GLuint, GLuint), nullptr)                                                              \
  X(void, glBindAttribLocation, (GLuint, GLuint, const GLchar*), nullptr)                                         \
  X(void, glLinkProgram, (GLuint), nullptr)                                                                       \
  X(void, glGetProgramiv, (GLuint, GLenum, GLint*), nullptr)                                                      \
  X(void, glGetProgramInfoLog, (GLuint, GLsizei, GLsizei*, GLchar*), nullptr)                                     \
  X(void, glDeleteProgram, (GLuint), nullptr)                                                                     \
  X(void, glUseProgram, (GLuint), nullptr)                                                                        \
  X(GLint, glGetUniformLocation, (GLuint, const GLchar*), nullptr)                                                \
  X(void, glUniform4f, (GLint, GLfloat, GLfloat, GLfloat, GLfloat), nullptr)                                      \
  X(void, glGenVertexArrays, (GLsizei, GLuint*), "glGenVertexArraysOES")                                          \
  X(void, glBindVertexArray, (GLuint), "glBindVertexArrayOES")                                                    \
  X(void, glDeleteVertexArrays, (GLsizei, const GLuint*), "glDeleteVertexArraysOES")                              \
  X(void, glClearColor, (GLfloat, GLfloat, GLfloat, GLfloat), nullptr)                                            \
  X(void, glClear, (GLbitfield), nullptr)                                                                         \
  X(void, glViewport, (GLint, GLint, GLsizei, GLsizei), nullptr)                                                  \
  X(void, glBlendFunc, (GLenum, GLenum), nullptr)                                                                 \
  X(void, glBlendFuncSeparate, (GLenum, GLenum, GLenum, GLenum), nullptr)                                         \
  X(void, glFinish, (), nullptr)                                                                                  \
  X(void, glPixelStorei, (GLenum, GLint), nullptr)                                                                \
  X(void, glReadPixels, (GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*), nullptr)                         \
  X(void, glGenTextures, (GLsizei, GLuint*), nullptr)                                                             \
  X(void, glBindTexture, (GLenum, GLuint), nullptr)                                                               \
  X(void, glDeleteTextures, (GLsizei, const GLuint*), nullptr)                                                    \
  X(void, glTexParameteri, (GLenum, GLenum, GLint), nullptr)                                                      \
  X(void, glTexImage2D, (GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*), nullptr)    \
  X(void, glTexSubImage2D, (GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*), nullptr) \
  X(void, glActiveTexture, (GLenum), nullptr)                                                                     \
  X(void, glUniform1i, (GLint, GLint), nullptr)                                                                   \
  X(void, glUniform1f, (GLint, GLfloat), nullptr)                                                                 \
  X(void, glUniform2f, (GLint, GLfloat, GLfloat), nullptr)                                                        \
  X(void, glGenBuffers, (GLsizei, GLuint*), nullptr)                                                              \
  X(void, glDeleteBuffers, (GLsizei, const GLuint*), nullptr)                                                     \
  X(void, glBindBuffer, (GLenum, GLuint), nullptr)                                                                \
  X(void, glBufferData, (GLenum, GLsizeiptr, const void*, GLenum), nullptr)                                       \
  X(void, glBufferSubData, (GLenum, GLintptr, GLsizeiptr, const void*), nullptr)                                  \
  X(void, glVertexAttribPointer, (GLuint, GLint, GLenum, GLboolean, GLsizei, const void*), nullptr)               \
  X(void, glEnableVertexAttribArray, (GLuint), nullptr)                                                           \
  X(void, glVertexAttribDivisor, (GLuint, GLuint), nullptr)                                                       \
  X(void, glDrawArrays, (GLenum, GLint, GLsizei), nullptr)                                                        \
  X(void, glDrawElements, (GLenum, GLsizei, GLenum, const void*), nullptr)                                        \
  X(void, glDrawElementsInstanced, (GLenum, GLsizei, GLenum, const void*, GLsizei), nullptr)                      \
  X(void, glDepthMask, (GLboolean), nullptr)

// Turns one row of the list into one null-initialised member pointer. For example, X(GLenum,
// glGetError, (), nullptr) becomes `GLenum(VOZIZU_GL_APIENTRY* glGetError)() = nullptr;`. The
// alternative name is dropped here because only the loader uses it.
#define VOZIZU_GL_MEMBER(ret, name, params, alternative) ret(VOZIZU_GL_APIENTRY* name) params = nullptr;

// The entry points of one driver. A member is null when neither of its names resolved.
struct GlFunctions {
  // The members follow the list's order, which is the table order that missing_gl_functions
  // reports. Each member carries its GL function's own name, so a call reads table.glClear(mask);
  // no declaration from a system header can clash with it.
  VOZIZU_GL_FUNCTIONS(VOZIZU_GL_MEMBER)
};

#undef VOZIZU_GL_MEMBER

// Resolves a name to an entry point (null when unknown).
using GlSymbolLookup = void* (*)(const char* name, void* context);

// Fills every member through `lookup`, trying the alternative name when the first gives null.
void load_gl_functions(GlFunctions& table, GlSymbolLookup lookup, void* context);

// The names of the members that are null, in table order.
std::vector<std::string_view> missing_gl_functions(const GlFunctions& table);

}  // namespace vozizu::gl
