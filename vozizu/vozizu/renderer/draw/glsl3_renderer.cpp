/*
 * Draws terminal text as one instanced quad per glyph. The constructor builds a vertex array whose
 * five attributes step once per instance over a streamed buffer of InstanceData, plus a six-index
 * element buffer that every instance reuses. draw_cells and draw_string wrap their work in begin
 * and end: begin binds the program, buffers and texture unit, and end flushes and unbinds them.
 * Each glyph becomes an instance appended to batch_. The batch is drawn when the atlas texture
 * changes, when it reaches kBatchLimit, or at end, and every flush issues two draws over the same
 * instances.
 */
#include "vozizu/renderer/draw/glsl3_renderer.h"

#include <array>

namespace vozizu::renderer {

namespace {

// Two triangles over the quad's corners; the vertex program numbers the corners 0 to 3.
constexpr std::array<gl::GLuint, 6> kQuadIndices{0, 1, 3, 1, 2, 3};

}  // namespace

Glsl3Renderer::Glsl3Renderer(const gl::GlFunctions& gl, const TextProgram& program) : gl_(gl), program_(program) {
  gl_.glEnable(gl::GL_BLEND);
  // With dual-source blending, the first fragment output is weighted per channel by the second
  // output, and the destination by one minus the second output.
  gl_.glBlendFunc(gl::GL_SRC1_COLOR, gl::GL_ONE_MINUS_SRC1_COLOR);
  gl_.glDepthMask(gl::GL_FALSE);

  gl_.glGenVertexArrays(1, &vao_);
  gl_.glGenBuffers(1, &ebo_);
  gl_.glGenBuffers(1, &vbo_);
  gl_.glBindVertexArray(vao_);
  gl_.glBindBuffer(gl::GL_ELEMENT_ARRAY_BUFFER, ebo_);
  gl_.glBufferData(gl::GL_ELEMENT_ARRAY_BUFFER, sizeof(kQuadIndices), kQuadIndices.data(), gl::GL_STATIC_DRAW);
  gl_.glBindBuffer(gl::GL_ARRAY_BUFFER, vbo_);
  // The buffer is allocated once for a full batch with no data; render_batch later overwrites only
  // the used prefix, so batch_ must never hold more than kBatchLimit instances.
  gl_.glBufferData(gl::GL_ARRAY_BUFFER, static_cast<gl::GLsizeiptr>(kBatchLimit * sizeof(InstanceData)), nullptr,
                   gl::GL_STREAM_DRAW);

  struct Attribute {
    gl::GLint components;
    gl::GLenum type;
    std::size_t offset;
  };
  const std::array<Attribute, 5> attributes{{
      {2, gl::GL_UNSIGNED_SHORT, offsetof(InstanceData, col)},
      {4, gl::GL_SHORT, offsetof(InstanceData, left)},
      {4, gl::GL_FLOAT, offsetof(InstanceData, uv_left)},
      {4, gl::GL_UNSIGNED_BYTE, offsetof(InstanceData, r)},
      {4, gl::GL_UNSIGNED_BYTE, offsetof(InstanceData, bg_r)},
  }};
  // Attribute i is location i, in struct order. A divisor of 1 advances each attribute once per
  // instance instead of per vertex, so all six indices of a quad read the same InstanceData.
  for (gl::GLuint i = 0; i < attributes.size(); ++i) {
    gl_.glVertexAttribPointer(i, attributes[i].components, attributes[i].type, gl::GL_FALSE, sizeof(InstanceData),
                              reinterpret_cast<const void*>(attributes[i].offset));
    gl_.glEnableVertexAttribArray(i);
    gl_.glVertexAttribDivisor(i, 1);
  }

  // The vertex array is unbound before the buffers; unbinding the element buffer while vao_ is
  // still bound would erase that binding from vao_.
  gl_.glBindVertexArray(0);
  gl_.glBindBuffer(gl::GL_ARRAY_BUFFER, 0);
  gl_.glBindBuffer(gl::GL_ELEMENT_ARRAY_BUFFER, 0);
  batch_.reserve(kBatchLimit);
}

Glsl3Renderer::~Glsl3Renderer() {
  gl_.glDeleteBuffers(1, &vbo_);
  gl_.glDeleteBuffers(1, &ebo_);
  gl_.glDeleteVertexArrays(1, &vao_);
}

void Glsl3Renderer::begin(const DisplaySize& size) {
  gl_.glUseProgram(program_.program.id);
  gl_.glUniform2f(program_.cell_dim, size.cell_width, size.cell_height);
  gl_.glBindVertexArray(vao_);
  gl_.glBindBuffer(gl::GL_ELEMENT_ARRAY_BUFFER, ebo_);
  gl_.glBindBuffer(gl::GL_ARRAY_BUFFER, vbo_);
  gl_.glActiveTexture(gl::GL_TEXTURE0);
}

void Glsl3Renderer::end() {
  render_batch();
  gl_.glBindBuffer(gl::GL_ELEMENT_ARRAY_BUFFER, 0);
  gl_.glBindBuffer(gl::GL_ARRAY_BUFFER, 0);
  gl_.glBindVertexArray(0);
  gl_.glUseProgram(0);
}

void Glsl3Renderer::draw_cells(const DisplaySize& size, GlyphSource& glyphs, std::span<const RenderableCell> cells,
                               const HintContext& hints, RenderLines& lines) {
  begin(size);
  for (const RenderableCell& cell : cells) {
    // When a hint adds UNDERLINE, the line runs see a copy carrying the new flags, while draw_cell
    // gets the flags separately and the original cell; unhinted cells are not copied.
    const CellFlags flags = flags_with_hint(cell, hints);
    if (flags != cell.flags) {
      RenderableCell hinted = cell;
      hinted.flags = flags;
      for (CellFlags flag : kLineFlags) lines.update(hinted, flag);
    } else {
      for (CellFlags flag : kLineFlags) lines.update(cell, flag);
    }
    draw_cell(cell, flags, glyphs);
  }
  end();
}

void Glsl3Renderer::draw_string(ViewportPoint point, Rgb fg, Rgb bg, std::u32string_view text, const DisplaySize& size,
                                GlyphSource& glyphs) {
  begin(size);
  for (const RenderableCell& cell : string_cells(point, fg, bg, text)) draw_cell(cell, cell.flags, glyphs);
  end();
}

void Glsl3Renderer::draw_cell(const RenderableCell& cell, CellFlags flags, GlyphSource& glyphs) {
  for_each_cell_glyph(cell, flags, glyphs, bound_, [&](const Glyph& glyph) { add_render_item(cell, flags, glyph); });
}

void Glsl3Renderer::add_render_item(const RenderableCell& cell, CellFlags flags, const Glyph& glyph) {
  const std::optional<InstanceData> instance = make_instance(cell, flags, glyph);
  if (!instance) return;
  // A batch draws from one texture: its first glyph picks it, and a glyph from another atlas
  // flushes what is already queued.
  if (batch_.empty()) {
    batch_texture_ = glyph.tex_id;
  } else if (glyph.tex_id != batch_texture_) {
    render_batch();
    batch_texture_ = glyph.tex_id;
  }
  batch_.push_back(*instance);
  // Flushing at the limit means the next push_back never writes past the buffer sized in the
  // constructor.
  if (batch_.size() == kBatchLimit) render_batch();
}

void Glsl3Renderer::render_batch() {
  if (batch_.empty()) return;
  gl_.glBufferSubData(gl::GL_ARRAY_BUFFER, 0, static_cast<gl::GLsizeiptr>(batch_.size() * sizeof(InstanceData)),
                      batch_.data());
  // bound_ remembers the last texture bound, and a glyph source that uploads clears it, so the
  // bind is skipped only while that texture is still current.
  if (batch_texture_ != bound_.id) {
    gl_.glBindTexture(gl::GL_TEXTURE_2D, batch_texture_);
    bound_.id = batch_texture_;
  }
  const auto count = static_cast<gl::GLsizei>(batch_.size());
  // Both draws cover the same instances, six indices each; the program chooses what it writes from
  // rendering_pass.
  gl_.glUniform1i(program_.rendering_pass, 0);
  gl_.glDrawElementsInstanced(gl::GL_TRIANGLES, 6, gl::GL_UNSIGNED_INT, nullptr, count);
  gl_.glUniform1i(program_.rendering_pass, 1);
  gl_.glDrawElementsInstanced(gl::GL_TRIANGLES, 6, gl::GL_UNSIGNED_INT, nullptr, count);
  batch_.clear();
  batch_texture_ = 0;
  ++batches_rendered_;
}

}  // namespace vozizu::renderer
