/*
 * Holds the GLSL bodies of the text and rectangle programs as raw strings, to which ShaderProgram
 * prepends a version header and any define text. The text vertex shaders map pixel positions to
 * clip space as projection.xy + projection.zw * position, using the cell rectangle when
 * renderingPass is 0 and the glyph rectangle with atlas coordinates otherwise. The text fragment
 * shaders either write a colour plus a per-channel mask for dual-source blending or, in the
 * multi-pass variant, one output per pass numbered 0 to 3. The rect fragment shader draws solid,
 * undercurl, dotted or dashed lines by define from each pixel's position within its cell.
 */
#include "vozizu/renderer/shader_sources.h"

namespace vozizu::renderer::shaders {

// One instance per glyph, four vertices per instance (a triangle fan order of corners).
const std::string_view kTextVertexGlsl3 = R"glsl(
layout(location = 0) in vec2 gridCoords;      // column, line
layout(location = 1) in vec4 glyph;           // left, top, width, height in pixels
layout(location = 2) in vec4 uv;              // atlas left, top, width, height
layout(location = 3) in vec4 textColor;       // rgb 0..255, glyph flags
layout(location = 4) in vec4 backgroundColor; // rgba 0..255

out vec2 TexCoords;
flat out vec4 fg;
flat out vec4 bg;

uniform vec2 cellDim;
uniform vec4 projection;  // xy: offset, zw: scale
uniform int renderingPass;

#define WIDE_CHAR 2

void main() {
    vec2 corner = vec2((gl_VertexID == 0 || gl_VertexID == 1) ? 1.0 : 0.0,
                       (gl_VertexID == 0 || gl_VertexID == 3) ? 0.0 : 1.0);
    vec2 cellPosition = cellDim * gridCoords;

    fg = vec4(textColor.rgb / 255.0, textColor.a);
    bg = backgroundColor / 255.0;

    // The flags are small integers without bit operations in the ES shaders: subtract the wide bit.
    float occupiedCells = 1.0;
    if (int(fg.a) >= WIDE_CHAR) {
        occupiedCells = 2.0;
        fg.a = round(fg.a - float(WIDE_CHAR));
    }

    vec2 position;
    if (renderingPass == 0) {
        vec2 size = vec2(cellDim.x * occupiedCells, cellDim.y);
        position = cellPosition + size * corner;
        TexCoords = vec2(0.0, 0.0);
    } else {
        vec2 glyphOffset = vec2(glyph.x, cellDim.y - glyph.y);
        position = cellPosition + glyph.zw * corner + glyphOffset;
        TexCoords = uv.xy + corner * uv.zw;
    }

    gl_Position = vec4(projection.xy + projection.zw * position, 0.0, 1.0);
}
)glsl";

// GLSL ES 1.00 has no gl_VertexID and this path draws without instancing, so every vertex carries
// its cell corner and its glyph corner already in pixels, and no wide-character step is done here.
// In kTextVertexGlsl3, by contrast, gl_VertexID 0 to 3 picks the corners (1,0), (1,1), (0,1),
// (0,0), and a flag value of 3 (COLORED plus WIDE_CHAR) yields a two-cell background while leaving
// 1 for the fragment shader. Here the flag reaches the fragment shaders through the float varying
// colored, which they convert with int() before comparing it to COLORED.
const std::string_view kTextVertexGles2 = R"glsl(
attribute vec2 cellCoords;       // cell corner in pixels
attribute vec2 glyphCoords;      // glyph corner in pixels
attribute vec2 uv;
attribute vec4 textColor;        // rgb 0..255, colour flag
attribute vec4 backgroundColor;  // rgba 0..255

varying vec2 TexCoords;
varying vec3 fg;
varying float colored;
varying vec4 bg;

uniform highp int renderingPass;
uniform vec4 projection;  // xy: offset, zw: scale

void main() {
    vec2 position;
    if (renderingPass == 0) {
        TexCoords = vec2(0.0, 0.0);
        position = cellCoords;
    } else {
        TexCoords = uv;
        position = glyphCoords;
    }

    fg = textColor.rgb / 255.0;
    colored = textColor.a;
    bg = backgroundColor / 255.0;

    gl_Position = vec4(projection.xy + position * projection.zw, 0.0, 1.0);
}
)glsl";

// Dual-source blending: `color` is blended with the per-channel `alphaMask` as
// color * mask + destination * (1 - mask).
const std::string_view kTextFragment = R"glsl(
#if defined(GLES2_RENDERER)
#extension GL_EXT_blend_func_extended: require
precision mediump float;
#define int_t highp int
#define float_t highp float
#define vec3_t mediump vec3
#define texture texture2D
#define FRAG_COLOR gl_FragColor
#define ALPHA_MASK gl_SecondaryFragColorEXT

varying mediump vec2 TexCoords;
varying mediump vec3 fg;
varying highp float colored;
varying mediump vec4 bg;
#else
#define int_t int
#define float_t float
#define vec3_t vec3
#define FRAG_COLOR color
#define ALPHA_MASK alphaMask

in vec2 TexCoords;
flat in vec4 fg;
flat in vec4 bg;

layout(location = 0, index = 0) out vec4 color;
layout(location = 0, index = 1) out vec4 alphaMask;
#endif

uniform int_t renderingPass;
uniform sampler2D mask;

#define COLORED 1

void main() {
    if (renderingPass == 0) {
        if (bg.a == 0.0) {
            discard;
        }
        ALPHA_MASK = vec4(1.0);
        FRAG_COLOR = vec4(bg.rgb * bg.a, bg.a);  // premultiplied
        return;
    }

#if defined(GLES2_RENDERER)
    int_t flag = int(colored);
#else
    int_t flag = int(fg.a);
#endif
    if (flag == COLORED) {
        // Colour bitmaps are premultiplied: blend with their own alpha.
        vec4 texel = texture(mask, TexCoords);
        ALPHA_MASK = vec4(texel.a);
        vec3_t rgb = texel.a != 0.0 ? texel.rgb / texel.a : texel.rgb;
        FRAG_COLOR = vec4(rgb, 1.0);
    } else {
        // Per-channel (subpixel) coverage.
        vec3_t coverage = texture(mask, TexCoords).rgb;
        ALPHA_MASK = vec4(coverage, coverage.r);
        FRAG_COLOR = vec4(fg.rgb, 1.0);
    }
}
)glsl";

// Without dual-source blending each batch is drawn in passes, each with its own blend function:
// 0 backgrounds, 1 the coverage mask, 2 the background under the glyph, 3 the glyph colour.
const std::string_view kTextFragmentMultiPass = R"glsl(
precision mediump float;

varying mediump vec2 TexCoords;
varying mediump vec3 fg;
varying highp float colored;
varying mediump vec4 bg;

uniform highp int renderingPass;
uniform sampler2D mask;

#define COLORED 1

void main() {
    if (renderingPass == 0) {
        if (bg.a == 0.0) {
            discard;
        }
        gl_FragColor = vec4(bg.rgb * bg.a, bg.a);
        return;
    }

    vec4 texel = texture2D(mask, TexCoords);
    if (int(colored) == COLORED) {
        if (renderingPass == 2) {
            discard;
        }
        gl_FragColor = renderingPass == 1 ? vec4(texel.a) : texel;
        return;
    }

    float maxCoverage = max(max(texel.r, texel.g), texel.b);
    vec4 coverage = vec4(texel.rgb, maxCoverage);
    if (renderingPass == 1) {
        gl_FragColor = coverage;
    } else if (renderingPass == 2) {
        gl_FragColor = bg * (vec4(maxCoverage) - coverage);
    } else {
        gl_FragColor = vec4(fg, 1.0) * coverage;
    }
}
)glsl";

// Positions arrive in normalised device coordinates.
const std::string_view kRectVertex = R"glsl(
#if defined(GLES2_RENDERER)
attribute vec2 aPos;
attribute vec4 aColor;
varying mediump vec4 color;
#else
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec4 aColor;
flat out vec4 color;
#endif

void main() {
    color = aColor;
    gl_Position = vec4(aPos.x, aPos.y, 0.0, 1.0);
}
)glsl";

// The line styles are drawn per pixel from the pixel's column and row inside its cell; rows count
// from the cell's bottom because gl_FragCoord counts from the window's bottom.
const std::string_view kRectFragment = R"glsl(
#if defined(GLES2_RENDERER)
precision mediump float;
#define FRAG_COLOR gl_FragColor
varying mediump vec4 color;
#else
#define FRAG_COLOR FragColor
flat in vec4 color;
out vec4 FragColor;
#endif

uniform float cellWidth;
uniform float cellHeight;
uniform float paddingY;
uniform float paddingX;
uniform float underlinePosition;
uniform float underlineThickness;
uniform float undercurlPosition;

#define PI 3.1415926538

void main() {
    float x = floor(mod(gl_FragCoord.x - paddingX, cellWidth));
    float y = floor(mod(gl_FragCoord.y - paddingY, cellHeight));

#if defined(DRAW_UNDERCURL)
    // A cosine wave of one period per cell; undercurlPosition is its amplitude.
    float curve = undercurlPosition / 2.0 * cos((x + 0.5) * 2.0 * PI / cellWidth) + undercurlPosition - 1.0;
    float halfExtra = max(underlineThickness - 1.0, 0.0) / 2.0;
    float top = curve + halfExtra;
    float bottom = curve - halfExtra;
    float distanceToCurve = max(y - top, max(bottom - y, 0.0));
    FRAG_COLOR = vec4(color.rgb, 1.0 - distanceToCurve * distanceToCurve);
#elif defined(DRAW_DOTTED)
    if (underlineThickness < 2.0) {
        // Single-pixel dots; with an odd cell width every other cell inverts the pattern so that
        // dots and gaps alternate evenly across cell borders.
        float phase = 0.0;
        if (int(mod(cellWidth, 2.0)) != 0) {
            phase = mod((gl_FragCoord.x - paddingX) / cellWidth, 2.0);
        }
        float alpha = 1.0 - abs(floor(underlinePosition) - y);
        if (int(mod(x, 2.0)) != int(phase)) {
            alpha = 0.0;
        }
        FRAG_COLOR = vec4(color.rgb, alpha);
    } else {
        // Round anti-aliased dots, one thickness wide with one thickness between them.
        float n = floor(x / underlineThickness);
        float radius = underlineThickness / 2.0;
        float centreY = underlinePosition - 1.0;
        float leftCentre = (n - mod(n, 2.0)) * underlineThickness + radius;
        float rightCentre = leftCentre + 2.0 * underlineThickness;
        float d = min(distance(vec2(x, y), vec2(leftCentre, centreY)),
                      distance(vec2(x, y), vec2(rightCentre, centreY)));
        FRAG_COLOR = vec4(color.rgb, max(1.0 - (d - radius), 0.0));
    }
#elif defined(DRAW_DASHED)
    // Half a dash at each end of the cell: the dashes of neighbouring cells join.
    float halfDash = floor(cellWidth / 4.0 + 0.5);
    float alpha = 1.0;
    if (x > halfDash - 1.0 && x < cellWidth - halfDash) {
        alpha = 0.0;
    }
    FRAG_COLOR = vec4(color.rgb, alpha);
#else
    FRAG_COLOR = color;
#endif
}
)glsl";

}  // namespace vozizu::renderer::shaders
