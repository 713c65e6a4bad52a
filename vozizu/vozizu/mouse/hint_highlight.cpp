/*
 * Recomputes the vi and mouse hint highlights through the context, compares each with the stored
 * one by hint_matches_equal, and damages the whole frame and reports dirty on any change.
 * HintHighlights carries the stored matches, the mouse hint's cell and the ages from one call to
 * the next.
 */
#include "vozizu/mouse/hint_highlight.h"

#include "vozizu/mouse/mouse_input.h"
#include "vozizu/platform/key.h"

namespace vozizu::mouse {

namespace {

// The vi lookup passes every modifier, so a hint matches at the vi cursor whatever modifiers its
// mouse setting asks for.
constexpr std::uint32_t kAllModifiers = platform::modifiers::kShift | platform::modifiers::kControl |
                                        platform::modifiers::kAlt | platform::modifiers::kSuper;

// The same pointer, or both null, is equal; otherwise both must be non-null and equal by value.
bool hints_equal(const config::HintPtr& a, const config::HintPtr& b) {
  if (a == b) {
    return true;
  }
  return a != nullptr && b != nullptr && *a == *b;
}

}  // namespace

bool hint_matches_equal(const std::optional<hints::HintMatch>& a, const std::optional<hints::HintMatch>& b) {
  if (!a || !b) {
    return !a && !b;
  }
  return a->bounds == b->bounds && hints_equal(a->hint, b->hint) && a->hyperlink == b->hyperlink;
}

bool update_hint_highlight(HintHighlightContext& context, HintHighlights& highlights, const Mouse& mouse,
                           std::uint32_t mods) {
  bool dirty = false;
  const terminal::TermMode mode = context.terminal_mode();

  std::optional<hints::HintMatch> vi_match;
  if (terminal::contains(mode, terminal::TermMode::VI)) {
    vi_match = context.hint_match_at(context.vi_cursor_point(), kAllModifiers);
  }
  if (!hint_matches_equal(vi_match, highlights.vi_highlighted_hint)) {
    context.damage_full_frame();
    dirty = true;
  }
  highlights.vi_highlighted_hint = std::move(vi_match);
  highlights.vi_highlighted_hint_age = 0;

  std::optional<hints::HintMatch> mouse_match;
  if (context.mouse_visible() && mouse.in_text_area && !context.selection_nonempty()) {
    const terminal::Point point = context.mouse_point(mouse);
    mouse_match = context.hint_match_at(point, mods);
    if (mouse_match) {
      // Moving to another line while still on a match makes the window dirty without full damage,
      // even when the match itself is unchanged.
      if (highlights.hint_mouse_point && highlights.hint_mouse_point->line != point.line) {
        dirty = true;
      }
      highlights.hint_mouse_point = point;
      context.set_mouse_cursor(platform::CursorIcon::Pointer);
    }
  }
  // The cursor is reset only when a highlight is lost, so a pointer that had none keeps the cursor
  // mouse_moved chose.
  if (!mouse_match && highlights.highlighted_hint) {
    highlights.hint_mouse_point.reset();
    context.set_mouse_cursor(mouse_mode(mode) ? platform::CursorIcon::Default : platform::CursorIcon::Text);
  }
  if (!hint_matches_equal(mouse_match, highlights.highlighted_hint)) {
    context.damage_full_frame();
    dirty = true;
  }
  highlights.highlighted_hint = std::move(mouse_match);
  highlights.highlighted_hint_age = 0;
  return dirty;
}

}  // namespace vozizu::mouse
