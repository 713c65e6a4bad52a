/*
 * Draws cells as textured quads, collected in a batch that shares one texture and is drawn through
 * several blend passes. The constructor fills a fixed index buffer for kBatchQuads quads and sizes
 * a streaming vertex buffer for kBatchVertices. draw_cells and draw_string bracket their work with
 * begin, which binds the program, vertex array, buffers and texture unit 0, and end, which flushes
 * the batch and unbinds. add_render_item appends four vertices per glyph and calls render_batch
 * when the texture changes or the batch fills. bound_ is also handed to glyph lookup, so
 * render_batch binds the batch texture whenever bound_ no longer names it.
 */
#include "vozizu/renderer/draw/gles2_renderer.h"

#include <array>

namespace vozizu::renderer {

namespace {

// One draw of a batch: the value put into the program's rendering_pass uniform and the blend
// factors used with it.
struct Pass {
  gl::GLint pass;
  std::array<gl::GLenum, 4> blend;  // source and destination colour, source and destination alpha
};

constexpr Pass kBackgroundPass{0, {gl::GL_ONE, gl::GL_ZERO, gl::GL_ONE, gl::GL_ZERO}};
constexpr Pass kDualSourcePass{
    1, {gl::GL_SRC1_COLOR, gl::GL_ONE_MINUS_SRC1_COLOR, gl::GL_SRC1_COLOR, gl::GL_ONE_MINUS_SRC1_COLOR}};
// Used without dual-source blending: first the destination is scaled by one minus the source
// colour, then the source weighted by one minus destination alpha is added, then the source colour
// is added while alpha is blended over.
constexpr std::array<Pass, 3> kMultiPasses{{
    {1, {gl::GL_ZERO, gl::GL_ONE_MINUS_SRC_COLOR, gl::GL_ZERO, gl::GL_ONE}},
    {2, {gl::GL_ONE_MINUS_DST_ALPHA, gl::GL_ONE, gl::GL_ZERO, gl::GL_ONE}},
    {3, {gl::GL_ONE, gl::GL_ONE, gl::GL_ONE, gl::GL_ONE_MINUS_SRC_ALPHA}},
}};

}  // namespace

Gles2Renderer::Gles2Renderer(const gl::GlFunctions& gl, const TextProgram& program, bool dual_source_blending)
    : gl_(gl), program_(program), dual_source_blending_(dual_source_blending) {
  std::vector<std::uint16_t> indices;
  indices.reserve(kBatchQuads * 6);
  // Two triangles per quad over the shared diagonal 1–3: quad 2 has base 8 and gets 8, 9, 11, 9,
  // 10, 11. The 16-bit indices reach each vertex only while kBatchQuads * 4 stays within 65536.
  for (std::uint32_t quad = 0; quad < kBatchQuads; ++quad) {
    const auto base = static_cast<std::uint16_t>(quad * 4);
    for (std::uint16_t corner : {0, 1, 3, 1, 2, 3}) indices.push_back(static_cast<std::uint16_t>(base + corner));
  }

  gl_.glEnable(gl::GL_BLEND);
  gl_.glDepthMask(gl::GL_FALSE);
  gl_.glGenVertexArrays(1, &vao_);
  gl_.glGenBuffers(1, &ebo_);
  gl_.glGenBuffers(1, &vbo_);
  gl_.glBindVertexArray(vao_);
  gl_.glBindBuffer(gl::GL_ELEMENT_ARRAY_BUFFER, ebo_);
  gl_.glBufferData(gl::GL_ELEMENT_ARRAY_BUFFER, static_cast<gl::GLsizeiptr>(indices.size() * sizeof(std::uint16_t)),
                   indices.data(), gl::GL_STATIC_DRAW);
  gl_.glBindBuffer(gl::GL_ARRAY_BUFFER, vbo_);
  // Allocated once without data; render_batch overwrites it from offset 0, so a batch must never
  // hold more than kBatchVertices.
  gl_.glBufferData(gl::GL_ARRAY_BUFFER, static_cast<gl::GLsizeiptr>(kBatchVertices * sizeof(TextVertex)), nullptr,
                   gl::GL_STREAM_DRAW);

  struct Attribute {
    gl::GLint components;
    gl::GLenum type;
    std::size_t offset;
  };
  // In the declaration order of the ES 2.0 vertex source, which the program binds to 0 to 4.
  const std::array<Attribute, 5> attributes{{
      {2, gl::GL_FLOAT, offsetof(TextVertex, x)},
      {2, gl::GL_FLOAT, offsetof(TextVertex, glyph_x)},
      {2, gl::GL_FLOAT, offsetof(TextVertex, u)},
      {4, gl::GL_UNSIGNED_BYTE, offsetof(TextVertex, r)},
      {4, gl::GL_UNSIGNED_BYTE, offsetof(TextVertex, bg_r)},
  }};
  for (gl::GLuint i = 0; i < attributes.size(); ++i) {
    gl_.glVertexAttribPointer(i, attributes[i].components, attributes[i].type, gl::GL_FALSE, sizeof(TextVertex),
                              reinterpret_cast<const void*>(attributes[i].offset));
    gl_.glEnableVertexAttribArray(i);
  }

  // The vertex array is unbound first because the element buffer binding belongs to it; unbinding
  // the element buffer while vao_ is bound would detach ebo_ from it.
  gl_.glBindVertexArray(0);
  gl_.glBindBuffer(gl::GL_ELEMENT_ARRAY_BUFFER, 0);
  gl_.glBindBuffer(gl::GL_ARRAY_BUFFER, 0);
  batch_.reserve(kBatchVertices);
}

Gles2Renderer::~Gles2Renderer() {
  gl_.glDeleteBuffers(1, &vbo_);
  gl_.glDeleteBuffers(1, &ebo_);
  gl_.glDeleteVertexArrays(1, &vao_);
}

void Gles2Renderer::begin() {
  gl_.glUseProgram(program_.program.id);
  gl_.glBindVertexArray(vao_);
  gl_.glBindBuffer(gl::GL_ELEMENT_ARRAY_BUFFER, ebo_);
  gl_.glBindBuffer(gl::GL_ARRAY_BUFFER, vbo_);
  gl_.glActiveTexture(gl::GL_TEXTURE0);
}

void Gles2Renderer::end() {
  render_batch();
  gl_.glBindBuffer(gl::GL_ELEMENT_ARRAY_BUFFER, 0);
  gl_.glBindBuffer(gl::GL_ARRAY_BUFFER, 0);
  gl_.glBindVertexArray(0);
  gl_.glUseProgram(0);
}

void Gles2Renderer::draw_cells(const DisplaySize& size, GlyphSource& glyphs, std::span<const RenderableCell> cells,
                               const HintContext& hints, RenderLines& lines) {
  begin();
  for (const RenderableCell& cell : cells) {
    // Line decorations see the hinted flags; the cell is copied only when a hint changes them.
    const CellFlags flags = flags_with_hint(cell, hints);
    if (flags != cell.flags) {
      RenderableCell hinted = cell;
      hinted.flags = flags;
      for (CellFlags flag : kLineFlags) lines.update(hinted, flag);
    } else {
      for (CellFlags flag : kLineFlags) lines.update(cell, flag);
    }
    draw_cell(cell, flags, glyphs, size);
  }
  end();
}

void Gles2Renderer::draw_string(ViewportPoint point, Rgb fg, Rgb bg, std::u32string_view text, const DisplaySize& size,
                                GlyphSource& glyphs) {
  begin();
  for (const RenderableCell& cell : string_cells(point, fg, bg, text)) draw_cell(cell, cell.flags, glyphs, size);
  end();
}

void Gles2Renderer::draw_cell(const RenderableCell& cell, CellFlags flags, GlyphSource& glyphs,
                              const DisplaySize& size) {
  for_each_cell_glyph(cell, flags, glyphs, bound_,
                      [&](const Glyph& glyph) { add_render_item(cell, flags, glyph, size); });
}

void Gles2Renderer::add_render_item(const RenderableCell& cell, CellFlags flags, const Glyph& glyph,
                                    const DisplaySize& size) {
  // A batch is drawn with one texture, so a glyph from another atlas flushes the batch and starts
  // a new one on its texture.
  if (!batch_.empty() && glyph.tex_id != batch_texture_) render_batch();
  if (batch_.empty()) batch_texture_ = glyph.tex_id;
  TextVertex quad[4];
  make_quad(cell, flags, glyph, size.cell_width, size.cell_height, quad);
  batch_.insert(batch_.end(), quad, quad + 4);
  if (batch_.size() == kBatchVertices) render_batch();
}

void Gles2Renderer::render_batch() {
  if (batch_.empty()) return;
  gl_.glBufferSubData(gl::GL_ARRAY_BUFFER, 0, static_cast<gl::GLsizeiptr>(batch_.size() * sizeof(TextVertex)),
                      batch_.data());
  if (batch_texture_ != bound_.id) {
    gl_.glBindTexture(gl::GL_TEXTURE_2D, batch_texture_);
    bound_.id = batch_texture_;
  }
  // Each quad of four vertices uses six indices: 40 vertices give 10 quads and 60 indices.
  const auto count = static_cast<gl::GLsizei>(batch_.size() / 4 * 6);
  auto draw = [&](const Pass& pass) {
    gl_.glBlendFuncSeparate(pass.blend[0], pass.blend[1], pass.blend[2], pass.blend[3]);
    gl_.glUniform1i(program_.rendering_pass, pass.pass);
    gl_.glDrawElements(gl::GL_TRIANGLES, count, gl::GL_UNSIGNED_SHORT, nullptr);
  };
  // The background pass always runs first, then either one dual-source pass or the three separate
  // passes.
  draw(kBackgroundPass);
  if (dual_source_blending_) {
    draw(kDualSourcePass);
  } else {
    for (const Pass& pass : kMultiPasses) draw(pass);
  }
  batch_.clear();
  ++batches_rendered_;
}

}  // namespace vozizu::renderer
