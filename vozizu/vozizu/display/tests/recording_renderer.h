#pragma once
// An overlay renderer that records what it is asked to draw.

#include <string>
#include <vector>

#include "vozizu/display/overlay_renderer.h"
#include "vozizu/display/truncate.h"
#include "vozizu/unicode/utf8.h"

namespace vozizu::display::testing {

class RecordingRenderer final : public OverlayRenderer {
 public:
  void draw_rects(std::vector<OverlayRect> rects) override { rect_batches.push_back(std::move(rects)); }
  void draw_string(TextRun run) override { strings.push_back(std::move(run)); }

  // The texts drawn, in UTF-8, in drawing order.
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const TextRun& run : strings) out.push_back(unicode::utf32_to_utf8(run.text));
    return out;
  }

  std::vector<std::vector<OverlayRect>> rect_batches;
  std::vector<TextRun> strings;
};

}  // namespace vozizu::display::testing
