#pragma once
// The hint highlighted under the mouse and at the vi cursor.
//
// Recomputed by the window context after each batch of events, and at a left release before the
// hint under the pointer is launched (mouse_input.h). The vi highlight looks the hint up at
// the vi cursor as if every modifier were held (any hint with its mouse setting enabled qualifies).
// The mouse highlight needs the pointer visible, in the text area and no selection with content;
// then it is the hint under the mouse (none in mouse mode without Shift). A found hint shows the
// pointing hand; losing one shows the text beam again (the arrow in mouse mode). Any change of either
// highlight damages the whole frame. The ages count frames drawn since each was set; they restart
// here even when nothing changed, so the highlight survives the next frame unchecked.

#include <cstdint>
#include <optional>

#include "vozizu/hints/hint_match.h"
#include "vozizu/mouse/mouse_state.h"
#include "vozizu/platform/window_types.h"
#include "vozizu/terminal/index.h"
#include "vozizu/terminal/term/mode.h"

namespace vozizu::mouse {

// The window context's record of the highlights (the display draws them from a frame snapshot).
struct HintHighlights {
  std::optional<hints::HintMatch> highlighted_hint;
  std::optional<hints::HintMatch> vi_highlighted_hint;
  std::uint64_t highlighted_hint_age = 0;
  std::uint64_t vi_highlighted_hint_age = 0;
  // The cell of the mouse-highlighted hint.
  std::optional<terminal::Point> hint_mouse_point;
};

// Equal when both are absent, or both present with equal bounds, equal hints and equal hyperlinks.
bool hint_matches_equal(const std::optional<hints::HintMatch>& a, const std::optional<hints::HintMatch>& b);

// What the highlight reads and drives in its window. The window context implements it over its
// terminal, configuration, display and window; tests use a fake.
class HintHighlightContext {
 public:
  virtual ~HintHighlightContext() = default;

  virtual terminal::TermMode terminal_mode() const = 0;
  // The vi cursor's cell (vi mode only).
  virtual terminal::Point vi_cursor_point() const = 0;
  // The cell under the mouse as a grid point.
  virtual terminal::Point mouse_point(const Mouse& mouse) const = 0;
  virtual bool mouse_visible() const = 0;
  virtual bool selection_nonempty() const = 0;
  // The configured hints' match at `point` with `mods` held (hints::mouse_hint_match).
  virtual std::optional<hints::HintMatch> hint_match_at(terminal::Point point, std::uint32_t mods) const = 0;
  // The current damage frame is redrawn in full.
  virtual void damage_full_frame() = 0;
  // Sets the mouse cursor when it differs from the one shown.
  virtual void set_mouse_cursor(platform::CursorIcon icon) = 0;
};

// True when the window must be redrawn.
bool update_hint_highlight(HintHighlightContext& context, HintHighlights& highlights, const Mouse& mouse,
                           std::uint32_t mods);

}  // namespace vozizu::mouse
