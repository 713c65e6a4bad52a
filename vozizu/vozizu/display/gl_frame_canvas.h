#pragma once
// A frame's drawing on the GL renderer: cells through the text renderer, rectangle batches through
// the rect renderer with the blend state around them, overlay strings as cells.
//
// The underline and strikeout lines of the cells wait in `pending_lines_` until the frame's first
// rectangle batch, which draws them first, so they lie under the cursor and the overlays.

#include <functional>
#include <span>
#include <vector>

#include "vozizu/display/frame.h"
#include "vozizu/renderer/draw/glyph_source.h"
#include "vozizu/renderer/draw/hint_highlight.h"
#include "vozizu/renderer/draw/rect_renderer.h"
#include "vozizu/renderer/draw/text_renderer.h"
#include "vozizu/renderer/renderer.h"

namespace vozizu::display {

// The renderer's sizes for the display's.
renderer::DisplaySize renderer_size(const DisplaySize& size);

class GlFrameCanvas final : public FrameCanvas {
 public:
  struct Parts {
    renderer::Renderer* renderer = nullptr;
    renderer::TextRenderer* text = nullptr;
    renderer::RectRenderer* rects = nullptr;
    renderer::GlyphSource* glyphs = nullptr;
    renderer::FontMetrics metrics;
    std::function<void()> notify_before_present;
    std::function<Result<void>()> swap_buffers;
  };

  // `parts` must outlive the canvas; one canvas draws frames of `size`.
  GlFrameCanvas(Parts parts, const DisplaySize& size) : parts_(std::move(parts)), size_(renderer_size(size)) {}

  // The hint highlights the cells are drawn with (none by default); its `damage` callback is set by
  // `draw_cells` to the frame's damage.
  void set_hints(renderer::HintContext hints) { hints_ = std::move(hints); }

  void clear(Rgb color, float alpha) override;
  void draw_cells(std::span<const RenderableCell> cells, FrameDamage& damage) override;
  std::vector<OverlayRect> cursor_rects(const RenderableCursor& cursor, const DisplaySize& size,
                                        float thickness) override;
  std::vector<OverlayRect> underline_rects(ViewportPoint start, std::size_t end_column, Rgb color,
                                           const DisplaySize& size) override;
  void draw_rects(std::vector<OverlayRect> rects) override;
  void draw_string(TextRun run) override;
  void notify_before_present() override;
  Result<void> swap_buffers() override;

 private:
  Parts parts_;
  renderer::DisplaySize size_;
  renderer::HintContext hints_;
  std::vector<renderer::RenderRect> pending_lines_;
};

}  // namespace vozizu::display
